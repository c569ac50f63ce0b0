#include "ar/card_rating.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace ar {

namespace {

// Where the series' cards differ, at canonical size (255), and its bounds:
// a card's own parts. All of the card for a series of one.
struct OwnArea {
  cv::Mat mask;
  cv::Rect bounds;
};

OwnArea ownArea(const TargetDatabase& series) {
  const cv::Size canonical = series.targets()[0].grey.size();
  const cv::Mat& distinct = series.appearance().distinctMask();
  OwnArea a;
  if (series.size() < 2 || distinct.empty() || cv::countNonZero(distinct) == 0)
    a.mask = cv::Mat(canonical, CV_8U, cv::Scalar(255));
  else
    cv::resize(distinct, a.mask, canonical, 0, 0, cv::INTER_NEAREST);
  a.bounds = cv::boundingRect(a.mask);
  return a;
}

// Whether a feature's patch lies mostly on the card's own parts, as the
// database decides which features may tell cards apart.
bool onOwnPart(const OwnArea& a, cv::Point2f p, float diameter, float share) {
  const int r = std::max(2, int(diameter * 0.5f));
  cv::Rect patch = cv::Rect(int(p.x) - r, int(p.y) - r, 2 * r + 1, 2 * r + 1) & cv::Rect({}, a.mask.size());
  if (patch.empty()) return false;
  return float(cv::countNonZero(a.mask(patch))) >= share * float(patch.area());
}

const char* const kHalves[] = {"haute", "basse", "gauche", "droite"};

// The emptiest half of the own area (top, bottom, left, right): its share
// of `points` over its share of the area (1: as dense as the rest).
float weakestHalf(const std::vector<cv::Point2f>& points, const OwnArea& a, int& which) {
  which = 0;
  if (points.empty()) return 0;
  const cv::Rect& b = a.bounds;
  const cv::Rect halves[4] = {{b.x, b.y, b.width, b.height / 2},
                              {b.x, b.y + b.height / 2, b.width, b.height - b.height / 2},
                              {b.x, b.y, b.width / 2, b.height},
                              {b.x + b.width / 2, b.y, b.width - b.width / 2, b.height}};
  const double total = std::max(1, cv::countNonZero(a.mask));
  float worst = 1e9f;
  for (int h = 0; h < 4; ++h) {
    const double area = cv::countNonZero(a.mask(halves[h])) / total;
    if (area < 0.05) continue;  // too small a part of the own area to matter
    int in = 0;
    for (auto& p : points) in += halves[h].contains(cv::Point(int(p.x), int(p.y)));
    const float ratio = float(in / double(points.size()) / area);
    if (ratio < worst) worst = ratio, which = h;
  }
  return worst == 1e9f ? 1.f : worst;
}

// Share of features with a close twin (same look) far from them on the
// same picture: a repeated pattern. On a sample, all pairs being compared.
float twinShare(const cv::Mat& descriptors, const std::vector<cv::Point2f>& points, const ExtractionParams& params) {
  if (descriptors.rows < 2) return 0;
  constexpr int kSample = 1500;
  const int step = std::max(1, descriptors.rows / kSample);
  cv::Mat desc;
  std::vector<cv::Point2f> at;
  for (int i = 0; i < descriptors.rows; i += step) {
    desc.push_back(descriptors.row(i));
    at.push_back(points[size_t(i)]);
  }
  std::vector<std::vector<cv::DMatch>> matches;
  cv::BFMatcher(cv::NORM_HAMMING).radiusMatch(desc, desc, matches, float(params.sharedDistance));
  // Farther than a feature's own neighbourhood: the tilted views of one
  // corner land a few pixels apart with close descriptors.
  const float apart = 3 * params.sharedNearbyPixels;
  int twins = 0;
  for (auto& row : matches)
    for (auto& m : row) {
      cv::Point2f d = at[size_t(m.queryIdx)] - at[size_t(m.trainIdx)];
      if (std::hypot(d.x, d.y) > apart) {
        ++twins;
        break;
      }
    }
  return float(twins) / float(desc.rows);
}

float median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// The picture, in grey at the series' canonical card size.
cv::Mat canonicalFor(const cv::Mat& bgr, const TargetDatabase& series) {
  cv::Mat grey = canonicalGrey(bgr, series.params()), out;
  const cv::Size size = series.targets()[0].grey.size();
  if (grey.size() == size) return grey;
  cv::resize(grey, out, size, 0, 0, cv::INTER_AREA);
  return out;
}

// The series' card this picture is, pixel for pixel up to a slight
// difference of encoding; −1 when none.
int sameCard(const cv::Mat& canonical, const TargetDatabase& series) {
  cv::Mat small, other, diff;
  cv::resize(canonical, small, canonical.size() / 4, 0, 0, cv::INTER_AREA);
  for (int t = 0; t < series.size(); ++t) {
    cv::resize(series.targets()[size_t(t)].grey, other, small.size(), 0, 0, cv::INTER_AREA);
    cv::absdiff(small, other, diff);
    if (size_t(cv::countNonZero(diff > 24)) <= small.total() / 500) return t;
  }
  return -1;
}

// What the rating is made of, measured the same way on a new picture and
// on the series' own cards.
struct Measures {
  int features = 0, onOwn = 0, likeCards = 0, likeFrame = 0;
  std::vector<cv::Point2f> own;
  cv::Mat ownDesc;
  std::vector<int> atSamePlace;  // per card: features at the same place, alike
  std::vector<cv::Point2f> onOwnPoints;
  float weakHalf = 0, repeated = 0;
  int weakWhich = 0;
  float nearShare() const { return onOwn > 0 ? float(likeCards + likeFrame) / float(onOwn) : 1.f; }
};

// `canonical`: grey at the series' canonical size; `self`: the card it is
// (left out), −1.
Measures measure(const cv::Mat& canonical, int self, const TargetDatabase& series, const OwnArea& area) {
  const auto& params = series.params();
  const TargetFeatures f = extractFeatures(canonical, params);
  Measures m;
  m.features = int(f.points.size());
  m.atSamePlace.assign(size_t(series.size()), 0);
  HammingIndex::Hit hits[4];
  for (size_t i = 0; i < f.points.size(); ++i) {
    if (!onOwnPart(area, f.points[i], f.sizes[i], params.distinctPatchShare)) continue;
    ++m.onOwn;
    m.onOwnPoints.push_back(f.points[i]);
    const std::uint8_t* d = f.descriptors.ptr(int(i));
    bool near = false;
    const int found = series.identityIndex().empty() ? 0 : series.identityIndex().nearestLabels(d, 4, hits);
    for (int h = 0; h < found; ++h) {
      const int t = series.entryTarget(hits[h].entry);
      if (t == self) continue;
      cv::Point2f delta = f.points[i] - series.targets()[size_t(t)].features.points[size_t(series.entryFeature(hits[h].entry))];
      const bool samePlace = hits[h].distance <= params.sharedNearbyDistance && std::hypot(delta.x, delta.y) <= params.sharedNearbyPixels;
      if (samePlace) ++m.atSamePlace[size_t(t)];
      near = near || samePlace || hits[h].distance <= params.sharedDistance;
    }
    if (near) {
      ++m.likeCards;
    } else if (!series.designIndex().empty()) {
      HammingIndex::Hit frame;
      if (series.designIndex().nearestLabels(d, 1, &frame) == 1 && frame.distance <= params.sharedDistance) near = true, ++m.likeFrame;
    }
    if (near) continue;
    m.own.push_back(f.points[i]);
    m.ownDesc.push_back(f.descriptors.row(int(i)));
  }
  m.weakHalf = weakestHalf(m.onOwnPoints, area, m.weakWhich);
  m.repeated = twinShare(m.ownDesc, m.own, params);
  return m;
}

}  // namespace

SeriesNorms seriesNorms(const TargetDatabase& series) {
  SeriesNorms n;
  if (series.empty()) return n;
  const OwnArea area = ownArea(series);
  // A dozen cards, spread over the series, tell its habits well enough.
  constexpr int kSample = 12;
  const int step = std::max(1, series.size() / kSample);
  std::vector<float> own, weak, nearShare, repeated;
  for (int t = 0; t < series.size(); t += step) {
    Measures m = measure(series.targets()[size_t(t)].grey, t, series, area);
    own.push_back(float(m.own.size()));
    weak.push_back(m.weakHalf);
    nearShare.push_back(m.nearShare());
    repeated.push_back(m.repeated);
  }
  n.own = median(own);
  n.weakHalf = median(weak);
  n.nearShare = median(nearShare);
  n.repeated = median(repeated);
  return n;
}

CardRating rateCard(const cv::Mat& bgr, const TargetDatabase& series) { return rateCard(bgr, series, seriesNorms(series)); }

CardRating rateCard(const cv::Mat& bgr, const TargetDatabase& series, const SeriesNorms& norms) {
  CardRating r;
  CV_Assert(!series.empty() && !bgr.empty());
  const cv::Mat canonical = canonicalFor(bgr, series);
  r.sameAs = sameCard(canonical, series);
  const Measures m = measure(canonical, r.sameAs, series, ownArea(series));
  r.features = m.features;
  r.own = int(m.own.size());
  r.onOwnParts = m.onOwn;
  r.weakHalfDensity = m.weakHalf;
  r.repeatedShare = m.repeated;

  // Each part against the series' usual card: 1 down to some share of its
  // figure, then falling to 0.
  r.detail = norms.own > 0 ? clamp01(float(r.own) / (0.6f * norms.own)) : 1.f;
  r.weakHalf = kHalves[m.weakWhich];
    // Only a half nearly bare of detail counts against it: on many good
  // cards the drawing is denser on one side.
  r.spread = clamp01(m.weakHalf / std::max(0.02f, 0.15f * norms.weakHalf));
  r.distinctness = clamp01((1 - m.nearShare()) / std::max(0.05f, 0.75f * (1 - norms.nearShare)));
  if (auto best = std::max_element(m.atSamePlace.begin(), m.atSamePlace.end()); best != m.atSamePlace.end() && *best > 0) {
    r.closest = int(best - m.atSamePlace.begin());
    r.closeShare = m.onOwn > 0 ? float(*best) / float(m.onOwn) : 0.f;
  }
  // One card sharing its features at the same places: the recogniser may
  // take one for the other, whatever the rest of the picture.
  constexpr float kCloseFrom = 0.12f, kCloseSpan = 0.3f;
  const float closeness = clamp01(1 - (r.closeShare - kCloseFrom) / kCloseSpan);
  const bool closeToOne = closeness < r.distinctness;
  r.distinctness = std::min(r.distinctness, closeness);
  r.repetition = clamp01(1 - (m.repeated - norms.repeated) / 0.3f);

  r.score = int(std::lround(100 * r.detail * r.spread * r.distinctness * r.repetition));
  const float parts[] = {r.detail, r.spread, r.distinctness, r.repetition};
  const int weakest = int(std::min_element(parts, parts + 4) - parts);
  if (parts[weakest] >= 0.9f) {
    r.flaw = RatingFlaw::None;
    r.reason = "rien ne la fait baisser : assez de détails, bien répartis et propres à la carte";
    return r;
  }
  switch (weakest) {
    case 0:
      r.flaw = RatingFlaw::LittleDetail;
      r.reason = r.own < 0.2f * norms.own
                     ? fmt::format("presque aucun détail propre à la carte ({} points ; image unie ou floue ?)", r.own)
                     : fmt::format("peu de détails propres à la carte ({} points, {} sur une carte habituelle de la série)", r.own,
                                   int(norms.own));
      break;
    case 1:
      r.flaw = RatingFlaw::Uneven;
      r.reason = fmt::format("peu de détails dans la moitié {}", r.weakHalf);
      break;
    case 2:
      if (closeToOne) {
        r.flaw = RatingFlaw::CloseToCard;
        r.reason = fmt::format("proche de la carte {}", r.closest + 1);
      } else {
        r.flaw = m.likeFrame > m.likeCards ? RatingFlaw::LikeFrame : RatingFlaw::LikeOthers;
        r.reason = m.likeFrame > m.likeCards ? "ses détails ressemblent au cadre commun de la série"
                                             : "beaucoup de ses détails se retrouvent sur d'autres cartes";
      }
      break;
    default:
      r.flaw = RatingFlaw::Repeated;
      r.reason = "motif répété : les mêmes détails reviennent à plusieurs endroits";
  }
  return r;
}

}  // namespace ar
