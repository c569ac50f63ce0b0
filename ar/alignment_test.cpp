// The sub-pixel alignment of a card's fit: a large card partly out of the
// frame, whose fit from its features is right where it is seen and wrong
// in perspective beyond the frame's edge, is set right.

#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/appearance.h"
#include "ar/ar_test_support.h"
#include "ar/synthetic_view.h"

namespace ar::test {
namespace {

TEST(Alignment, ALargeCardPartlyOutOfTheFrameHasItsFarCornersSetRight) {
  const auto& pic = standInPictures()[1];
  const TargetModel& model = standInDatabase()->targets()[1];
  const cv::Size canonical = model.grey.size();
  const struct {
    Placement placement;
    double bend;  // of the fit about the frame's top edge
  } cases[] = {{{1.25, 15, 5, {0.02, -0.42}}, 2.6e-4}, {{1.3, 25, -8, {-0.05, -0.45}}, 3e-4}};
  for (auto& c : cases) {
    const cv::Matx33d placed = placementHomography(c.placement, pic.bgr.size());
    const cv::Matx33d truth = placed * model.pictureToCanonical.inv();
    cv::Mat frame = clutter(12), grey;
    drawPicture(frame, pic.bgr, placed);
    cv::RNG rng(4);
    degrade(frame, {0.5, 2.0, 1.0, 0.1, 85}, rng);
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    // Seen the same near the frame's top edge, farther down less and less so.
    const cv::Matx33d bent = cv::Matx33d(1, 0, 320, 0, 1, 0, 0, 0, 1) * cv::Matx33d(1, 0, 0, 0, 1, 0, 0, c.bend, 1) *
                             cv::Matx33d(1, 0, -320, 0, 1, 0, 0, 0, 1);
    cv::Matx33d h = bent * truth;
    const auto corners = projectCorners(truth, canonical), start = projectCorners(h, canonical);
    std::vector<cv::Point2f> quad(start.begin(), start.end());
    const double size = std::sqrt(std::abs(cv::contourArea(quad)));
    int outside = 0;
    for (auto& p : corners) outside += !cv::Rect2f(0, 0, 640, 480).contains(p);
    ASSERT_GE(outside, 2) << "the card lies partly out of the frame";
    ASSERT_GT(worstCornerError(start, corners), 0.2 * size + 4) << "its far corners are off by more than a wrong lock moves";
    EXPECT_TRUE(alignToFrame(grey, model, h, 2, 70).ok) << c.bend;
    EXPECT_LT(worstCornerError(projectCorners(h, canonical), corners), 0.25 * worstCornerError(start, corners)) << c.bend;
  }
}

}  // namespace
}  // namespace ar::test
