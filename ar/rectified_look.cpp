#include "ar/rectified_look.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/hamming_index.h"
#include "ar/pose.h"

namespace ar {
namespace {

// The frame pixels a canonical step at `p` covers, along the two axes.
cv::Matx22d jacobianAt(const cv::Matx33d& h, cv::Point2d p) {
  const double w = h(2, 0) * p.x + h(2, 1) * p.y + h(2, 2);
  const double x = (h(0, 0) * p.x + h(0, 1) * p.y + h(0, 2)) / w, y = (h(1, 0) * p.x + h(1, 1) * p.y + h(1, 2)) / w;
  return {(h(0, 0) - h(2, 0) * x) / w, (h(0, 1) - h(2, 1) * x) / w, (h(1, 0) - h(2, 0) * y) / w, (h(1, 1) - h(2, 1) * y) / w};
}

// Singular values of a 2×2 map, largest first.
std::pair<double, double> stretches(const cv::Matx22d& j) {
  cv::Matx21d w;
  cv::SVD::compute(j, w, cv::SVD::NO_UV);
  return {w(0), w(1)};
}

constexpr int kCell = 32;  // canonical pixels per bucket of the target's features

}  // namespace

double squeezeAtCentre(const cv::Matx33d& canonicalToFrame, cv::Size canonical) {
  auto [most, least] = stretches(jacobianAt(canonicalToFrame, {0.5 * canonical.width, 0.5 * canonical.height}));
  return most > 0 ? least / most : 0;
}

RectifiedFit fitRectified(const cv::Mat& grey, const TargetModel& model, const cv::Matx33d& canonicalToFrame,
                          const RectifiedLookParams& params) {
  RectifiedFit out;
  out.canonicalToFrame = canonicalToFrame;
  const cv::Size canonical = model.grey.size();
  if (grey.empty() || canonical.area() <= 0) return out;
  // The card warped at about the frame's own resolution along its less
  // squeezed axis (finer only invents pixels, coarser loses the corners),
  // but no finer than `maxScale` of the canonical picture: the extraction
  // costs as many pixels.
  auto [most, least] = stretches(jacobianAt(canonicalToFrame, {0.5 * canonical.width, 0.5 * canonical.height}));
  (void)least;
  const double scale = std::clamp(most, 0.25, double(params.maxScale));
  const cv::Size size(std::max(1, int(std::lround(canonical.width * scale))), std::max(1, int(std::lround(canonical.height * scale))));
  const cv::Matx33d toCanonical(1 / scale, 0, 0.5 / scale - 0.5, 0, 1 / scale, 0.5 / scale - 0.5, 0, 0, 1);
  const cv::Matx33d warpToFrame = canonicalToFrame * toCanonical;
  cv::Mat card, seen;
  cv::warpPerspective(grey, card, warpToFrame, size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  // Only where the frame is: the edge of the frame would make corners of
  // its own. Found at a quarter of the size, which is close enough for a
  // margin and costs a sixteenth.
  const cv::Matx33d quarter(0.25, 0, 0, 0, 0.25, 0, 0, 0, 1);
  cv::Mat small;
  cv::warpPerspective(cv::Mat((grey.rows + 3) / 4, (grey.cols + 3) / 4, CV_8U, cv::Scalar(255)), small,
                      quarter * warpToFrame * quarter.inv(), {(size.width + 3) / 4, (size.height + 3) / 4},
                      cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
  cv::erode(small, small, cv::Mat());
  cv::resize(small, seen, size, 0, 0, cv::INTER_NEAREST);

  auto orb = cv::ORB::create(params.features, 1.25f, 4, 15, 0, 2, cv::ORB::FAST_SCORE, 31, params.fastThreshold);
  std::vector<cv::KeyPoint> keys;
  cv::Mat desc;
  orb->detectAndCompute(card, seen, keys, desc);
  if (int(keys.size()) < params.minInliers) return out;

  // The target's features by canonical bucket.
  const auto& f = model.features;
  const int gw = canonical.width / kCell + 1, gh = canonical.height / kCell + 1;
  std::vector<std::vector<int>> buckets(size_t(gw * gh));
  for (int j = 0; j < int(f.points.size()); ++j) {
    // Those of the steepest views: the card is seen straight on here.
    if (steepLookOnly(f, j)) continue;
    const int gx = std::clamp(int(f.points[size_t(j)].x) / kCell, 0, gw - 1), gy = std::clamp(int(f.points[size_t(j)].y) / kCell, 0, gh - 1);
    buckets[size_t(gy * gw + gx)].push_back(j);
  }
  // Each feature of the warped card matched to the nearest-looking target
  // feature around where it should be: first around where the rough fit
  // puts it (far, and only when clearly nearer than any other place's),
  // then, under the fit that gives, close by.
  const auto match = [&](const cv::Matx33d& predicted, float r, float ratio, std::vector<cv::Point2f>& src, std::vector<cv::Point2f>& dst) {
    src.clear();
    dst.clear();
    const cv::Matx33d back = predicted.inv();
    for (int q = 0; q < int(keys.size()); ++q) {
      const cv::Point2f at = applyHomography(toCanonical, keys[size_t(q)].pt), p = applyHomography(back, at);
      const float size = float(keys[size_t(q)].size / scale);
      const auto* dq = reinterpret_cast<const std::uint64_t*>(desc.ptr(q));
      int best = -1, bestDist = 257, second = 257;
      const int gx0 = std::max(0, int(p.x - r) / kCell), gx1 = std::min(gw - 1, int(p.x + r) / kCell);
      const int gy0 = std::max(0, int(p.y - r) / kCell), gy1 = std::min(gh - 1, int(p.y + r) / kCell);
      for (int gy = gy0; gy <= gy1; ++gy)
        for (int gx = gx0; gx <= gx1; ++gx)
          for (int j : buckets[size_t(gy * gw + gx)]) {
            const cv::Point2f d = f.points[size_t(j)] - p;
            if (d.x * d.x + d.y * d.y > r * r) continue;
            if (f.sizes[size_t(j)] > size * 2.2f || f.sizes[size_t(j)] * 2.2f < size) continue;
            const int dist = hammingDistance(dq, reinterpret_cast<const std::uint64_t*>(f.descriptors.ptr(j)));
            if (dist >= second) continue;
            // The same place seen in another training view is no rival.
            const bool samePlace = best >= 0 && cv::norm(f.points[size_t(j)] - f.points[size_t(best)]) < 8;
            if (dist < bestDist) {
              if (!samePlace) second = bestDist;
              bestDist = dist, best = j;
            } else if (!samePlace) {
              second = dist;
            }
          }
      if (best < 0 || bestDist > params.maxDistance || float(bestDist) >= ratio * float(second)) continue;
      src.push_back(f.points[size_t(best)]);
      dst.push_back(at);
    }
  };
  // The series' border looks the same turned half round: a fit by it
  // alone may have the card upside down, so both ways are tried.
  const cv::Matx33d halfTurn(-1, 0, canonical.width - 1, 0, -1, canonical.height - 1, 0, 0, 1);
  std::vector<cv::Point2f> src, dst;
  std::vector<uchar> inl;
  cv::Mat a;
  for (const cv::Matx33d& start : {cv::Matx33d::eye(), halfTurn}) {
    // The way up the fit gives is most often right: the other is tried
    // only when that finds few.
    if (out.inliers >= 2 * params.minInliers) break;
    std::vector<cv::Point2f> s, d;
    std::vector<uchar> i;
    match(start, params.searchRadius, params.ratio, s, d);
    if (int(s.size()) < params.minInliers) continue;
    cv::Mat fit = cv::findHomography(s, d, params.robustMethod, 2 * params.ransacPixels, i, params.iterations, 0.995);
    if (!fit.empty() && cv::countNonZero(i) > out.inliers) out.inliers = cv::countNonZero(i), a = fit;
  }
  if (a.empty() || out.inliers < params.minInliers) return out;
  // Then close by under that fit, for a finer one.
  match(cv::Matx33d(a), params.closeRadius, 1.f, src, dst);
  out.matches = int(src.size());
  if (out.matches < params.minInliers) return out;
  a = cv::findHomography(src, dst, params.robustMethod, params.ransacPixels, inl, params.iterations, 0.995);
  if (a.empty()) return out;
  out.inliers = cv::countNonZero(inl);
  if (out.inliers < params.minInliers) return out;
  if (inlierSpread(src, inl) < params.minSpread * canonical.area()) return out;
  const cv::Matx33d fit = canonicalToFrame * cv::Matx33d(a);
  if (!plausibleQuad(projectCorners(fit, canonical), grey.size())) return out;
  out.canonicalToFrame = fit;
  out.ok = true;
  return out;
}

}  // namespace ar
