#pragma once
// Sub-pixel refinement of a card's homography: the target's picture is drawn
// through the current estimate, brightness-matched to the frame, and its
// corners are followed into the frame with pyramidal Lucas–Kanade; a robust
// refit on those correspondences moves the estimate onto the card. Cheaper
// than a dense photometric fit and just as precise on printed corners.

#include <functional>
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
// (spread over all of them). `smear` (frame pixels, end to end): the
// camera's motion smear, given to the drawn picture too, so that the
// corners followed look alike on both sides.
AlignmentResult alignToFrame(const cv::Mat& frameGrey, const TargetModel& target, cv::Matx33d& canonicalToFrame, int iterations = 2,
                             int maxPoints = 1 << 30, cv::Point2f smear = {});

// The same on level `level` of the frame's grey pyramid (level 0 the
// frame, each next one half the size, as pyrDown makes it).
// `canonicalToFrame` stays in the frame's own pixels; the result's `shift`
// and `smear` too.
AlignmentResult alignToFrameAt(const std::vector<cv::Mat>& framePyramid, int level, const TargetModel& target,
                               cv::Matx33d& canonicalToFrame, int iterations = 2, int maxPoints = 1 << 30, cv::Point2f smear = {});

// At the frame's own size, then, while it fails, on up to `coarserLevels`
// coarser levels with `coarseIterations` steps: a long smear or a strong
// defocus leaves the card's corners too soft to follow at the frame's
// size, and is half or a quarter as long there.
AlignmentResult alignOnPyramid(const std::vector<cv::Mat>& framePyramid, const TargetModel& target, cv::Matx33d& canonicalToFrame,
                               int iterations, int maxPoints, int coarserLevels, int coarseIterations);

// Under a smear (`smear`, frame pixels), from the coarsest of
// `coarserLevels` to the frame's size, each level starting where the
// coarser one ended, the card's picture smeared alike: the features' fit
// of a smeared card is often off by more than the alignment reaches at the
// frame's size, and a lock found there may be a wrong one along the smear.
// On the coarser levels the whole card is first made to agree with the
// frame (its shapes still line up where its corners are smeared away),
// then its corners are followed. `smearAt` (optional) measures the smear
// again at a pose; ok when any step succeeded.
AlignmentResult alignThroughSmear(const std::vector<cv::Mat>& framePyramid, const TargetModel& target, cv::Matx33d& canonicalToFrame,
                                  int iterations, int maxPoints, int coarserLevels, int coarseIterations, cv::Point2f smear,
                                  const std::function<cv::Point2f(const cv::Matx33d&)>& smearAt = {});

// The canonical corners of a target seen through `canonicalToFrame`.
std::array<cv::Point2f, 4> projectCorners(const cv::Matx33d& canonicalToFrame, cv::Size canonical);

// A quad a card can make on screen: convex, not tiny, not too skewed.
bool plausibleQuad(const std::array<cv::Point2f, 4>& quad, cv::Size frame, double minArea = 900);

// How much of the card a robust fit's agreeing features cover: the area of
// the hull of the card points `points` whose `inliers` entry is set. A fit
// held by one spot of the card is not a fit of the card.
double inlierSpread(const std::vector<cv::Point2f>& points, const std::vector<uchar>& inliers);

}  // namespace ar
