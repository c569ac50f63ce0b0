// The appearance check on the real series: its verdicts on camera-like
// views of the cards, claimed as themselves and as other cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <opencv2/imgproc.hpp>

#include "ar/appearance.h"
#include "ar/ar_test_support.h"
#include "ar/recognise.h"

namespace ar::test {
namespace {

struct Series {
  std::vector<cv::Mat> grey, colour, bgr;
  ExtractionParams params;
  Series() {
    for (auto& p : loadTargetPictures(cardTargets())) {
      bgr.push_back(p.bgr);
      grey.push_back(canonicalGrey(p.bgr, params));
      cv::Mat c;
      cv::resize(p.bgr, c, grey.back().size(), 0, 0, cv::INTER_AREA);
      colour.push_back(c);
    }
  }
};

const Series& series() {
  static const Series s;
  return s;
}

// One camera-like view of a card.
struct View {
  int card;
  Placement at;
  Degradation degraded;
  double covered = 0;  // share of the card under a finger
};

struct Seen {
  cv::Mat frame;
  std::vector<cv::Mat> pyramid;
  cv::Matx33d canonicalToFrame;
};

Seen see(const View& v, unsigned seed) {
  const auto& s = series();
  const cv::Mat& picture = s.bgr[size_t(v.card)];
  cv::Matx33d h = placementHomography(v.at, picture.size());
  cv::RNG rng(seed);
  Seen out;
  out.frame = clutter(seed);
  drawPicture(out.frame, picture, h);
  if (v.covered > 0) drawOccluder(out.frame, h, picture.size(), v.covered, rng);
  degrade(out.frame, v.degraded, rng);
  cv::Mat grey;
  cv::cvtColor(out.frame, grey, cv::COLOR_BGR2GRAY);
  out.pyramid = greyPyramid(grey, 4);
  out.canonicalToFrame = h * pictureToCanonical(picture.size(), s.grey[size_t(v.card)].size()).inv();
  return out;
}

const View kViews[] = {
    {3, {2.0, 0, 0, {}}, {}},
    {12, {2.2, 40, 15, {0.1, 0.05}}, {0.8, 4, 1, 0, 80}},
    {20, {2.0, 55, -10, {}}, {1.2, 6, 0.8, 0.3, 70}},
    {7, {4.0, 10, 30, {-0.4, 0.2}}, {0.5, 3, 1, 0, 85}},
    {30, {2.0, 20, 0, {}}, {0.6, 3, 1, 0, 0}, 0.3},
    {17, {2.5, 30, -25, {}}, {0, 12, 0.45, 0, 60}},
    {25, {1.8, 15, 5, {0.45, 0}}, {0.7, 4, 1, 0, 80}},
    {11, {2.0, 0, 90, {}}, {0, 0, 1, 0, 0, 9, 30}},
};

// What the check said when it compared the frame with every card of the
// series: per view (of kViews), per claimed card.
struct Expected {
  int view, claim;
  bool accepted;
  float self, bestOther;
  int bestOtherTarget;
  float margin;
  int marginAgainst;
  float shared;
  int cells;
  bool looksLikeSeries;
  std::vector<int> undecided;
};

const std::vector<Expected>& fullComparison() {
  static const std::vector<Expected> table = {
      {0, 3, 1, 0.994589925f, 0.886103094f, 32, 0.683312714f, 32, 0.991908252f, 75, 1, {}},
      {0, 4, 0, 0.471088022f, 0.994589925f, 3, -0.321496546f, 0, 0.983478904f, 109, 0, {0}},
      {0, 16, 0, 0.536966503f, 0.994589925f, 3, -0.601019859f, 0, 0.989718616f, 77, 0, {0}},
      {1, 12, 1, 0.989219964f, 0.935758412f, 2, 0.588092744f, 6, 0.982551217f, 77, 1, {}},
      {1, 13, 0, 0.770466268f, 0.989219964f, 12, -0.894253731f, 12, 0.980456769f, 83, 1,
       {0, 1, 2, 6, 8, 10, 12, 14, 18, 19, 20, 21, 22, 23, 25, 29, 31, 32, 33, 34}},
      {1, 25, 0, 0.821955085f, 0.989219964f, 12, -0.868899465f, 12, 0.981287479f, 81, 1,
       {0, 2, 6, 7, 8, 10, 12, 13, 18, 19, 20, 21, 22, 29, 30, 31, 32, 33}},
      {2, 20, 1, 0.977743685f, 0.868004084f, 2, 0.624157846f, 18, 0.977068067f, 93, 1, {}},
      {2, 21, 0, 0.647687197f, 0.977743685f, 20, -1.0308702f, 20, 0.97575748f, 101, 1, {0, 2, 6, 8, 18, 20, 22, 31}},
      {2, 33, 0, 0.840644896f, 0.977743685f, 20, -1.05048478f, 20, 0.97679311f, 77, 1, {0, 2, 6, 7, 8, 10, 12, 17, 18, 20, 21, 22, 24, 29, 31, 32}},
      {3, 7, 1, 0.998963594f, 0.909537733f, 14, 0.90272361f, 14, 0.997053087f, 83, 1, {}},
      {3, 8, 0, 0.520723939f, 0.998963594f, 7, -0.165573478f, 0, 0.996323764f, 99, 0, {0}},
      {3, 20, 0, 0.591792822f, 0.998963594f, 7, -1.12748253f, 7, 0.995267987f, 93, 1, {7, 12, 14, 22, 27}},
      {4, 30, 1, 0.861486018f, 0.622133315f, 18, 0.64376545f, 18, 0.970816791f, 77, 1, {}},
      {4, 31, 0, 0.483311772f, 0.861486018f, 30, 0.193721637f, 12, 0.94200784f, 91, 0, {12}},
      {4, 8, 0, 0.419863909f, 0.861486018f, 30, -0.159185082f, 2, 0.948411644f, 99, 0, {2}},
      {5, 17, 1, 0.977113485f, 0.817706406f, 29, 0.630449593f, 29, 0.982020438f, 75, 1, {}},
      {5, 18, 0, 0.647571504f, 0.977113485f, 17, -1.11939538f, 17, 0.976185858f, 69, 1,
       {0, 1, 2, 4, 5, 6, 10, 11, 12, 13, 17, 19, 21, 23, 25, 26, 29, 30, 31, 34}},
      {5, 30, 0, 0.647018313f, 0.977113485f, 17, -0.753252149f, 17, 0.975736439f, 77, 1, {10, 11, 13, 17, 19, 21, 29, 34}},
      {6, 25, 1, 0.996430218f, 0.841786921f, 23, 0.700681388f, 23, 0.99237138f, 81, 1, {}},
      {6, 26, 0, 0.734236956f, 0.996430218f, 25, -0.864655733f, 25, 0.99044919f, 70, 1,
       {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 17, 19, 21, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34}},
      {6, 3, 0, 0.692437112f, 0.996430218f, 25, -0.966657639f, 25, 0.990475595f, 75, 1,
       {0, 1, 2, 4, 5, 6, 8, 10, 12, 13, 14, 17, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34}},
      {7, 11, 1, 0.988658786f, 0.902225196f, 17, 0.761392176f, 29, 0.977214694f, 74, 1, {}},
      {7, 12, 0, 0.602424145f, 0.988658786f, 11, -0.840806007f, 11, 0.971620381f, 77, 1,
       {0, 1, 2, 3, 4, 5, 6, 8, 10, 11, 17, 18, 19, 21, 23, 25, 26, 28, 29, 30, 31, 32, 34}},
      {7, 24, 0, 0.395620853f, 0.988658786f, 11, -0.718499303f, 0, 0.963503182f, 110, 0, {0}},
  };
  return table;
}

// Each view drawn once, for every test.
const std::vector<Seen>& seenViews() {
  static const std::vector<Seen> views = [] {
    std::vector<Seen> out;
    for (size_t i = 0; i < std::size(kViews); ++i) out.push_back(see(kViews[i], 100u + unsigned(i)));
    return out;
  }();
  return views;
}

AppearanceVerdict verdictOf(const AppearanceModel& model, const Expected& e) {
  const Seen& seen = seenViews()[size_t(e.view)];
  return model.verify(seen.pyramid, seen.canonicalToFrame, e.claim, series().grey[0].size(), seen.frame);
}

TEST(Appearance, ComparingTheNearestCardsOfTheSeriesGivesTheVerdictsOfComparingThemAll) {
  const auto& s = series();
  ASSERT_EQ(s.grey.size(), 35u) << "the card pictures of the assets did not load";
  // With as many nearest targets as the series has other cards, nothing is
  // left out: the verdicts are those of the full comparison, to the figure.
  for (int nearest : {34, AppearanceParams{}.nearestTargets}) {
    AppearanceParams p;
    p.nearestTargets = nearest;
    AppearanceModel model;
    model.build(s.grey, s.colour, p);
    for (const Expected& e : fullComparison()) {
      SCOPED_TRACE(::testing::Message() << "view " << e.view << " claimed as " << e.claim << ", " << nearest << " nearest");
      AppearanceVerdict v = verdictOf(model, e);
      EXPECT_EQ(v.accepted, e.accepted);
      EXPECT_FLOAT_EQ(v.self, e.self);
      EXPECT_FLOAT_EQ(v.bestOther, e.bestOther);
      EXPECT_EQ(v.bestOtherTarget, e.bestOtherTarget);
      EXPECT_FLOAT_EQ(v.margin, e.margin);
      EXPECT_EQ(v.marginAgainst, e.marginAgainst);
      EXPECT_FLOAT_EQ(v.shared, e.shared);
      EXPECT_EQ(v.cells, e.cells);
      EXPECT_EQ(v.looksLikeSeries, e.looksLikeSeries);
      EXPECT_EQ(v.undecided, e.undecided);
    }
  }
}

TEST(Appearance, TheCoarseLikenessPutsTheCardsThatDecideAmongTheFewNearest) {
  // Comparing only a handful of the 34 other cards still finds the one the
  // frame looks most like and the one that came closest to the claimed
  // card, so every verdict stands.
  const auto& s = series();
  ASSERT_EQ(s.grey.size(), 35u);
  AppearanceParams p;
  p.nearestTargets = 6;
  AppearanceModel model;
  model.build(s.grey, s.colour, p);
  for (const Expected& e : fullComparison()) {
    SCOPED_TRACE(::testing::Message() << "view " << e.view << " claimed as " << e.claim);
    AppearanceVerdict v = verdictOf(model, e);
    EXPECT_EQ(v.accepted, e.accepted);
    EXPECT_EQ(v.bestOtherTarget, e.bestOtherTarget);
    EXPECT_FLOAT_EQ(v.bestOther, e.bestOther);
    if (e.accepted) {
      EXPECT_EQ(v.marginAgainst, e.marginAgainst);
      EXPECT_FLOAT_EQ(v.margin, e.margin);
    }
    EXPECT_EQ(v.looksLikeSeries, e.looksLikeSeries);
    // Listed in full only when the frame looks like the card (else the
    // first that cannot be told apart ends the check).
    if (e.looksLikeSeries) {
      for (int u : v.undecided) {
        EXPECT_NE(std::find(e.undecided.begin(), e.undecided.end(), u), e.undecided.end()) << u;
      }
    }
  }
}

// Cards a few centimetres wide on screen, smeared 26–30 px by the camera's
// motion: compared with the sharp pictures, the right card is refused at
// its true place; with every picture smeared alike it is accepted, other
// cards claimed there are still refused, and the smear's length is found.
TEST(Appearance, ASmearedCardIsToldApartWithEveryPictureSmearedAlike) {
  struct Case {
    View view;
    unsigned seed;  // of the clutter and the camera's noise
  };
  const Case cases[] = {
      {{5, {3.6, 20, 10, {}}, {0.3, 3, 1, 0, 80, 28, 30}}, 300},
      {{27, {3.4, 10, 40, {}}, {0.3, 3, 1, 0, 80, 26, 75}}, 302},
      {{9, {3.8, 25, 60, {-0.1, 0.1}}, {0.3, 4, 0.9, 0.1, 70, 30, 160}}, 303},
      {{30, {3.5, 30, 0, {}}, {0.3, 3, 1, 0, 80, 30, 95}}, 305},
  };
  AppearanceModel smearAware, sharpOnly;
  smearAware.build(series().grey, {}, {});
  AppearanceParams sharp;
  sharp.undoSmear = false;
  sharpOnly.build(series().grey, {}, sharp);
  const cv::Size canonical = series().grey[0].size();
  for (const Case& c : cases) {
    const View& view = c.view;
    const Seen seen = see(view, c.seed);
    const AppearanceVerdict before = sharpOnly.verify(seen.pyramid, seen.canonicalToFrame, view.card, canonical);
    const AppearanceVerdict after = smearAware.verify(seen.pyramid, seen.canonicalToFrame, view.card, canonical);
    EXPECT_TRUE(after.accepted) << "card " << view.card << ": self " << after.self << " margin " << after.margin;
    EXPECT_FALSE(before.accepted) << "card " << view.card << ": accepted sharp, margin " << before.margin;
    const cv::Point2f smear = smearAware.smearAt(seen.pyramid, seen.canonicalToFrame, view.card, canonical, false);
    EXPECT_NEAR(std::hypot(smear.x, smear.y), view.degraded.motionLength, 0.3 * view.degraded.motionLength) << "card " << view.card;
    for (int other : {(view.card + 1) % 35, (view.card + 13) % 35})
      EXPECT_FALSE(smearAware.verify(seen.pyramid, seen.canonicalToFrame, other, canonical).accepted)
          << "card " << view.card << " claimed as " << other;
  }
}

// Heap in use, as the allocator counts it.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST(Appearance, ItsMemoryGrowsWithTheTargetsNotWithTheirPairs) {
  // Patterned pictures of their own, with nothing shared between them.
  auto pictures = [](int n) {
    std::vector<cv::Mat> out;
    cv::RNG rng(5);
    for (int i = 0; i < n; ++i) {
      cv::Mat small(16, 12, CV_8U), big;
      rng.fill(small, cv::RNG::UNIFORM, 0, 256);
      cv::resize(small, big, {96, 128}, 0, 0, cv::INTER_NEAREST);
      out.push_back(big);
    }
    return out;
  };
  auto held = [](const std::vector<cv::Mat>& targets, std::size_t& reported) {
    const std::size_t before = heapInUse();
    AppearanceModel model;
    model.build(targets);
    reported = model.memoryBytes();
    return heapInUse() - before;
  };
  std::size_t reportedFew = 0, reportedMany = 0;
  const auto few = pictures(100), many = pictures(400);
  const std::size_t heapFew = held(few, reportedFew), heapMany = held(many, reportedMany);
  // Four times the targets, about four times the memory (a table per pair
  // of targets would make it sixteen).
  EXPECT_LE(double(heapMany), 4.3 * double(heapFew)) << heapFew << " then " << heapMany << " bytes";
  EXPECT_LE(double(reportedMany), 4.3 * double(reportedFew));
  EXPECT_GE(double(reportedMany), 0.7 * double(heapMany)) << "what it reports is most of what it holds";
}

}  // namespace
}  // namespace ar::test
