#pragma once
// What recognition reports for one card in one frame.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace ar {

struct Detection {
  int target = -1;          // index in the database
  std::string name;
  // Picture pixels (of the target's own picture file) → frame pixels.
  cv::Matx33d homography = cv::Matx33d::eye();
  // The card's outer corners in the frame: top left, top right, bottom
  // right, bottom left of the picture as printed.
  std::array<cv::Point2f, 4> corners{};
  int inliers = 0;          // features agreeing with the homography
  float score = 0;          // appearance correlation with the target
  float margin = 0;         // over the best other target
};

// Area in pixels of a card's outline in the frame, whichever way round it runs.
inline double quadArea(const std::array<cv::Point2f, 4>& q) {
  return std::abs(cv::contourArea(std::vector<cv::Point2f>(q.begin(), q.end())));
}

}  // namespace ar
