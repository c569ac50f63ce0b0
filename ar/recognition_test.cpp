#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/appearance.h"
#include "ar/ar_test_support.h"
#include "ar/detector.h"
#include "ar/recognise.h"

namespace ar::test {
namespace {

struct ViewCase {
  int card;
  Placement placement;
  double blur;
};

class Recognition : public ::testing::TestWithParam<ViewCase> {};

TEST_P(Recognition, FindsTheRightCardWithItsCorners) {
  const ViewCase c = GetParam();
  const auto& pic = standInPictures()[size_t(c.card)];
  cv::Matx33d h = placementHomography(c.placement, pic.bgr.size());
  cv::Mat frame = clutter(100u + unsigned(c.card));
  drawPicture(frame, pic.bgr, h);
  cv::RNG rng(7);
  degrade(frame, {c.blur, 3.0, 0.85, 0.1, 75}, rng);

  auto found = recognise(frame, standInDatabase());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, pic.target.name);
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(h, pic.bgr.size())), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Views, Recognition,
                         ::testing::Values(ViewCase{0, {2.2, 0, 0, {0, 0}}, 0.0},           // straight on
                                           ViewCase{1, {2.6, 40, 30, {0.2, 0.1}}, 0.8},     // tilted and turned
                                           ViewCase{2, {3.4, 0, 180, {-0.5, -0.2}}, 0.5},   // upside down, small
                                           ViewCase{3, {1.7, 55, -70, {0, 0}}, 1.0}));      // steep and close

TEST(RecognitionNegative, ReportsNothingOnClutterWithTheSeriesFrame) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    cv::Mat frame = clutter(seed);
    // A whole bare frame of the series, held up like a card.
    std::vector<cv::Mat> bgr;
    for (auto& p : standInPictures()) bgr.push_back(p.bgr);
    cv::RNG rng(seed);
    cv::Mat bare = bareFrame(bgr[seed % bgr.size()], sharedDesignMask(bgr), rng);
    drawPicture(frame, bare, placementHomography({2.4, 20, double(seed * 50), {0, 0}}, bare.size()));
    EXPECT_TRUE(recognise(frame, standInDatabase()).empty()) << "seed " << seed;
  }
}

TEST(RecognitionMany, FindsTwoCardsInOneFrame) {
  const auto& a = standInPictures()[0];
  const auto& b = standInPictures()[2];
  cv::Matx33d ha = placementHomography({3.0, 10, 15, {-0.55, 0}}, a.bgr.size());
  cv::Matx33d hb = placementHomography({3.0, 25, -20, {0.6, 0.05}}, b.bgr.size());
  cv::Mat frame = clutter(42);
  drawPicture(frame, a.bgr, ha);
  drawPicture(frame, b.bgr, hb);

  auto found = recognise(frame, standInDatabase());
  ASSERT_EQ(found.size(), 2u);
  std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.name < y.name; });
  EXPECT_EQ(found[0].name, a.target.name);
  EXPECT_EQ(found[1].name, b.target.name);
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(ha, a.bgr.size())), 3.0);
  EXPECT_LT(worstCornerError(found[1].corners, placedCorners(hb, b.bgr.size())), 3.0);
}

// Card 0 with a piece of card 2's picture stuck on its lower half, placed
// in a cluttered frame (`h`: its picture → the frame).
cv::Mat cardZeroWithAPieceOfCardTwo(cv::Matx33d& h) {
  const auto& a = standInPictures()[0];
  const auto& b = standInPictures()[2];
  cv::Mat composed = a.bgr.clone();
  cv::Rect from(b.bgr.cols / 5, b.bgr.rows / 6, b.bgr.cols * 3 / 5, b.bgr.rows / 4);
  cv::Rect to(from.x, a.bgr.rows * 5 / 8, from.width, from.height);
  cv::Mat piece;
  cv::resize(b.bgr(from), piece, to.size());
  piece.copyTo(composed(to));
  h = placementHomography({2.0, 15, 10, {0, 0}}, a.bgr.size());
  cv::Mat frame = clutter(21);
  drawPicture(frame, composed, h);
  return frame;
}

TEST(RecognitionOverlap, APieceOfAnotherCardOnAFoundCardDoesNotReportIt) {
  // Card 2 gets nearly as many votes on card 0 as card 0, but it lands on
  // card 0, which keeps the place.
  const auto& a = standInPictures()[0];
  cv::Matx33d h;
  const cv::Mat frame = cardZeroWithAPieceOfCardTwo(h);

  Detector detector(standInDatabase());
  auto found = detector.detect(frame);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].target, 0);
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(h, a.bgr.size())), 3.0);
  // Card 2 was tried once card 0 was already found there, and lost.
  const auto& trace = detector.trace();
  auto first = std::find_if(trace.begin(), trace.end(), [](auto& t) { return t.target == 0; });
  auto second = std::find_if(trace.begin(), trace.end(), [](auto& t) { return t.target == 2; });
  ASSERT_TRUE(first != trace.end() && second != trace.end()) << "card 2 was no candidate: the fixture no longer tests the overlap";
  EXPECT_LT(first - trace.begin(), second - trace.begin());
  EXPECT_NE(second->reached, CandidateTrace::Stage::Accepted);
}

// Card 0 with card 1's picture over the right half of its portrait, in the
// same place (as a finger can happen to look like another card there):
// those cells side with card 1, so the likeness alone cannot tell the two
// apart.
cv::Mat cardZeroWithCardOnesPortraitHalf() {
  const auto& a = standInPictures()[0];
  const auto& b = standInPictures()[1];
  cv::Mat composed = a.bgr.clone();
  cv::Rect part(a.bgr.cols / 2, a.bgr.rows * 3 / 20, a.bgr.cols * 2 / 5, a.bgr.rows / 2);
  b.bgr(part).copyTo(composed(part));
  return composed;
}

TEST(RecognitionOccluded, ACardWhoseTellingPartIsPartlyCoveredByAnotherIsFoundByItsOwnFeatures) {
  // Card 0's own features, found all over the rest, settle it, and card 1
  // is not reported.
  const auto& a = standInPictures()[0];
  const cv::Mat composed = cardZeroWithCardOnesPortraitHalf();
  cv::Matx33d h = placementHomography({2.0, 20, 15, {0, 0}}, a.bgr.size());
  cv::Mat frame = clutter(33);
  drawPicture(frame, composed, h);

  DetectorParams strict;
  strict.supportInliers = 1 << 20;
  auto byLikeness = Detector(standInDatabase(), strict).detect(frame);
  bool foundByLikeness = std::any_of(byLikeness.begin(), byLikeness.end(), [](auto& d) { return d.target == 0; });
  ASSERT_FALSE(foundByLikeness) << "the likeness alone finds card 0: the fixture no longer needs the features to decide";

  auto found = Detector(standInDatabase()).detect(frame);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].target, 0);
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(h, a.bgr.size())), 3.0);
}

// A frame made hard by the light or the camera, and the step of the
// detector that copes with it: without that step nothing is found (asserted,
// so the fixture keeps testing the step), with it the card is, on its place.
struct HardFrame {
  const char* what;
  int card;
  Placement placement;
  unsigned clutterSeed, damageSeed;
  Degradation damage;
  void (*withoutTheStep)(DetectorParams&);
  double cornerError;  // mean, frame pixels
};

class RecognitionHardFrame : public ::testing::TestWithParam<HardFrame> {};

TEST_P(RecognitionHardFrame, IsFoundThanksToItsStepAndOnlyWithACard) {
  const HardFrame c = GetParam();
  const auto& pic = standInPictures()[size_t(c.card)];
  cv::Matx33d h = placementHomography(c.placement, pic.bgr.size());
  cv::Mat frame = clutter(c.clutterSeed), empty = frame.clone();
  drawPicture(frame, pic.bgr, h);
  cv::RNG rng(c.damageSeed);
  degrade(frame, c.damage, rng);
  degrade(empty, c.damage, rng);

  DetectorParams without;
  c.withoutTheStep(without);
  ASSERT_TRUE(Detector(standInDatabase(), without).detect(frame).empty()) << c.what << ": found without the step, the fixture does not test it";
  auto found = Detector(standInDatabase()).detect(frame);
  ASSERT_EQ(found.size(), 1u) << c.what;
  EXPECT_EQ(found[0].target, c.card) << c.what;
  const auto truth = placedCorners(h, pic.bgr.size());
  double mean = 0;
  for (size_t k = 0; k < 4; ++k) mean += cv::norm(found[0].corners[k] - truth[k]) / 4;
  EXPECT_LT(mean, c.cornerError) << c.what;
  EXPECT_TRUE(Detector(standInDatabase()).detect(empty).empty()) << c.what << ": a card reported in the same frame without one";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RecognitionHardFrame,
    ::testing::Values(
        // A dim room: the card's print spans a few dozen grey levels, under
        // noise. At the frame's own contrast FAST finds too few corners on
        // the card and the likeness check sees flat cells; stretched, the
        // card is found.
        HardFrame{"dim and noisy, stretched", 2, {2.4, 20, 30, {0.1, 0}}, 55, 5, {0.6, 4.0, 0.15, 0.2, 80},
                  [](DetectorParams& p) { p.stretchBelow = 0; }, 2.0},
        // The camera moved during the exposure: a smear of 26 pixels leaves
        // FAST too few corners on the card at the frame's own size; at half
        // size it is 13 pixels long and the card is found (a smeared corner
        // far from the features is placed only to a few dozen pixels).
        HardFrame{"long smear, looked at again at half size", 1, {2.2, 25, 40, {0.05, 0}}, 91, 9, {0.3, 3.0, 0.9, 0.1, 80, 26.0, 30.0},
                  [](DetectorParams& p) { p.halfSizeFeatures = 0; }, 15.0}));

// The half-size look may take the first look's coarse features instead of
// extracting its own (an option: it costs less and finds fewer steep
// cards): the smeared card is found either way.
TEST(RecognitionHardFrame, TheHalfSizeLookFindsTheSmearedCardFromTheFirstLooksFeaturesToo) {
  const auto& pic = standInPictures()[1];
  const cv::Matx33d h = placementHomography({2.2, 25, 40, {0.05, 0}}, pic.bgr.size());
  cv::Mat frame = clutter(91);
  drawPicture(frame, pic.bgr, h);
  cv::RNG rng(9);
  degrade(frame, {0.3, 3.0, 0.9, 0.1, 80, 26.0, 30.0}, rng);
  for (bool reuse : {false, true}) {
    DetectorParams p;
    p.halfSizeReuse = reuse;
    auto found = Detector(standInDatabase(), p).detect(frame);
    ASSERT_EQ(found.size(), 1u) << "reuse " << reuse;
    EXPECT_EQ(found[0].target, 1) << "reuse " << reuse;
  }
}

// The camera moved during the exposure: the card's corners are smeared over
// 20–28 px, and the fit from its features alone can lie some 30 px
// off. At the frame's own size the alignment cannot follow those corners;
// on a coarser level the smear is shorter, and the card is placed.
TEST(RecognitionAlignment, ASmearedCardIsPlacedOnACoarserLevel) {
  struct Case {
    double length, angle;
    cv::Point2f offFrom;  // the fit's error, frame pixels
  };
  const Case cases[] = {{20, 10, {24, -18}}, {28, 140, {27, 14}}, {24, 40, {-26, -14}}};
  for (const Case& c : cases) {
    const SmearedCard card = smearedCard(c.length, c.angle, c.offFrom);
    const auto& [model, truth, start, pyramid] = card;
    cv::Matx33d atFrame = start;
    ASSERT_FALSE(alignOnPyramid(pyramid, model, atFrame, 1, 70, 0, 2).ok)
        << c.length << " px: aligned at the frame's size, the fixture does not test the coarser levels";
    cv::Matx33d coarse = start;
    ASSERT_TRUE(alignOnPyramid(pyramid, model, coarse, 1, 70, 2, 2).ok) << c.length << " px";
    EXPECT_LT(card.meanError(coarse), 8.0) << c.length << " px, from " << card.meanError(start);
  }
}

// Card 3 over part of card 0 (turned 12°, `grow` times its size, slid by
// `slide` of card 0's size): both are cards in view, not two fits of one place.
struct CoveredScene {
  cv::Matx33d under, over;
  cv::Mat frame;
};

// `under`: what card 0 shows (default: its picture).
CoveredScene coveredScene(double grow, double slideX, double slideY, const cv::Mat& under = {}) {
  const auto& a = standInPictures()[0];
  const auto& b = standInPictures()[3];
  CoveredScene s;
  s.under = placementHomography({2.6, 15, 5, {-0.2, 0.05}}, a.bgr.size());
  const double turn = 12 * CV_PI / 180;
  cv::Matx33d slide(grow * std::cos(turn), -grow * std::sin(turn), a.bgr.cols * slideX, grow * std::sin(turn), grow * std::cos(turn),
                    a.bgr.rows * slideY, 0, 0, 1);
  s.over = s.under * slide;
  s.frame = clutter(77);
  drawPicture(s.frame, under.empty() ? a.bgr : under, s.under);
  drawPicture(s.frame, b.bgr, s.over);
  return s;
}

void expectBothCards(std::vector<Detection> found, const CoveredScene& s) {
  std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.target < y.target; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].target, 0);
  EXPECT_EQ(found[1].target, 3);
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(s.under, standInPictures()[0].bgr.size())), 3.0);
  EXPECT_LT(worstCornerError(found[1].corners, placedCorners(s.over, standInPictures()[3].bgr.size())), 3.0);
}

TEST(RecognitionCovered, ACardPartlyUnderAnotherCardIsFoundWithIt) {
  // Card 3 lies over about a third of card 0, its centre included: card 0
  // is judged on what card 3 leaves of it.
  CoveredScene s = coveredScene(1.0, 0.45, 0.4);
  expectBothCards(Detector(standInDatabase()).detect(s.frame), s);
}

TEST(RecognitionCovered, ACardLeftFewFeaturesByTheCardOnTopIsFoundByTheMaskedLook) {
  // Card 3, larger, lies over a corner of card 0 and takes most of a tight
  // feature budget: card 0 keeps too few to be found. Looked at again with
  // card 3 masked out, the budget goes to the rest of the frame and card 0
  // is found.
  CoveredScene s = coveredScene(1.3, 0.3, 0.3);
  DetectorParams oneLook;
  oneLook.frameFeatures = 400;
  oneLook.maskedLookVotes = 0;
  // A rough fit of card 0 made again on its plane would find it in one look.
  oneLook.rectifyBelowSqueeze = 0;
  auto first = Detector(standInDatabase(), oneLook).detect(s.frame);
  ASSERT_EQ(first.size(), 1u) << "card 0 found in one look: the fixture does not test the masked look";
  ASSERT_EQ(first[0].target, 3);
  DetectorParams masked = oneLook;
  masked.maskedLookVotes = 8;
  expectBothCards(Detector(standInDatabase(), masked).detect(s.frame), s);
}

TEST(RecognitionCovered, ACardLeftUnsureBesideTheCardOnTopIsFoundByItsOwnFeaturesThere) {
  // Card 3 lies over card 0's lower right quarter; what it leaves of card
  // 0's portrait sides half with card 1, so the likeness cannot tell them
  // apart. Card 0's own features beside card 3 settle it (those on card 3
  // are card 3's, whatever they match), and card 1 is not reported.
  CoveredScene s = coveredScene(1.0, 0.5, 0.5, cardZeroWithCardOnesPortraitHalf());
  DetectorParams strict;
  strict.supportInliers = 1 << 20;
  auto byLikeness = Detector(standInDatabase(), strict).detect(s.frame);
  ASSERT_TRUE(std::none_of(byLikeness.begin(), byLikeness.end(), [](auto& d) { return d.target == 0; }))
      << "the likeness alone finds card 0: the fixture no longer needs the features to decide";
  expectBothCards(Detector(standInDatabase()).detect(s.frame), s);
}

TEST(RecognitionCovered, ACardLeftFewVotesByTheCardOnTopIsFoundByTheSharedDesignBesideIt) {
  // As above, card 0 keeps too few features for votes of its own; with no
  // second look, the series' border and banner it still shows beside card
  // 3 place it, and what card 3 leaves of it says which card it is.
  CoveredScene s = coveredScene(1.3, 0.3, 0.3);
  DetectorParams noDesign;
  noDesign.frameFeatures = 400;
  noDesign.maskedLookVotes = 1 << 20;
  noDesign.designBesideInliers = 0;
  auto first = Detector(standInDatabase(), noDesign).detect(s.frame);
  ASSERT_EQ(first.size(), 1u) << "card 0 found without the design: the fixture does not test the search beside";
  ASSERT_EQ(first[0].target, 3);
  DetectorParams beside = noDesign;
  beside.designBesideInliers = DetectorParams{}.designBesideInliers;
  auto found = Detector(standInDatabase(), beside).detect(s.frame);
  std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.target < y.target; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].target, 0);
  EXPECT_EQ(found[1].target, 3);
  // Card 3's edge over it pulls the alignment a little.
  EXPECT_LT(worstCornerError(found[0].corners, placedCorners(s.under, standInPictures()[0].bgr.size())), 6.0);
}

// The masked second look costs a full detection: it is made for the votes
// cast beside the cards found (a card they cover), not for those a found
// card's look-alike gets on that card itself, in nearly every frame.
TEST(RecognitionCovered, TheMaskedLookIsMadeForVotesBesideTheCardsFoundOnly) {
  // Card 2's votes lie on card 0.
  cv::Matx33d placed;
  const cv::Mat onTheCard = cardZeroWithAPieceOfCardTwo(placed);
  const cv::Mat beside = coveredScene(1.3, 0.3, 0.3).frame;

  DetectorParams params;
  params.frameFeatures = 400;
  params.maskedLookVotes = 15;
  params.rectifyBelowSqueeze = 0;  // else the covered card is found in the first look
  struct Case {
    const char* what;
    const cv::Mat& frame;
    bool looksAgain;
  };
  const Case cases[] = {{"a look-alike's votes on the card found", onTheCard, false}, {"a covered card's votes beside it", beside, true}};
  for (const Case& c : cases) {
    Detector detector(standInDatabase(), params);
    auto found = detector.detect(c.frame);
    ASSERT_FALSE(found.empty()) << c.what;
    int most = 0;
    for (int t = 0; t < int(detector.votes().size()); ++t)
      if (std::none_of(found.begin(), found.end(), [&](auto& d) { return d.target == t; })) most = std::max(most, detector.votes()[size_t(t)]);
    if (!c.looksAgain) {
      ASSERT_GE(most, params.maskedLookVotes) << "the look-alike has too few votes: the fixture does not test the trigger";
    }
    // A second look lists the cards found by the first among its candidates, held in place.
    const bool lookedAgain = std::any_of(detector.trace().begin(), detector.trace().end(),
                                         [](auto& t) { return t.votes == std::numeric_limits<int>::max() / 4; });
    EXPECT_EQ(lookedAgain, c.looksAgain) << c.what;
  }
}

// When the likeness leans against the card, its own features may settle it
// only if the series' border and banner line up under the pose: a fit
// shifted onto a look-alike part of the card really there (a wrong card
// once reported that way: lead −0.20, shared design 0.56) leaves them off.
TEST(RecognitionSupport, OwnFeaturesDecideOnlyWhereTheLikenessAndTheSharedDesignAllow) {
  struct Case {
    bool series;
    float margin, shared;
    bool mayDecide;
  };
  const Case cases[] = {
      {true, -0.20f, 0.56f, false},  // shifted onto a look-alike part
      {true, -0.20f, 0.71f, true},   // a finger over the telling part, the frame in place
      {true, 0.05f, 0.50f, true},    // leaning towards the card: the margin is enough
      {true, -0.30f, 0.95f, false},  // clearly another card
      {false, 0.10f, 0.95f, false},  // not like the series at all
  };
  for (const Case& c : cases) {
    AppearanceVerdict v;
    v.looksLikeSeries = c.series;
    v.margin = c.margin;
    v.shared = c.shared;
    EXPECT_EQ(ownFeaturesMayDecide(v, DetectorParams{}), c.mayDecide) << c.margin << " " << c.shared;
  }
}

// A look-alike card's fit shifted onto the card really there can find many
// of its own features there; when that card's own candidate, with more
// inliers, was refused at the same place, the look-alike's features must
// not decide.
TEST(RecognitionSupport, OwnFeaturesDoNotDecideWhereACandidateWithMoreInliersWasRefused) {
  using Quad = std::array<cv::Point2f, 4>;
  auto square = [](float x, float y, float side) { return Quad{{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}}; };
  const Quad here = square(100, 100, 200);
  struct Case {
    const char* what;
    RefusedPlace refused;
    bool outweighed;
  };
  const Case cases[] = {
      {"another card, more inliers, same place", {2, square(120, 110, 200), 150}, true},
      {"another card, fewer inliers, same place", {2, square(120, 110, 200), 90}, false},
      {"another card, as many inliers", {2, here, 100}, false},
      {"the same card, more inliers", {5, square(120, 110, 200), 150}, false},
      {"another card, more inliers, beside it", {2, square(260, 100, 200), 150}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(outweighedAt(5, here, 100, {c.refused}), c.outweighed) << c.what;
  EXPECT_FALSE(outweighedAt(5, here, 100, {})) << "nothing refused";
}

// A fit made from a part of the card can be right there and bent
// elsewhere; a card seen by a camera, at any pose, is a rectangle in space.
TEST(RecognitionShape, ACardSeenByACameraHasTheShapeOfACardAndABentFitHasNot) {
  const cv::Size picture = standInPictures()[0].bgr.size(), frame(640, 480);
  auto bent = [&](const Placement& p, cv::Point2f cornerShift, float stretch) {
    auto corners = pictureCorners(picture);
    auto placed = placedCorners(placementHomography(p, picture), picture);
    placed[2] += cornerShift;
    for (auto& c : corners) c.x *= stretch;
    return cv::Matx33d(cv::getPerspectiveTransform(corners.data(), placed.data()));
  };
  struct Case {
    const char* what;
    Placement placement;
    cv::Point2f cornerShift;  // of the bottom right corner, frame pixels
    float stretch;            // of the picture's width before the fit
    bool card;
  };
  const Case cases[] = {
      {"straight on", {2.2, 0, 0, {0, 0}}, {0, 0}, 1, true},
      {"turned, off centre", {3.0, 20, 130, {0.5, -0.3}}, {0, 0}, 1, true},
      {"tilted 55 degrees", {2.4, 55, -40, {0, 0}}, {0, 0}, 1, true},
      {"tilted 72 degrees, close", {1.8, 72, 15, {0.1, 0.2}}, {0, 0}, 1, true},
      {"a far corner dragged off", {2.2, 20, 10, {0, 0}}, {-60, 45}, 1, false},
      {"a corner dragged off, tilted", {2.6, 45, 70, {0, 0}}, {-50, 60}, 1, false},
      {"a third too wide", {2.2, 10, 30, {0, 0}}, {0, 0}, 1.35f, false},
  };
  for (const Case& c : cases) {
    const double error = cardShapeError(bent(c.placement, c.cornerShift, c.stretch), picture, frame);
    EXPECT_EQ(error <= DetectorParams{}.maxShapeError, c.card) << c.what << ": " << error;
  }
}

// Card 0 whose telling part half shows card 1's (see above), partly out of
// the frame: the likeness cannot tell the two apart, and of its own
// features only those of the part in view can be found, a share of what
// settles a card in full view. Close up, the fit made from that part is
// bent beyond any camera's view of a card: it must never be reported so,
// far off its place (the alignment may set its far corners right, and
// then the card is found where it lies).
TEST(RecognitionSupport, OwnFeaturesOfACardPartlyOutOfTheFrameDecideInProportionToThePartInView) {
  const auto& a = standInPictures()[0];
  const cv::Mat composed = cardZeroWithCardOnesPortraitHalf();
  struct Case {
    const char* what;
    double distance;
    bool mustBeFound;  // else found where it lies, or not at all
  };
  const Case cases[] = {{"a fit of the card's shape", 1.8, true}, {"a bent fit", 1.5, false}};
  for (const Case& c : cases) {
    const cv::Matx33d h = placementHomography({c.distance, 20, 190, {-0.6, 0.5}}, a.bgr.size());
    cv::Mat frame = clutter(33);
    drawPicture(frame, composed, h);
    const auto truth = placedCorners(h, a.bgr.size());
    ASSERT_LT(visibleFraction(h, a.bgr.size(), frame.size()), 0.75) << c.what << ": the card is in view, the fixture does not test it";
    auto found = Detector(standInDatabase()).detect(frame);
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](auto& d) { return d.target != 0; })) << c.what << ": another card reported";
    const bool here = std::any_of(found.begin(), found.end(), [&](auto& d) { return worstCornerError(d.corners, truth) < 3.0; });
    if (c.mustBeFound) {
      EXPECT_TRUE(here) << c.what;
    }
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [&](auto& d) { return worstCornerError(d.corners, truth) > 20.0; }))
        << c.what << ": reported off its place";
  }
}

TEST(RecognitionScale, GivesCornersInTheInputPicturesOwnPixels) {
  // A 1280×960 photo: recognised at 640×480, reported at full size.
  const auto& pic = standInPictures()[1];
  cv::Mat frame = clutter(9);
  cv::Matx33d h = placementHomography({2.5, 20, 10, {0, 0}}, pic.bgr.size());
  drawPicture(frame, pic.bgr, h);
  cv::Mat big;
  cv::resize(frame, big, {1280, 960}, 0, 0, cv::INTER_CUBIC);
  auto found = recognise(big, standInDatabase());
  ASSERT_EQ(found.size(), 1u);
  auto expected = placedCorners(h, pic.bgr.size());
  for (auto& c : expected) c = cv::Point2f(c.x * 2 + 0.5f, c.y * 2 + 0.5f);
  EXPECT_LT(worstCornerError(found[0].corners, expected), 5.0);
}

}  // namespace
}  // namespace ar::test

