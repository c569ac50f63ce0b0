#include <gtest/gtest.h>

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
  cv::Matx33d last = placementHomography({2.4, 20, 10 + (step - 1) * 0.5, {0.002 * (step - 1), 0}}, pic.bgr.size());
  EXPECT_LT(worstCornerError(cards[0].corners, placedCorners(last, pic.bgr.size())), 2.5);
}

TEST_F(Hysteresis, WhileTheCardIsFollowedOnlyEveryFewFramesPaysForADetection) {
  for (int i = 0; i < 3; ++i) frame(true);
  ASSERT_EQ(tracker.cards().size(), 1u);
  const int every = params().detectEvery;
  int detections = 0;
  for (int i = 0; i < 4 * every; ++i) {
    frame(true);
    ASSERT_TRUE(tracker.cards()[0].trackedThisFrame) << i;
    detections += !tracker.lastFrameWasTrackingOnly();
  }
  EXPECT_EQ(detections, 4);
}

}  // namespace
}  // namespace ar::test
