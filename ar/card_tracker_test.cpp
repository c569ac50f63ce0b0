#include <gtest/gtest.h>

#include <map>
#include <string>

#include <opencv2/imgproc.hpp>

#include "ar/ar_test_support.h"
#include "ar/card_tracker.h"

namespace ar::test {
namespace {

using Kind = TrackEvent::Kind;

cv::Mat grey(const cv::Mat& bgr) {
  cv::Mat g;
  cv::cvtColor(bgr, g, cv::COLOR_BGR2GRAY);
  return g;
}

// One background; the card drifts a pixel a frame, or is taken away.
class Hysteresis : public ::testing::Test {
 protected:
  Hysteresis() : background(clutter(77)), tracker(standInDatabase(), params()) {}

  // Short thresholds, so the tests can count frames by hand: two sightings in a row make a card
  // found, four misses in a row make it lost. Static, so the constructor can call it while the
  // members are still being built.
  static TrackerParams params() {
    TrackerParams p;
    p.foundAfter = 2;
    p.lostAfter = 4;
    return p;
  }

  // The events of one frame, with the card or without it.
  std::vector<Kind> frame(bool withCard) {
    cv::Mat f = background.clone();
    if (withCard) {
      const auto& pic = standInPictures()[1];
      drawPicture(f, pic.bgr, placementHomography({2.4, 20, 10 + step * 0.5, {0.002 * step, 0}}, pic.bgr.size()));
      // Only a frame that shows the card moves it on, so after a gap it returns one small step
      // from where it was last seen. Once the call is over, the pose drawn last is that of step -
      // 1.
      ++step;
    }
    std::vector<Kind> kinds;
    for (auto& e : tracker.process(grey(f))) {
      EXPECT_EQ(e.name, "card_01");
      kinds.push_back(e.kind);
    }
    return kinds;
  }

  int count(const std::vector<std::vector<Kind>>& frames, Kind k) {
    int n = 0;
    for (auto& f : frames) n += int(std::count(f.begin(), f.end(), k));
    return n;
  }

  cv::Mat background;
  CardTracker tracker;
  int step = 0;
};

TEST_F(Hysteresis, FoundAfterConsecutiveFramesThenUpdatedEveryFrame) {
  EXPECT_TRUE(frame(true).empty());  // a candidate only
  // The frame that completes the count reports both events, Found first.
  EXPECT_EQ(frame(true), (std::vector<Kind>{Kind::Found, Kind::Updated}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(true), std::vector<Kind>{Kind::Updated});
}

TEST_F(Hysteresis, ACardGoneForOneFrameIsNotLost) {
  std::vector<std::vector<Kind>> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(frame(true));
  frames.push_back(frame(false));
  EXPECT_TRUE(frames.back().empty());  // no update, no loss
  for (int i = 0; i < 4; ++i) frames.push_back(frame(true));
  EXPECT_EQ(count(frames, Kind::Found), 1);
  EXPECT_EQ(count(frames, Kind::Lost), 0);
  EXPECT_EQ(frames.back(), std::vector<Kind>{Kind::Updated});
}

TEST_F(Hysteresis, LostAfterTheConfiguredMissedFramesOnce) {
  for (int i = 0; i < 3; ++i) frame(true);
  std::vector<std::vector<Kind>> gone;
  // Eight is twice lostAfter, so a loss reported again after another four misses would raise the
  // count to 2.
  for (int i = 0; i < 8; ++i) gone.push_back(frame(false));
  EXPECT_EQ(count(gone, Kind::Lost), 1);
  EXPECT_EQ(gone[3], std::vector<Kind>{Kind::Lost});  // the fourth missed frame
  EXPECT_TRUE(tracker.cards().empty());
}

TEST_F(Hysteresis, FollowsTheCardWithinAFewPixels) {
  const auto& pic = standInPictures()[1];
  for (int i = 0; i < 6; ++i) frame(true);
  auto cards = tracker.cards();
  ASSERT_EQ(cards.size(), 1u);
  // Six frames leave step at 6, but the last one was drawn with 5: 10 + 5 * 0.5 = 12.5 and 0.002 *
  // 5 = 0.01.
  cv::Matx33d last = placementHomography({2.4, 20, 10 + (step - 1) * 0.5, {0.002 * (step - 1), 0}}, pic.bgr.size());
  EXPECT_LT(worstCornerError(cards[0].corners, placedCorners(last, pic.bgr.size())), 2.5);
}

TEST_F(Hysteresis, WhileTheCardIsFollowedOnlyEveryFewFramesPaysForADetection) {
  for (int i = 0; i < 3; ++i) frame(true);
  ASSERT_EQ(tracker.cards().size(), 1u);
  const int every = params().detectEvery;
  int detections = 0;
  // Four whole periods hold four detection frames wherever in the period the loop happens to
  // start.
  for (int i = 0; i < 4 * every; ++i) {
    frame(true);
    ASSERT_TRUE(tracker.cards()[0].trackedThisFrame) << i;
    detections += !tracker.lastFrameWasTrackingOnly();
  }
  EXPECT_EQ(detections, 4);
}

// While a card is followed, the look for new cards every few frames is a
// lighter one: a sharp card put down beside it is still found, and the
// followed card is neither lost nor reported twice.
TEST(CardTracker, ACardPutDownBesideAFollowedOneIsFound) {
  const cv::Mat background = clutter(78);
  CardTracker tracker(standInDatabase());
  const auto& pictures = standInPictures();
  auto place = [&](cv::Mat& f, int card, double x) {
    drawPicture(f, pictures[size_t(card)].bgr, placementHomography({3.2, 10, 0, {x, 0}}, pictures[size_t(card)].bgr.size()));
  };
  const int comesIn = 8, every = TrackerParams{}.detectEvery, after = TrackerParams{}.foundAfter;
  std::map<std::string, int> foundAt, found, lost;
  for (int i = 0; i < comesIn + 3 * every; ++i) {
    cv::Mat f = background.clone();
    place(f, 1, -0.62);
    if (i >= comesIn) place(f, 2, 0.62);
    for (auto& e : tracker.process(grey(f))) {
      if (e.kind == Kind::Found && !foundAt.count(e.name)) foundAt[e.name] = i;
      // Adding 0 also creates the entry, so a card seen but never lost reads as 0 below.
      found[e.name] += e.kind == Kind::Found;
      lost[e.name] += e.kind == Kind::Lost;
    }
  }
  ASSERT_TRUE(foundAt.count("card_01"));
  EXPECT_LT(foundAt["card_01"], comesIn);
  ASSERT_TRUE(foundAt.count("card_02")) << "the card put down beside the followed one";
  // Looked for on every few frames, found after that many looks.
  EXPECT_LE(foundAt["card_02"], comesIn + every * after);
  EXPECT_EQ(found["card_01"], 1);
  EXPECT_EQ(found["card_02"], 1);
  EXPECT_EQ(lost["card_01"] + lost["card_02"], 0);
}

}  // namespace
}  // namespace ar::test
