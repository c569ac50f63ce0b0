#pragma once
// Sub-pixel refinement of a card's homography: the target's picture is drawn
// through the current estimate, brightness-matched to the frame, and its
// corners are followed into the frame with pyramidal Lucas–Kanade; a robust
// refit on those correspondences moves the estimate onto the card. Cheaper
// than a dense photometric fit and just as precise on printed corners.

#include <vector>

#include <opencv2/core.hpp>

#include "ar/target_database.h"

namespace ar {

struct AlignmentResult {
  bool ok = false;
  int points = 0;    // followed
  int inliers = 0;
  double shift = 0;  // largest corner movement, frame pixels
};

// `canonicalToFrame` is refined in place when the alignment succeeds.
// `maxPoints`: at most this many of the target's track points are followed
// (spread over all of them).
AlignmentResult alignToFrame(const cv::Mat& frameGrey, const TargetModel& target, cv::Matx33d& canonicalToFrame, int iterations = 2,
                             int maxPoints = 1 << 30);

// The same on level `level` of the frame's grey pyramid (level 0 the
// frame, each next one half the size, as pyrDown makes it).
// `canonicalToFrame` stays in the frame's own pixels; the result's `shift` too.
AlignmentResult alignToFrameAt(const std::vector<cv::Mat>& framePyramid, int level, const TargetModel& target,
                               cv::Matx33d& canonicalToFrame, int iterations = 2, int maxPoints = 1 << 30);

// At the frame's own size, then, while it fails, on up to `coarserLevels`
// coarser levels with `coarseIterations` steps: a long smear or a strong
// defocus leaves the card's corners too soft to follow at the frame's
// size, and is half or a quarter as long there.
AlignmentResult alignOnPyramid(const std::vector<cv::Mat>& framePyramid, const TargetModel& target, cv::Matx33d& canonicalToFrame,
                               int iterations, int maxPoints, int coarserLevels, int coarseIterations);

// The canonical corners of a target seen through `canonicalToFrame`.
std::array<cv::Point2f, 4> projectCorners(const cv::Matx33d& canonicalToFrame, cv::Size canonical);

// A quad a card can make on screen: convex, not tiny, not too skewed.
bool plausibleQuad(const std::array<cv::Point2f, 4>& quad, cv::Size frame, double minArea = 900);

}  // namespace ar
