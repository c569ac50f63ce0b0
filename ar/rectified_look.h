#pragma once
// A second, closer look at a card held steeply.
//
// Seen at 60° or more, a card's picture is squeezed across the tilt to a
// half or a third, and binary descriptors do not survive that: the few
// features that still match give a rough fit, off by tens of pixels at the
// card's near end. Under that rough fit the frame is warped back onto the
// card's plane, where the card looks as if seen straight on; features
// found there match the target's own at their places, and a fit on them,
// carried back to the frame, places the card much better. It costs a
// warp, one feature extraction and a fit, only when a steep fit is there.

#include <opencv2/core.hpp>

#include "ar/target_database.h"

namespace ar {

struct RectifiedLookParams {
  // Features asked of the warped picture of the card, and its largest
  // size, a share of the canonical picture's sides.
  int features = 500;
  float maxScale = 1.f;
  int fastThreshold = 12;
  // Canonical pixels around the place the rough fit gives a feature where
  // its match is looked for, and how much nearer (Hamming) than any other
  // place's it must be; then, under the fit those matches give, how close
  // it must lie. The farthest descriptor (Hamming) either way.
  float searchRadius = 64;
  float ratio = 0.9f;
  float closeRadius = 8;
  int maxDistance = 64;
  // The fit on those matches: its tolerance (canonical pixels), the fewest
  // inliers, and the least share of the card their hull must cover.
  double ransacPixels = 3.0;
  int robustMethod = 32;  // cv::USAC_DEFAULT: stops early once the card's many matches agree
  int iterations = 500;
  int minInliers = 15;
  double minSpread = 0.1;
};

// How squeezed a card looks at its centre under `canonicalToFrame`: the
// ratio of the least to the most a canonical step is stretched there
// (1: seen straight on; the cosine of the tilt, near enough).
double squeezeAtCentre(const cv::Matx33d& canonicalToFrame, cv::Size canonical);

struct RectifiedFit {
  bool ok = false;
  int matches = 0;
  int inliers = 0;
  cv::Matx33d canonicalToFrame;
};

// `grey`: the frame; `canonicalToFrame`: the rough fit of `model`'s card.
// A fit from the features of the warped card, or not ok when too few of
// them match.
RectifiedFit fitRectified(const cv::Mat& grey, const TargetModel& model, const cv::Matx33d& canonicalToFrame,
                          const RectifiedLookParams& params = {});

}  // namespace ar
