/*
 * Converts between a homography and a card's pose in both directions, and flattens a pose for an
 * orthographic view. Both directions use the chain card model → picture → frame and negate the y
 * and z rows between OpenCV's axes and the scene's, so a change to one must be mirrored in the
 * other.
 */
#include "ar/pose.h"

#include <algorithm>
#include <cmath>

namespace ar {

// The clamp keeps the tangent away from 0 and from infinity. A 640-pixel frame at 60° gives 320 /
// tan 30° ≈ 554.26, with the centre at 319.5.
CameraIntrinsics CameraIntrinsics::fromFieldOfView(cv::Size frame, double horizontalDegrees) {
  CameraIntrinsics k;
  k.frame = frame;
  double half = std::clamp(horizontalDegrees, 1.0, 179.0) * CV_PI / 360.0;
  k.fx = k.fy = 0.5 * frame.width / std::tan(half);
  k.cx = 0.5 * (frame.width - 1);
  k.cy = 0.5 * (frame.height - 1);
  return k;
}

std::array<cv::Point2f, 4> pictureCorners(cv::Size picture) {
  float w = float(picture.width) - 0.5f, h = float(picture.height) - 0.5f;
  return {cv::Point2f{-0.5f, -0.5f}, {w, -0.5f}, {w, h}, {-0.5f, h}};
}

// The picture's width must not be zero. For 768×1063 the card's centre lands on (383.5, 531), and
// Y is negated because picture rows run downwards.
cv::Matx33d modelToPicture(cv::Size picture) {
  double w = picture.width, aspect = double(picture.height) / picture.width;
  // u = (X + 0.5) W − 0.5, v = (aspect/2 − Y) W − 0.5
  return {w, 0, 0.5 * w - 0.5, 0, -w, 0.5 * aspect * w - 0.5, 0, 0, 1};
}

cv::Point2f applyHomography(const cv::Matx33d& h, cv::Point2f p) {
  cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1.0);
  return {float(q[0] / q[2]), float(q[1] / q[2])};
}

glm::mat4 poseFromHomography(const cv::Matx33d& pictureToFrame, cv::Size picture, const CameraIntrinsics& camera) {
  // Card points have z = 0, so what remains is the first two rotation columns and the position,
  // all times one unknown factor.
  cv::Matx33d m = camera.matrix().inv() * pictureToFrame * modelToPicture(picture);
  cv::Vec3d m1(m(0, 0), m(1, 0), m(2, 0)), m2(m(0, 1), m(1, 1), m(2, 1)), m3(m(0, 2), m(1, 2), m(2, 2));
  // Rotation columns have length 1, so the mean of the two lengths reveals the factor: 0.4 and 0.6
  // give 2.
  double lambda = 2.0 / (cv::norm(m1) + cv::norm(m2));
  if (m3[2] < 0) lambda = -lambda;  // the card is in front of the camera
  cv::Vec3d r1 = m1 * lambda, r2 = m2 * lambda, t = m3 * lambda;
  cv::Vec3d r3 = r1.cross(r2);
  cv::Matx33d r(r1[0], r2[0], r3[0], r1[1], r2[1], r3[1], r1[2], r2[2], r3[2]);
  // Nearest rotation: noise makes r1 and r2 slightly skewed and unequal.
  cv::SVD svd(cv::Mat(r), cv::SVD::FULL_UV);
  cv::Mat rm = svd.u * svd.vt;
  // Keeps the result a proper rotation and not a mirror image.
  if (cv::determinant(rm) < 0) rm = -rm;
  cv::Matx33d rr(rm);
  // OpenCV's camera looks down +z with y down; ours looks down −z with y up.
  glm::mat4 pose(1.0f);
  for (int row = 0; row < 3; ++row) {
    double flip = row == 0 ? 1.0 : -1.0;
    for (int col = 0; col < 3; ++col) pose[col][row] = float(flip * rr(row, col));
    pose[3][row] = float(flip * t[row]);
  }
  return pose;
}

// The third rotation column is left out because it multiplies z, which is 0 on the card.
cv::Matx33d homographyFromPose(const glm::mat4& pose, cv::Size picture, const CameraIntrinsics& camera) {
  cv::Matx33d rt;
  for (int row = 0; row < 3; ++row) {
    double flip = row == 0 ? 1.0 : -1.0;
    rt(row, 0) = flip * pose[0][row];
    rt(row, 1) = flip * pose[1][row];
    rt(row, 2) = flip * pose[3][row];
  }
  return camera.matrix() * rt * modelToPicture(picture).inv();
}

}  // namespace ar

namespace ar {

glm::mat4 viewPose(const glm::mat4& pose, const CameraIntrinsics& camera, float viewHeight) {
  // The lower bound keeps the divisions finite for a card at or behind the camera.
  double d = std::max(1e-6, -double(pose[3][2]));
  double s = double(viewHeight) / camera.frame.height;
  double x = s * camera.fx * pose[3][0] / d, y = s * camera.fy * pose[3][1] / d;
  // With fx 554.26, distance 2 and a view 10 units high over 480 rows, the card spans 277.13
  // pixels, or about 5.77 units.
  float scale = float(s * camera.fx / d);
  glm::mat4 out(1.0f);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col][row] = pose[col][row] * scale;
  out[3][0] = float(x);
  out[3][1] = float(y);
  out[3][2] = 0;
  return out;
}

}  // namespace ar
