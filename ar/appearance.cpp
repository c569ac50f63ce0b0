#include "ar/appearance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "ar/motion_smear.h"
#include "ar/pose.h"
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

float dot(const float* a, const float* b, size_t n) {
  float s = 0;
  for (size_t i = 0; i < n; ++i) s += a[i] * b[i];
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
  targets_ = 0;
  cells_.clear();
  patterns_.clear();
  patterned_.clear();
  coarse_.clear();
  coarseCells_.clear();
  basis_.release();
  thumbs_.clear();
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
  targets_ = int(thumbs.size());
  cellArea_ = params.cell * params.cell;
  const size_t cellCount = cells_.size();
  patterns_.assign(size_t(targets_) * cellCount * size_t(cellArea_), 0.f);
  patterned_.assign(size_t(targets_) * cellCount, 0);
  for (size_t t = 0; t < thumbs.size(); ++t) {
    cv::Mat f, soft;
    thumbs[t].convertTo(f, CV_32F);
    thumbs_.push_back(f);
    cv::GaussianBlur(f, soft, {0, 0}, kSoften);
    cellPatterns(soft, int(t), patterns_.data(), patterned_.data());
  }
  buildLikeness();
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
}

void AppearanceModel::cellPatterns(const cv::Mat& soft, int target, float* out, std::uint8_t* flags) const {
  const size_t cellCount = cells_.size(), area = size_t(cellArea_);
  for (size_t c = 0; c < cellCount; ++c) {
    const size_t at = size_t(target) * cellCount + c;
    std::vector<float> p = normalised(soft(cells_[c].rect), kFlat);
    flags[at] = p.empty() ? 0 : 1;
    if (p.empty())
      std::fill(out + at * area, out + (at + 1) * area, 0.f);
    else
      std::copy(p.begin(), p.end(), out + at * area);
  }
}

AppearanceModel::Look AppearanceModel::look(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame,
                                            cv::Size canonicalSize, const std::vector<std::array<cv::Point2f, 4>>& covered) const {
  Look out;
  // Pick the pyramid level where the card is about the thumbnail's size, so
  // the warp below samples without aliasing.
  double sx = double(thumb_.width) / canonicalSize.width, sy = double(thumb_.height) / canonicalSize.height;
  cv::Matx33d thumbToCanonical(1 / sx, 0, 0.5 / sx - 0.5, 0, 1 / sy, 0.5 / sy - 0.5, 0, 0, 1);
  out.thumbToFrame = canonicalToFrame * thumbToCanonical;
  std::vector<cv::Point2f> probe = {{0, 0}, {float(thumb_.width), 0}, {float(thumb_.width), float(thumb_.height)}, {0, float(thumb_.height)}}, seen;
  cv::perspectiveTransform(probe, seen, cv::Matx33f(out.thumbToFrame));
  double scale = std::sqrt(std::abs(cv::contourArea(seen)) / thumb_.area());
  int level = 0;
  while (level + 1 < int(pyramid.size()) && scale / double(1 << (level + 1)) >= 1.0) ++level;
  double d = 1.0 / (1 << level);
  cv::Matx33d toLevel(d, 0, 0.5 * d - 0.5, 0, d, 0.5 * d - 0.5, 0, 0, 1);
  cv::Matx33d map = toLevel * out.thumbToFrame;
  const cv::Mat& src = pyramid[size_t(level)];
  cv::Mat warped;
  cv::warpPerspective(src, warped, map, thumb_, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  warped.convertTo(out.warped, CV_32F);
  cv::Mat ones(src.size(), CV_8U, cv::Scalar(255));
  for (auto& q : covered) {
    std::vector<cv::Point> poly;
    for (auto& p : q) poly.emplace_back(cvRound(p.x * d + 0.5 * d - 0.5), cvRound(p.y * d + 0.5 * d - 0.5));
    cv::fillConvexPoly(ones, poly, cv::Scalar(0));
  }
  cv::warpPerspective(ones, out.valid, map, thumb_, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  cv::erode(out.valid, out.valid, cv::Mat());  // the softening reaches past the frame's edge
  return out;
}

double AppearanceModel::smearedLikeness(const std::vector<cv::Rect>& rects, const std::vector<std::vector<float>>& observed, int target,
                                        cv::Point2f smear) const {
  cv::Mat ref = smeared(thumbs_[size_t(target)], smear);
  cv::GaussianBlur(ref, ref, {0, 0}, kSoften);
  double sum = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    std::vector<float> p = normalised(ref(rects[i]), kFlat);
    if (!p.empty()) sum += dot(observed[i].data(), p.data(), size_t(cellArea_));
  }
  return rects.empty() ? 0 : sum / double(rects.size());
}

void AppearanceModel::patternedCells(const Look& seen, const cv::Mat& soft, std::vector<cv::Rect>& rects,
                                     std::vector<std::vector<float>>& observed) const {
  for (auto& cell : cells_) {
    if (cv::countNonZero(seen.valid(cell.rect)) < cell.rect.area()) continue;
    std::vector<float> obs = normalised(soft(cell.rect), kFlat);
    if (obs.empty()) continue;
    rects.push_back(cell.rect);
    observed.push_back(std::move(obs));
  }
}

double AppearanceModel::likenessUnderSmear(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame, int target,
                                           cv::Size canonicalSize, cv::Point2f smear) const {
  if (target < 0 || target >= targetCount() || pyramid.empty()) return -1;
  const Look seen = look(pyramid, canonicalToFrame, canonicalSize, {});
  cv::Mat soft;
  cv::GaussianBlur(seen.warped, soft, {0, 0}, kSoften);
  std::vector<cv::Rect> rects;
  std::vector<std::vector<float>> observed;
  patternedCells(seen, soft, rects, observed);
  const cv::Point2f centre(0.5f * float(thumb_.width), 0.5f * float(thumb_.height));
  const cv::Point2f inThumb = mapSmear(seen.thumbToFrame.inv(), applyHomography(seen.thumbToFrame, centre), smear);
  return smearedLikeness(rects, observed, target, inThumb);
}

cv::Point2f AppearanceModel::fitSmear(const Look& seen, const cv::Mat& soft, int target, bool quick) const {
  if (!params_.undoSmear) return {};
  const SmearDirection direction = smearDirection(seen.warped, seen.valid);
  if (quick && direction.evenness >= params_.smearEvenness) return {};
  // The frame's patterned cells in view, against which each smear is tried.
  std::vector<cv::Rect> rects;
  std::vector<std::vector<float>> observed;
  patternedCells(seen, soft, rects, observed);
  if (rects.size() < 8) return {};
  auto fit = [&](float radians, float length) {
    return smearedLikeness(rects, observed, target, {length * std::cos(radians), length * std::sin(radians)});
  };
  const double sharp = fit(0, 0);
  double best = sharp;
  float length = 0, radians = direction.radians;
  // A short smear along the frame's weaker direction, then across three
  // others (the frame's own drawing can hide the smear's direction): none
  // fits better than the sharp picture, the frame is not smeared.
  constexpr float kProbe = 6.f;
  for (float turn : {0.f, 0.785f, 1.571f, 2.356f})
    if (double s = fit(direction.radians + turn, kProbe); s > best) best = s, radians = direction.radians + turn, length = kProbe;
  if (length == 0) return {};
  // The length along that direction, then the direction, then the length again, finer.
  for (float l : {3.f, 9.f, 12.f, 15.f, 18.f, 22.f})
    if (double s = fit(radians, l); s > best) best = s, length = l;
  const float around = radians;
  for (float turn : {-0.35f, -0.17f, 0.17f, 0.35f})
    if (double s = fit(around + turn, length); s > best) best = s, radians = around + turn;
  const float near = length;
  for (float step : {-1.5f, 1.5f})
    if (double s = fit(radians, near + step); s > best) best = s, length = near + step;
  if (best < sharp + params_.smearGain) return {};
  return {length * std::cos(radians), length * std::sin(radians)};
}

cv::Point2f AppearanceModel::smearAt(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame, int target,
                                     cv::Size canonicalSize, bool quick) const {
  if (target < 0 || target >= targetCount() || pyramid.empty()) return {};
  const Look seen = look(pyramid, canonicalToFrame, canonicalSize, {});
  cv::Mat soft;
  cv::GaussianBlur(seen.warped, soft, {0, 0}, kSoften);
  const cv::Point2f inThumb = fitSmear(seen, soft, target, quick);
  if (inThumb == cv::Point2f()) return {};
  return mapSmear(seen.thumbToFrame, {0.5f * float(thumb_.width), 0.5f * float(thumb_.height)}, inThumb);
}

AppearanceVerdict AppearanceModel::verify(const std::vector<cv::Mat>& pyramid, const cv::Matx33d& canonicalToFrame,
                                          int target, cv::Size canonicalSize, const cv::Mat& colourFrame,
                                          const std::vector<std::array<cv::Point2f, 4>>& covered) const {
  if (target < 0 || target >= targetCount() || pyramid.empty()) return {};
  const Look seen = look(pyramid, canonicalToFrame, canonicalSize, covered);
  const cv::Mat& valid = seen.valid;
  const cv::Matx33d& thumbToFrame = seen.thumbToFrame;
  cv::Mat wf;
  cv::GaussianBlur(seen.warped, wf, {0, 0}, kSoften);
  std::vector<cv::Vec2f> seenChroma;
  if (params_.useColour && !chroma_.empty() && !colourFrame.empty() && colourFrame.type() == CV_8UC3) {
    cv::Mat colourThumb;
    cv::warpPerspective(colourFrame, colourThumb, thumbToFrame, thumb_, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    std::vector<cv::Rect> rects;
    for (auto& cell : cells_) rects.push_back(cell.rect);
    seenChroma = cellChroma(colourThumb, rects, valid);
  }
  // The pictures as they are first; a frame that fails that way and shows
  // a smear is compared again under that smear (a sharp frame that passes
  // costs nothing more).
  AppearanceVerdict v = compare(seen, wf, seenChroma, target, {});
  if (v.accepted) return v;
  const cv::Point2f smear = fitSmear(seen, wf, target, false);
  return smear == cv::Point2f() ? v : compare(seen, wf, seenChroma, target, smear);
}

AppearanceVerdict AppearanceModel::compare(const Look& seen, const cv::Mat& wf, const std::vector<cv::Vec2f>& seenChroma, int target,
                                           cv::Point2f smear) const {
  AppearanceVerdict v;
  const cv::Mat& valid = seen.valid;
  const int n = targetCount();
  const size_t cellCount = cells_.size(), area = size_t(cellArea_);
  const int likeness = basis_.rows;
  // The frame's usable cells: their pattern (empty: flat), and on the
  // distinctive ones their coarse likeness components.
  std::vector<std::vector<float>> observed(cellCount);
  std::vector<std::uint8_t> usable(cellCount, 0);
  std::vector<float> coarseSeen(cellCount * size_t(likeness), 0.f);
  std::vector<std::uint64_t> seenCells(size_t(maskWords_), 0);
  for (size_t c = 0; c < cellCount; ++c) {
    const Cell& cell = cells_[c];
    if (cv::countNonZero(valid(cell.rect)) < cell.rect.area()) continue;
    usable[c] = 1;
    observed[c] = normalised(wf(cell.rect), kFlat);
    const std::vector<float>& obs = observed[c];
    if (!cell.distinct) continue;
    seenCells[c / 64] |= std::uint64_t(1) << (c % 64);
    if (!obs.empty())
      for (int k = 0; k < likeness; ++k) coarseSeen[c * size_t(likeness) + size_t(k)] = dot(basis_.ptr<float>(k), obs.data(), area);
  }
  // The targets' patterns as compared: their own, or under the frame's
  // smear, made for each target when it is first compared.
  const float* patterns = patterns_.data();
  const std::uint8_t* flags = patterned_.data();
  std::vector<float> smearedPatterns;
  std::vector<std::uint8_t> smearedFlags;
  auto compareUnderSmear = [&](int t) {
    if (smearedPatterns.empty()) return;
    cv::Mat soft = smeared(thumbs_[size_t(t)], smear);
    cv::GaussianBlur(soft, soft, {0, 0}, kSoften);
    cellPatterns(soft, t, smearedPatterns.data(), smearedFlags.data());
  };
  if (smear != cv::Point2f()) {
    v.smear = float(std::hypot(smear.x, smear.y));
    smearedPatterns.assign(patterns_.size(), 0.f);
    smearedFlags.assign(patterned_.size(), 0);
    patterns = smearedPatterns.data();
    flags = smearedFlags.data();
    compareUnderSmear(target);
  }
  auto pattern = [&](int t, size_t c) { return patterns + (size_t(t) * cellCount + c) * area; };
  auto patterned = [&](int t, size_t c) { return flags[size_t(t) * cellCount + c] != 0; };
  // Where two targets' patterns differ (a flat cell differs from nothing):
  // only patterns against patterns, as a flat cell's contrast says little
  // once noise and compression are added.
  auto differ = [&](int a, int b, size_t c) { return patterned(a, c) && patterned(b, c) && dot(pattern(a, c), pattern(b, c), area) < 0.5f; };
  std::vector<float> sharedScores;
  for (size_t c = 0; c < cellCount; ++c)
    if (usable[c] && !cells_[c].distinct && patterned(target, c))
      sharedScores.push_back(observed[c].empty() ? 0.f : dot(observed[c].data(), pattern(target, c), area));
  // Correlation of every usable cell with a target (NaN: cell unusable).
  // Only a target's patterned cells speak for it: in its flat areas (skin,
  // a plain shirt) the frame shows nothing but noise.
  auto correlate = [&](int t, std::vector<float>& ncc, std::vector<float>& distinctScores) {
    ncc.assign(cellCount, std::nanf(""));
    for (size_t c = 0; c < cellCount; ++c) {
      if (!usable[c] || !patterned(t, c)) continue;
      float s = observed[c].empty() ? 0.f : dot(observed[c].data(), pattern(t, c), area);
      ncc[c] = s;
      if (cells_[c].distinct) distinctScores.push_back(s);
    }
  };
  std::vector<float> ownNcc, ownDistinct;
  correlate(target, ownNcc, ownDistinct);
  v.cells = int(ownDistinct.size());
  if (v.cells < 8) return v;  // too little of the card's own pattern in view to decide
  const std::vector<int> others = nearestOthers(target, coarseSeen, seenCells);
  for (int t : others) compareUnderSmear(t);
  std::vector<std::vector<float>> otherNcc(others.size()), otherDistinct(others.size());
  v.self = trimmedMean(ownDistinct, params_.trim);
  for (size_t i = 0; i < others.size(); ++i) {
    correlate(others[i], otherNcc[i], otherDistinct[i]);
    float s = trimmedMean(otherDistinct[i], params_.trim);
    if (s > v.bestOther) {
      v.bestOther = s;
      v.bestOtherTarget = others[i];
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
  for (size_t i = 0; i < others.size() && (allDecided || v.looksLikeSeries); ++i) {
    const int b = others[i];
    bool decided = true;
    std::vector<float> leads;
    for (size_t c = 0; c < cellCount; ++c) {
      float sa = ownNcc[c], sb = otherNcc[i][c];
      if (std::isnan(sa) || std::isnan(sb) || std::max(sa, sb) < 0.3f || !differ(target, b, c)) continue;
      leads.push_back(sa - sb);
    }
    if (int(leads.size()) >= params_.minTellingCells) {
      float lead = centralMean(leads, params_.leadTrim);
      if (lead < v.margin) v.marginAgainst = b;
      v.margin = std::min(v.margin, lead);
      decided = lead >= params_.minMargin;
    } else {
      float overall = v.self - trimmedMean(otherDistinct[i], params_.trim);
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

// The main components of the targets' distinctive cell patterns, and each
// target's cells reduced to them: the dot product of two reduced cells is
// close to their correlation, at a fraction of its cost.
void AppearanceModel::buildLikeness() {
  const size_t cellCount = cells_.size(), area = size_t(cellArea_);
  maskWords_ = int((cellCount + 63) / 64);
  coarseCells_.assign(size_t(targets_) * size_t(maskWords_), 0);
  std::vector<std::pair<int, size_t>> used;
  for (int t = 0; t < targets_; ++t)
    for (size_t c = 0; c < cellCount; ++c)
      if (cells_[c].distinct && patterned(t, c)) {
        used.push_back({t, c});
        coarseCells_[size_t(t) * size_t(maskWords_) + c / 64] |= std::uint64_t(1) << (c % 64);
      }
  const int components = std::min(params_.likenessComponents, cellArea_);
  if (components <= 0 || used.size() <= size_t(components)) return;
  // A sample spread over all the targets is enough to find the components.
  const size_t sample = std::min(used.size(), size_t(20000));
  cv::Mat data(int(sample), cellArea_, CV_32F);
  for (size_t i = 0; i < sample; ++i) {
    auto [t, c] = used[i * used.size() / sample];
    std::copy(pattern(t, c), pattern(t, c) + area, data.ptr<float>(int(i)));
  }
  cv::PCA pca(data, cv::noArray(), cv::PCA::DATA_AS_ROW, components);
  basis_ = pca.eigenvectors.clone();
  const size_t likeness = size_t(basis_.rows);
  coarse_.assign(size_t(targets_) * cellCount * likeness, 0.f);
  for (auto [t, c] : used)
    for (size_t k = 0; k < likeness; ++k)
      coarse_[(size_t(t) * cellCount + c) * likeness + k] = dot(basis_.ptr<float>(int(k)), pattern(t, c), area);
}

namespace {

// A long dot product, summed in eight independent lanes.
float wideDot(const float* a, const float* b, size_t n) {
  float lane[8] = {};
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t j = 0; j < 8; ++j) lane[j] += a[i + j] * b[i + j];
  float s = 0;
  for (; i < n; ++i) s += a[i] * b[i];
  for (float x : lane) s += x;
  return s;
}

}  // namespace

std::vector<int> AppearanceModel::nearestOthers(int target, const std::vector<float>& coarseSeen,
                                                const std::vector<std::uint64_t>& seenCells) const {
  std::vector<int> out;
  const int keep = std::max(0, params_.nearestTargets);
  if (targets_ - 1 <= keep) {
    for (int t = 0; t < targets_; ++t)
      if (t != target) out.push_back(t);
    return out;
  }
  // Mean coarse correlation over the distinctive cells in view that are
  // patterned on the target: the trimmed mean of the full check, roughly.
  const size_t stride = cells_.size() * size_t(basis_.rows);
  std::vector<std::pair<float, int>> ranked;  // (−likeness, target)
  ranked.reserve(size_t(targets_));
  for (int t = 0; t < targets_; ++t) {
    if (t == target) continue;
    int count = 0;
    for (int w = 0; w < maskWords_; ++w)
      count += __builtin_popcountll(seenCells[size_t(w)] & coarseCells_[size_t(t) * size_t(maskWords_) + size_t(w)]);
    float s = count > 0 && stride > 0 ? wideDot(coarseSeen.data(), &coarse_[size_t(t) * stride], stride) / float(count) : 0.f;
    ranked.push_back({-s, t});
  }
  std::partial_sort(ranked.begin(), ranked.begin() + keep, ranked.end());
  for (int i = 0; i < keep; ++i) out.push_back(ranked[size_t(i)].second);
  std::sort(out.begin(), out.end());
  return out;
}

std::size_t AppearanceModel::memoryBytes() const {
  std::size_t bytes = patterns_.capacity() * sizeof(float) + thumbs_.capacity() * sizeof(cv::Mat) + patterned_.capacity() + coarse_.capacity() * sizeof(float) +
                      coarseCells_.capacity() * sizeof(std::uint64_t) + cells_.capacity() * sizeof(Cell) +
                      chroma_.capacity() * sizeof(std::vector<cv::Vec2f>) + basis_.total() * basis_.elemSize() +
                      distinct_.total() * distinct_.elemSize();
  for (auto& c : chroma_) bytes += c.capacity() * sizeof(cv::Vec2f);
  for (auto& t : thumbs_) bytes += t.total() * t.elemSize();
  return bytes;
}

}  // namespace ar
