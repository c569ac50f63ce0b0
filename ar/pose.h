#pragma once
// Camera intrinsics and the card's pose.
//
// Card model: the card's centre is the origin, x points right and y up as
// the printed picture is seen, the card lies in the plane z = 0 and its
// front faces +z; one unit is the card's width (the height is the picture's
// aspect ratio, 1063/768 ≈ 1.384 for the printed cards).
//
// Camera space (the pose's space): the camera sits at the origin looking
// down −z, x right and y up on the screen, in the same units. A card held
// straight in front of the camera at distance d has the identity rotation
// and the position (0, 0, −d).
//
// Picture coordinates follow OpenCV: pixel centres at integers, so the
// picture's outer corners are (−0.5, −0.5) and (W − 0.5, H − 0.5).

#include <array>

#include <glm/mat4x4.hpp>
#include <opencv2/core.hpp>

namespace ar {

struct CameraIntrinsics {
  cv::Size frame{640, 480};
  double fx = 554.26, fy = 554.26, cx = 319.5, cy = 239.5;

  // Square pixels, principal point at the frame's centre, the given field of
  // view across the frame's width (degrees).
  static CameraIntrinsics fromFieldOfView(cv::Size frame, double horizontalDegrees);
  cv::Matx33d matrix() const { return {fx, 0, cx, 0, fy, cy, 0, 0, 1}; }
};

// Outer corners of a picture: top left, top right, bottom right, bottom left.
std::array<cv::Point2f, 4> pictureCorners(cv::Size picture);

// Card model (x right, y up, width 1) → picture pixels.
cv::Matx33d modelToPicture(cv::Size picture);

// The pose of a card seen through `pictureToFrame` (picture pixels → frame
// pixels). The rotation is orthonormalised; the scale is 1 (model units).
glm::mat4 poseFromHomography(const cv::Matx33d& pictureToFrame, cv::Size picture, const CameraIntrinsics& camera);

// The inverse: where a card at `pose` appears (picture pixels → frame pixels).
cv::Matx33d homographyFromPose(const glm::mat4& pose, cv::Size picture, const CameraIntrinsics& camera);

// The same pose for a scene that draws the camera picture full-screen
// through an orthographic camera, the picture's height spanning
// `viewHeight` world units centred on the world's origin: the position is
// where the card's centre is seen (z = 0), the rotation is the card's, and
// the uniform scale is the card's width on screen in world units. Content
// authored in card widths then lies on the card in the picture (scaled
// orthographic projection: exact at the centre, close elsewhere).
glm::mat4 viewPose(const glm::mat4& cameraPose, const CameraIntrinsics& camera, float viewHeight);

// Maps points through a homography.
cv::Point2f applyHomography(const cv::Matx33d& h, cv::Point2f p);

}  // namespace ar
