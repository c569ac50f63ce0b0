// A frame smeared by the camera's motion, in which neither the frame's own
// features nor those of its half-size picture find the card: looked at
// again with the smear undone, the card is found, on its place, and a
// frame smeared alike without a card shows none.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/ar_test_support.h"
#include "ar/detector.h"
#include "ar/synthetic_view.h"

namespace ar::test {
namespace {

TEST(UnsmearedLook, FindsALongSmearedCardNeitherLookFinds) {
  const struct {
    int card;
    double distance, length, angle;
  } cases[] = {{1, 2.2, 30, 70}, {2, 2.6, 38, 130}, {0, 3.0, 34, 130}};
  DetectorParams without;
  without.unsmearEvenness = 0;
  for (auto& c : cases) {
    const auto& pic = standInPictures()[size_t(c.card)];
    const cv::Matx33d h = placementHomography({c.distance, 25, 40, {0.05, 0}}, pic.bgr.size());
    cv::Mat frame = clutter(91), empty = frame.clone();
    drawPicture(frame, pic.bgr, h);
    cv::RNG rng(9);
    const Degradation damage{0.3, 3.0, 0.9, 0.1, 80, c.length, c.angle};
    degrade(frame, damage, rng);
    degrade(empty, damage, rng);
    ASSERT_TRUE(Detector(standInDatabase(), without).detect(frame).empty()) << c.length << " px: found without the step";
    const auto found = Detector(standInDatabase()).detect(frame);
    ASSERT_EQ(found.size(), 1u) << c.length << " px";
    EXPECT_EQ(found[0].target, c.card) << c.length << " px";
    const auto truth = placedCorners(h, pic.bgr.size());
    double mean = 0;
    for (size_t k = 0; k < 4; ++k) mean += cv::norm(found[0].corners[k] - truth[k]) / 4;
    EXPECT_LT(mean, 6.0) << c.length << " px";
    EXPECT_TRUE(Detector(standInDatabase()).detect(empty).empty()) << c.length << " px: a card reported in the frame without one";
  }
}

}  // namespace
}  // namespace ar::test
