/*
 * Counts how many feature matches agree on one rotation and one size change between card and
 * frame. Each match votes in a turn by scale histogram, the fullest cell gives the result, and on
 * request the matches near that cell's centre are handed back.
 */
#include "ar/turn_scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ar {
namespace {

// Cells of 30° and of half an octave; scale covers ratios from 1/16 to 16.
constexpr int kTurnCells = 12, kScaleCells = 16;

// Where a match lies in the histogram, in cells: turn, then scale.
cv::Point2f turnScale(const cv::KeyPoint& k, float angle, float size) {
  // A quarter turn at double size lands at (3, 10). The upper limits keep the truncated cell in
  // range, even if adding 360 rounds to 360 exactly.
  float turn = k.angle - angle;
  if (turn < 0) turn += 360.f;
  return {std::min(turn * kTurnCells / 360.f, float(kTurnCells) - 1e-3f),
          std::clamp(std::log2(k.size / size) * 2.f + kScaleCells / 2.f, 0.f, kScaleCells - 1e-3f)};
}

}  // namespace

int agreeingMatches(const std::vector<FeatureMatch>& matches, const std::vector<cv::KeyPoint>& frame, const TargetFeatures& card,
                    std::vector<FeatureMatch>* agreeing, cv::Point2f reach) {
  // Without an angle per point nothing can be compared, so every match counts as agreeing.
  if (card.angles.size() != card.points.size() || matches.empty()) {
    if (agreeing) *agreeing = matches;
    return int(matches.size());
  }
  std::array<std::uint16_t, kTurnCells * kScaleCells> histogram{};
  std::vector<cv::Point2f> at;
  at.reserve(matches.size());
  for (const FeatureMatch& m : matches) {
    cv::Point2f p = turnScale(frame[size_t(m.query)], card.angles[size_t(m.feature)], card.sizes[size_t(m.feature)]);
    at.push_back(p);
    int a0 = int(p.x), s0 = int(p.y);
    // Also votes for the nearer neighbour, so matches at 2.9 and 3.1 still meet in one cell. Turn
    // wraps: 0.2 votes for cells 0 and 11.
    int a1 = (p.x - float(a0) < 0.5f ? a0 + kTurnCells - 1 : a0 + 1) % kTurnCells;
    int s1 = std::clamp(p.y - float(s0) < 0.5f ? s0 - 1 : s0 + 1, 0, kScaleCells - 1);
    for (int a : {a0, a1}) {
      ++histogram[size_t(a * kScaleCells + s0)];
      // At the ends of the scale range the clamp makes s1 equal s0, which must not vote twice.
      if (s1 != s0) ++histogram[size_t(a * kScaleCells + s1)];
    }
  }
  auto best = std::max_element(histogram.begin(), histogram.end());
  if (agreeing) {
    agreeing->clear();
    const int cell = int(best - histogram.begin());
    const float turn = float(cell / kScaleCells) + 0.5f, scale = float(cell % kScaleCells) + 0.5f;
    for (size_t i = 0; i < matches.size(); ++i) {
      float da = std::abs(at[i].x - turn);
      // Shorter way round the circle: 11.9 is 0.6 from 0.5, not 11.4.
      da = std::min(da, float(kTurnCells) - da);
      if (da < reach.x && std::abs(at[i].y - scale) < reach.y) agreeing->push_back(matches[i]);
    }
  }
  return *best;
}

}  // namespace ar
