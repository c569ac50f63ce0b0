#include "ar/appearance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "ar/synthetic_view.h"

namespace ar {
namespace {

// Zero mean, unit norm; empty when the pixels are nearly flat.
std::vector<float> normalised(const cv::Mat& patch, float minStd) {
  std::vector<float> v;
  v.reserve(size_t(patch.total()));
  for (int y = 0; y < patch.rows; ++y) {
    const float* p = patch.ptr<float>(y);
    v.insert(v.end(), p, p + patch.cols);
  }
  double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
  double ss = 0;
  for (auto& x : v) {
    x = float(x - mean);
    ss += double(x) * x;
  }
  double sd = std::sqrt(ss / double(v.size()));
  if (sd < minStd) return {};
  float inv = float(1.0 / std::sqrt(ss));
  for (auto& x : v) x *= inv;
  return v;
}

float dot(const std::vector<float>& a, const std::vector<float>& b) {
  float s = 0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

float trimmedMean(std::vector<float>& v, float trim) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t drop = size_t(float(v.size()) * trim);
  double s = 0;
  for (size_t i = drop; i < v.size(); ++i) s += v[i];
  return float(s / double(v.size() - drop));
}

// Mean of the middle values: `trim` of them dropped at each end.
float centralMean(std::vector<float>& v, float trim) {
  std::sort(v.begin(), v.end());
  size_t drop = size_t(float(v.size()) * trim);
  if (2 * drop >= v.size()) drop = (v.size() - 1) / 2;
  double s = 0;
  for (size_t i = drop; i < v.size() - drop; ++i) s += v[i];
  return float(s / double(v.size() - 2 * drop));
}

constexpr float kFlat = 5.0f;  // grey levels: below this a cell carries no pattern
constexpr double kSoften = 0.8;  // thumbnail pixels

}  // namespace

std::vector<cv::Mat> greyPyramid(const cv::Mat& grey, int levels) {
  std::vector<cv::Mat> out{grey};
  for (int i = 1; i < levels && out.back().cols >= 32 && out.back().rows >= 32; ++i) {
    cv::Mat down;
    cv::pyrDown(out.back(), down);
    out.push_back(down);
  }
  return out;
}

namespace {

// Chromaticity of each cell relative to the picture's own average colour:
// blind to brightness, and to the tint a camera's white balance adds.
std::vector<cv::Vec2f> cellChroma(const cv::Mat& bgrThumb, const std::vector<cv::Rect>& rects, const cv::Mat& mask = {}) {
  cv::Scalar avg = cv::mean(bgrThumb, mask);
  std::vector<cv::Vec2f> out;
  for (auto& r : rects) {
    cv::Scalar m = cv::mean(bgrThumb(r));
    double b = m[0] / std::max(1.0, avg[0]), g = m[1] / std::max(1.0, avg[1]), rr = m[2] / std::max(1.0, avg[2]);
    double sum = std::max(1e-6, b + g + rr);
    out.push_back({float(300 * (rr / sum - 1.0 / 3)), float(300 * (g / sum - 1.0 / 3))});
  }
  return out;
}

}  // namespace

void AppearanceModel::build(const std::vector<cv::Mat>& canonical, const std::vector<cv::Mat>& colour, AppearanceParams params) {
  params_ = params;
  cellsByTarget_.clear();
  cells_.clear();
  if (canonical.empty()) return;
  thumb_ = cv::Size(params.thumbWidth, int(std::lround(params.thumbWidth * double(canonical[0].rows) / canonical[0].cols)));
  std::vector<cv::Mat> thumbs;
  for (auto& c : canonical) {
    cv::Mat t;
    cv::resize(c, t, thumb_, 0, 0, cv::INTER_AREA);
    thumbs.push_back(t);
  }
  // Both sides are compared slightly blurred, so a soft camera picture
  // still correlates with the sharp print.
  std::vector<cv::Mat> asBgr;
  for (auto& t : thumbs) {
    cv::Mat b;
    cv::cvtColor(t, b, cv::COLOR_GRAY2BGR);
    asBgr.push_back(b);
  }
  cv::Mat shared = sharedDesignMask(asBgr, 28);
  cv::bitwise_not(shared, distinct_);
  const bool series = canonical.size() > 1 && cv::countNonZero(shared) > 0;
  for (int y = 0; y + params.cell <= thumb_.height; y += params.cell)
    for (int x = 0; x + params.cell <= thumb_.width; x += params.cell) {
      Cell c;
      c.rect = cv::Rect(x, y, params.cell, params.cell);
      c.distinct = !series || cv::countNonZero(distinct_(c.rect)) * 2 >= c.rect.area();
      cells_.push_back(c);
    }
  for (auto& t : thumbs) {
    cv::Mat f;
    t.convertTo(f, CV_32F);
    cv::GaussianBlur(f, f, {0, 0}, kSoften);
    std::vector<std::vector<float>> cells;
    for (auto& c : cells_) cells.push_back(normalised(f(c.rect), kFlat));
    cellsByTarget_.push_back(std::move(cells));
  }
  const size_t n = cellsByTarget_.size();
  chroma_.clear();
  if (colour.size() == canonical.size()) {
    std::vector<cv::Rect> rects;
    for (auto& cell : cells_) rects.push_back(cell.rect);
    for (auto& c : colour) {
      cv::Mat t;
      cv::resize(c, t, thumb_, 0, 0, cv::INTER_AREA);
      chroma_.push_back(cellChroma(t, rects));
    }
  }
  differ_.assign(n * n, {});
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) {
      auto& d = differ_[a * n + b];
      d.assign(cells_.size(), 0);
      if (a == b) continue;
      for (size_t c = 0; c < cells_.size(); ++c) {
        const auto &pa = cellsByTarget_[a][c], &pb = cellsByTarget_[b][c];
        // Only patterns against patterns: a flat cell's contrast says little
        // once noise and compression are added.
        d[c] = !pa.empty() && !pb.empty() && dot(pa, pb) < 0.5f;
      }
    }
}

AppearanceVerdict AppearanceModel::verify(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame,
                                          int target, cv::Size canonicalSize, const cv::Mat& colourFrame,
                                          const std::vector<std::array<cv::Point2f, 4>>& covered) const {
  AppearanceVerdict v;
  if (target < 0 || target >= targetCount() || pyramid.empty()) return v;
  // Pick the pyramid level where the card is about the thumbnail's size, so
  // the warp below samples without aliasing.
  double sx = double(thumb_.width) / canonicalSize.width, sy = double(thumb_.height) / canonicalSize.height;
  cv::Matx33d thumbToCanonical(1 / sx, 0, 0.5 / sx - 0.5, 0, 1 / sy, 0.5 / sy - 0.5, 0, 0, 1);
  cv::Matx33d thumbToFrame = canonicalToFrame * thumbToCanonical;
  std::vector<cv::Point2f> probe = {{0, 0}, {float(thumb_.width), 0}, {float(thumb_.width), float(thumb_.height)}, {0, float(thumb_.height)}}, seen;
  cv::perspectiveTransform(probe, seen, cv::Matx33f(thumbToFrame));
  double scale = std::sqrt(std::abs(cv::contourArea(seen)) / thumb_.area());
  int level = 0;
  while (level + 1 < int(pyramid.size()) && scale / double(1 << (level + 1)) >= 1.0) ++level;
  double d = 1.0 / (1 << level);
  cv::Matx33d toLevel(d, 0, 0.5 * d - 0.5, 0, d, 0.5 * d - 0.5, 0, 0, 1);
  cv::Matx33d map = toLevel * thumbToFrame;
  const cv::Mat& src = pyramid[size_t(level)];
  cv::Mat warped, valid;
  cv::warpPerspective(src, warped, map, thumb_, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  cv::Mat ones(src.size(), CV_8U, cv::Scalar(255));
  for (auto& q : covered) {
    std::vector<cv::Point> poly;
    for (auto& p : q) poly.emplace_back(cvRound(p.x * d + 0.5 * d - 0.5), cvRound(p.y * d + 0.5 * d - 0.5));
    cv::fillConvexPoly(ones, poly, cv::Scalar(0));
  }
  cv::warpPerspective(ones, valid, map, thumb_, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  cv::Mat wf;
  warped.convertTo(wf, CV_32F);
  cv::GaussianBlur(wf, wf, {0, 0}, kSoften);
  cv::erode(valid, valid, cv::Mat());  // the blur reached past the frame's edge
  std::vector<cv::Vec2f> seenChroma;
  if (params_.useColour && !chroma_.empty() && !colourFrame.empty() && colourFrame.type() == CV_8UC3) {
    cv::Mat colourThumb;
    cv::warpPerspective(colourFrame, colourThumb, thumbToFrame, thumb_, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    std::vector<cv::Rect> rects;
    for (auto& cell : cells_) rects.push_back(cell.rect);
    seenChroma = cellChroma(colourThumb, rects, valid);
  }

  const int n = targetCount();
  // Correlation of every usable cell with every target (NaN: cell unusable).
  std::vector<std::vector<float>> ncc(static_cast<size_t>(n), std::vector<float>(cells_.size(), std::nanf("")));
  std::vector<float> sharedScores;
  std::vector<std::vector<float>> distinctScores(static_cast<size_t>(n));
  for (size_t c = 0; c < cells_.size(); ++c) {
    const Cell& cell = cells_[c];
    if (cv::countNonZero(valid(cell.rect)) < cell.rect.area()) continue;
    std::vector<float> obs = normalised(wf(cell.rect), kFlat);
    if (!cell.distinct) {
      const auto& ref = cellsByTarget_[size_t(target)][c];
      if (!ref.empty()) sharedScores.push_back(obs.empty() ? 0.f : dot(obs, ref));
    }
    for (int t = 0; t < n; ++t) {
      const auto& ref = cellsByTarget_[size_t(t)][c];
      // Only a target's patterned cells speak for it: in its flat areas
      // (skin, a plain shirt) the frame shows nothing but noise.
      if (ref.empty()) continue;
      float s = obs.empty() ? 0.f : dot(obs, ref);
      ncc[size_t(t)][c] = s;
      if (cell.distinct) distinctScores[size_t(t)].push_back(s);
    }
  }
  v.cells = int(distinctScores[size_t(target)].size());
  if (v.cells < 8) return v;  // too little of the card's own pattern in view to decide
  for (int t = 0; t < n; ++t) {
    float s = trimmedMean(distinctScores[size_t(t)], params_.trim);
    if (t == target)
      v.self = s;
    else if (s > v.bestOther) {
      v.bestOther = s;
      v.bestOtherTarget = t;
    }
  }
  if (!sharedScores.empty()) v.shared = trimmedMean(sharedScores, params_.trim);
  // Against each other target, where the two pictures differ; when too few
  // of those cells are usable, by the whole distinctive area instead.
  v.looksLikeSeries = v.self >= params_.minSelf && (sharedScores.size() < 8 || v.shared >= params_.minShared);
  v.margin = n > 1 ? 2.f : 1.f;
  bool allDecided = true;
  // Every target it cannot be told from is listed only when that list can
  // still help (the frame looks like the card); else the first one ends it.
  for (int b = 0; b < n && (allDecided || v.looksLikeSeries); ++b) {
    if (b == target) continue;
    bool decided = true;
    const auto& differ = differ_[size_t(target) * size_t(n) + size_t(b)];
    std::vector<float> leads;
    for (size_t c = 0; c < cells_.size(); ++c) {
      float sa = ncc[size_t(target)][c], sb = ncc[size_t(b)][c];
      if (!differ[c] || std::isnan(sa) || std::isnan(sb) || std::max(sa, sb) < 0.3f) continue;
      leads.push_back(sa - sb);
    }
    if (int(leads.size()) >= params_.minTellingCells) {
      float lead = centralMean(leads, params_.leadTrim);
      if (lead < v.margin) v.marginAgainst = b;
      v.margin = std::min(v.margin, lead);
      decided = lead >= params_.minMargin;
    } else {
      float overall = v.self - trimmedMean(distinctScores[size_t(b)], params_.trim);
      decided = overall >= params_.minOverallMargin;
      if (overall < v.margin) v.marginAgainst = b;
      v.margin = std::min(v.margin, overall);
    }
    if (decided && !seenChroma.empty()) {
      // Colour, where the two targets' colours differ: which one the frame is nearer.
      int votes = 0, cells = 0;
      for (size_t c = 0; c < cells_.size(); ++c) {
        if (cv::countNonZero(valid(cells_[c].rect)) < cells_[c].rect.area()) continue;
        const cv::Vec2f ca = chroma_[size_t(target)][c], cb = chroma_[size_t(b)][c], seen = seenChroma[c];
        if (cv::norm(ca - cb) < params_.chromaApart) continue;
        double da = cv::norm(seen - ca), db = cv::norm(seen - cb);
        ++cells;
        votes += da < db ? 1 : -1;
      }
      if (cells >= params_.minColourCells) {
        float lead = float(votes) / float(cells);
        if (lead < v.colourLead) {
          v.colourLead = lead;
          v.colourAgainst = b;
        }
        if (lead < params_.minColourLead) decided = false;
      }
    }
    if (!decided) {
      allDecided = false;
      v.undecided.push_back(b);
    }
  }
  v.accepted = allDecided && v.looksLikeSeries;
  return v;
}

}  // namespace ar
