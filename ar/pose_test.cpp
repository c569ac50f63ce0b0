#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "ar/ar_test_support.h"
#include "ar/pose.h"

namespace ar::test {
namespace {

TEST(Pose, FrontoParallelCardAtAKnownDistance) {
  // A card 2.5 widths away, straight on: its width spans fx / 2.5 pixels.
  const cv::Size picture(768, 1063);
  const auto k = camera();
  const double d = 2.5, w = k.fx / d, hgt = w * picture.height / picture.width;
  std::array<cv::Point2f, 4> src = pictureCorners(picture);
  std::array<cv::Point2f, 4> dst = {cv::Point2f(float(k.cx - w / 2), float(k.cy - hgt / 2)), {float(k.cx + w / 2), float(k.cy - hgt / 2)},
                                    {float(k.cx + w / 2), float(k.cy + hgt / 2)}, {float(k.cx - w / 2), float(k.cy + hgt / 2)}};
  cv::Matx33d h(cv::getPerspectiveTransform(src.data(), dst.data()));

  glm::mat4 pose = poseFromHomography(h, picture, k);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(pose[c][r], c == r ? 1.0f : 0.0f, 1e-3) << c << "," << r;
  EXPECT_NEAR(pose[3][0], 0, 1e-3);
  EXPECT_NEAR(pose[3][1], 0, 1e-3);
  EXPECT_NEAR(pose[3][2], -d, 1e-3);
  EXPECT_FLOAT_EQ(pose[3][3], 1);
}

TEST(Pose, RoundTripsThroughTheHomography) {
  const cv::Size picture(768, 1063);
  const struct {
    Placement p;
  } cases[] = {{{3.0, 30, 0, {0.3, -0.2}}}, {{1.8, 55, 120, {0, 0.1}}}, {{4.0, 10, -45, {-0.6, 0.4}}}};
  for (auto& c : cases) {
    glm::mat4 expected = poseOf(c.p);
    glm::mat4 got = poseFromHomography(homographyFromPose(expected, picture, camera()), picture, camera());
    for (int col = 0; col < 4; ++col)
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[col][r], expected[col][r], 1e-3) << "tilt " << c.p.tiltDegrees;
  }
}

TEST(Pose, ViewPosePutsTheCardWhereItIsSeen) {
  // Card centre seen at pixel (u, v); the view is 10 units high over 480 pixels.
  const auto k = camera();
  Placement p{2.0, 0, 90, {0.4, 0.25}};
  glm::mat4 cam = poseOf(p);
  glm::mat4 view = viewPose(cam, k, 10);
  double u = k.cx + k.fx * 0.4 / 2.0, v = k.cy - k.fy * 0.25 / 2.0;
  EXPECT_NEAR(view[3][0], (u - k.cx) * 10 / 480, 1e-4);
  EXPECT_NEAR(view[3][1], -(v - k.cy) * 10 / 480, 1e-4);
  EXPECT_NEAR(view[3][2], 0, 1e-6);
  // Scale: the card's width on screen (fx / d pixels) in world units; the x axis turned by the roll.
  float scale = glm::length(glm::vec3(view[0]));
  EXPECT_NEAR(scale, k.fx / 2.0 * 10 / 480, 1e-3);
  EXPECT_NEAR(view[0][1] / scale, 1.0, 1e-4);
}

}  // namespace
}  // namespace ar::test
