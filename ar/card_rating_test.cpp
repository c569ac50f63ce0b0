// The card rating on the real series: its own cards rate high, pictures
// spoilt on purpose rate low, each for its own reason.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <opencv2/imgproc.hpp>

#include "ar/card_rating.h"
#include "ar/recognise.h"
#include "ar/spoiled_cards.h"

namespace ar {
namespace {

// Loads the card database once, rates its own cards, then a few spoilt on purpose, and checks
// score, flaw and wording. The tests share one set of norms, since measuring them extracts
// features from many cards. `db` must stay declared before `norms`, whose initialiser reads it. A
// null or empty database leaves the norms at zero, and the assertions opening the tests stop
// there.
struct Series {
  std::shared_ptr<const TargetDatabase> db = cardDatabase();
  SeriesNorms norms = db && !db->empty() ? seriesNorms(*db) : SeriesNorms{};
  // The card's picture at the database's canonical size.
  cv::Mat picture(int card) const {
    const auto& t = db->targets()[size_t(card)];
    TargetPicture printed;
    std::string error;
    // An unreadable picture gives an empty Mat, which rateCard refuses by its CV_Assert.
    if (!loadTargetPicture(t.target, printed, error)) return {};
    cv::Mat out;
    cv::resize(printed.bgr, out, t.grey.size(), 0, 0, cv::INTER_AREA);
    return out;
  }
  cv::Mat ownMask() const { return db->appearance().distinctMask(); }
};

// The figures behind a rating, for failure messages.
std::string parts(const CardRating& r) {
  return fmt::format(
      "{}/100, {} (detail {:.2f}, spread {:.2f}, distinctness {:.2f}, repetition {:.2f}; {} own of {} on own parts, {} in all; "
      "weakest half {:.2f}, repeated {:.2f}, closest {} at {:.2f})",
      r.score, r.reason, r.detail, r.spread, r.distinctness, r.repetition, r.own, r.onOwnParts, r.features, r.weakHalfDensity, r.repeatedShare,
      r.closest + 1, r.closeShare);
}

const Series& series() {
  static const Series s;
  return s;
}

TEST(CardRating, EveryCardOfTheSeriesRatesHighAndIsKnownAsItself) {
  const auto& s = series();
  ASSERT_TRUE(s.db && s.db->size() >= 2) << "the card pictures of the assets did not load";
  for (int card = 0; card < s.db->size(); ++card) {
    CardRating r = rateCard(s.picture(card), *s.db, s.norms);
    EXPECT_GE(r.score, 70) << "card " << card + 1 << ": " << parts(r);
    // Being known as itself matters: measure() skips that card, which would otherwise match its
    // own features at the same places and sink the distinctness.
    EXPECT_EQ(r.sameAs, card);
    EXPECT_FALSE(r.reason.empty());
  }
}

TEST(CardRating, SpoiltPicturesRateLowForTheirOwnReason) {
  const auto& s = series();
  // The highest index used below is 17, hence 18 cards.
  ASSERT_TRUE(s.db && s.db->size() >= 18);
  struct Case {
    Spoil how;
    int card;  // spoilt, 0-based
    RatingFlaw flaw;
    const char* says;
  } cases[] = {
      {Spoil::Flat, 3, RatingFlaw::LittleDetail, "presque aucun détail"},
      {Spoil::Blurred, 8, RatingFlaw::LittleDetail, "détail"},
      {Spoil::Repeated, 17, RatingFlaw::Repeated, "motif répété"},
      {Spoil::NearCopy, 11, RatingFlaw::CloseToCard, "proche de la carte 12"},
  };
  for (const auto& c : cases) {
    CardRating r = rateCard(spoilCard(s.picture(c.card), s.ownMask(), c.how), *s.db, s.norms);
    EXPECT_LE(r.score, 40) << spoilName(c.how) << ": " << parts(r);
    EXPECT_EQ(r.flaw, c.flaw) << spoilName(c.how) << ": " << parts(r);
    EXPECT_NE(r.reason.find(c.says), std::string::npos) << spoilName(c.how) << ": " << parts(r);
    // A near copy taken for its source would have that source left out, and CloseToCard could not
    // name it (index 11, shown as 12).
    EXPECT_EQ(r.sameAs, -1) << spoilName(c.how);
  }
}

}  // namespace
}  // namespace ar
