#pragma once
// Whether matches between a card's features and a frame's agree on how the
// card is turned and scaled in the frame.
//
// Each ORB feature has an orientation and a size. The matches of a card
// really in the frame share, give or take what perspective spreads, one
// turn (frame orientation − card orientation) and one scale (frame size ÷
// card size); chance matches scatter over every turn and scale. A coarse
// histogram of the two tells in a few microseconds whether a robust fit,
// which costs a millisecond when it fails, can find enough inliers.

#include <vector>

#include <opencv2/core.hpp>

#include "ar/extraction.h"

namespace ar {

// Frame feature `query` matched to the card's feature `feature`; `nearest`:
// the card holds the query's nearest feature.
struct FeatureMatch {
  int query;
  int feature;
  bool nearest;
};

// The most of `matches` that agree on one turn (in cells of 30°) and scale
// (in half octaves): each match counts in its cell and in the nearest one on
// each axis, so one card's matches lying across a cell border still add up.
// All of them when `card` has no orientations. `agreeing`, when given, gets
// the matches within `reach` cells (turn, scale) of the fullest cell's centre.
int agreeingMatches(const std::vector<FeatureMatch>& matches, const std::vector<cv::KeyPoint>& frame, const TargetFeatures& card,
                    std::vector<FeatureMatch>* agreeing = nullptr, cv::Point2f reach = {1.f, 1.f});

}  // namespace ar
