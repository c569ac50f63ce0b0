/*
 * Turns a picture into ORB features and tracking corners, all in the pixel coordinates of one
 * canonical grey image. The picture is first scaled to that image; extraction then runs a shared
 * helper on the plain picture and on simulated tilts and smears of it, and the helper appends what
 * it finds to one result. Points, sizes, angles and descriptor rows are parallel, so index i means
 * the same feature in each. The flags are sized only after the last view, because they need the
 * final count.
 */
#include "ar/extraction.h"

#include <cmath>

#include <fmt/format.h>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/motion_smear.h"

namespace ar {

// Optional parts appear only when they differ from the default tables or when their ring or smear
// is on, so settings that are off leave the key's text unchanged. With the defaults the middle
// reads " steep65/500 steeper72/250/8 alone".
std::string ExtractionParams::key() const {
  return fmt::format("orb-db v{} long{} f{} t{} tilt{} dirs{} lv{} sc{} fast{} sh{}/{}/{} share{} track{}{}{}{}{} sample{}/{}", formatVersion,
                     canonicalLongSide, frontalFeatures, tiltedFeatures, tiltDegrees, tiltDirections, pyramidLevels,
                     pyramidScale, fastThreshold, sharedDistance, sharedNearbyDistance, sharedNearbyPixels,
                     distinctPatchShare, trackPoints, indexTables == 6 && indexBits == 16 ? std::string() : fmt::format(" tables{}/{}", indexTables, indexBits),
                     steepTiltDegrees > 0 ? fmt::format(" steep{}/{}", steepTiltDegrees, steepTiltFeatures) : std::string(),
                     steeperTiltDegrees > 0 ? fmt::format(" steeper{}/{}{}{}", steeperTiltDegrees, steeperTiltFeatures,
                                                              steeperTiltDirections > 0 ? fmt::format("/{}", steeperTiltDirections) : std::string(),
                                                              steeperSteepOnly ? " alone" : "")
                                         : std::string(),
                     smearLength > 0 ? fmt::format(" smear{}/{}", smearLength, smearFeatures) : std::string(), sharedSample,
                     sharedCards);
}

// One factor serves both sides: 1280×960 with a long side of 640 gives 0.5 and 640×480. The floor
// of 1 keeps a very thin picture from rounding to an empty size.
cv::Mat canonicalGrey(const cv::Mat& bgr, const ExtractionParams& params) {
  double s = double(params.canonicalLongSide) / std::max(bgr.cols, bgr.rows);
  cv::Size size(std::max(1, int(std::lround(bgr.cols * s))), std::max(1, int(std::lround(bgr.rows * s))));
  cv::Mat grey, out;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::resize(grey, out, size, 0, 0, s < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  return out;
}

// The half-pixel terms matter: at scale 0.5, pixels 0 and 1 land at -0.25 and 0.25, centred on
// canonical pixel 0.
cv::Matx33d pictureToCanonical(cv::Size picture, cv::Size canonical) {
  double sx = double(canonical.width) / picture.width, sy = double(canonical.height) / picture.height;
  // resize() maps pixel centres: x' = (x + 0.5) s − 0.5
  return {sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1};
}

namespace {

void addView(const cv::Mat& canonical, double tiltDeg, double axisDeg, int features, const ExtractionParams& p,
             TargetFeatures& out) {
  // The affine map of a tilt: compress across the tilt axis by cos(tilt).
  double a = axisDeg * CV_PI / 180, c = std::cos(a), s = std::sin(a), k = std::cos(tiltDeg * CV_PI / 180);
  // Rotate the axis onto x, shrink y by k, rotate back: lengths along the axis stay, those across
  // it shrink. At 60° k is 0.5; at 0° the whole map is the identity.
  cv::Matx22d rot(c, -s, s, c), squash(1, 0, 0, k);
  cv::Matx22d m = rot * squash * rot.t();
  std::vector<cv::Point2d> corners = {{0, 0}, {double(canonical.cols), 0}, {double(canonical.cols), double(canonical.rows)}, {0, double(canonical.rows)}};
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (auto& q : corners) {
    cv::Vec2d r = m * cv::Vec2d(q.x, q.y);
    minX = std::min(minX, r[0]), maxX = std::max(maxX, r[0]), minY = std::min(minY, r[1]), maxY = std::max(maxY, r[1]);
  }
  // Shifting by the minimum corner keeps the squeezed picture inside the view, with no negative
  // coordinates.
  cv::Matx23d warp(m(0, 0), m(0, 1), -minX, m(1, 0), m(1, 1), -minY);
  cv::Mat view = canonical;
  if (tiltDeg > 0) {
    cv::Mat blurred;
    // Smoothing before the squeeze limits the aliasing that would otherwise create false corners.
    cv::GaussianBlur(canonical, blurred, {0, 0}, 0.8);
    cv::warpAffine(blurred, view, warp, cv::Size(int(std::ceil(maxX - minX)), int(std::ceil(maxY - minY))), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, 0);
  }
  auto orb = cv::ORB::create(features, p.pyramidScale, p.pyramidLevels, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, p.fastThreshold);
  std::vector<cv::KeyPoint> kps;
  cv::Mat desc;
  orb->detectAndCompute(view, cv::noArray(), kps, desc);
  cv::Matx23d back;
  cv::invertAffineTransform(warp, back);
  // The squeeze scales area by k, so lengths change by sqrt(k) on average. At 50° k is about
  // 0.643, and a size of 31 becomes about 38.7.
  double sizeBack = 1.0 / std::sqrt(std::max(k, 1e-3));
  for (size_t i = 0; i < kps.size(); ++i) {
    cv::Point2f q(float(back(0, 0) * kps[i].pt.x + back(0, 1) * kps[i].pt.y + back(0, 2)),
                  float(back(1, 0) * kps[i].pt.x + back(1, 1) * kps[i].pt.y + back(1, 2)));
    // The black fill around a warped picture makes corners along its edge that the card itself
    // does not have.
    if (tiltDeg > 0 && (q.x < 2 || q.y < 2 || q.x > canonical.cols - 3 || q.y > canonical.rows - 3)) continue;
    out.points.push_back(q);
    out.sizes.push_back(float(kps[i].size * sizeBack));
    // The orientation seen in the view, carried back through the tilt.
    double o = kps[i].angle * CV_PI / 180;
    // Only the linear part applies to a direction, not the shift. With a 60° tilt about axis 0,
    // 45° in the view becomes about 63.4°.
    double bx = back(0, 0) * std::cos(o) + back(0, 1) * std::sin(o), by = back(1, 0) * std::cos(o) + back(1, 1) * std::sin(o);
    double angle = std::atan2(by, bx) * 180 / CV_PI;
    out.angles.push_back(float(angle < 0 ? angle + 360 : angle));
    // Copied together with the point, after the skip above, so rows stay aligned with the other
    // lists.
    out.descriptors.push_back(desc.row(int(i)));
  }
}

// The picture smeared along a straight line `length` pixels long at `angle`
// degrees, back in grey levels for ORB.
cv::Mat smearedView(const cv::Mat& canonical, double length, double angleDeg) {
  const double a = angleDeg * CV_PI / 180;
  cv::Mat out;
  smeared(canonical, {float(std::cos(a) * length), float(std::sin(a) * length)}).convertTo(out, CV_8U);
  return out;
}

}  // namespace

TargetFeatures extractFeatures(const cv::Mat& canonical, const ExtractionParams& params, std::stop_token stop) {
  TargetFeatures out;
  // Typed and 32 wide from the start, so the format holds even when no keypoint is found.
  out.descriptors = cv::Mat(0, 32, CV_8U);
  addView(canonical, 0, 0, params.frontalFeatures, params, out);
  for (int d = 0; d < params.tiltDirections && !stop.stop_requested(); ++d)
    addView(canonical, params.tiltDegrees, 180.0 * d / params.tiltDirections, params.tiltedFeatures, params, out);
  // The half step puts these axes between the first ring's: with 4 directions, 22.5°, 67.5°,
  // 112.5° and 157.5°.
  for (int d = 0; params.steepTiltDegrees > 0 && d < params.tiltDirections && !stop.stop_requested(); ++d)
    addView(canonical, params.steepTiltDegrees, 180.0 * (d + 0.5) / params.tiltDirections, params.steepTiltFeatures, params, out);
  const int steeperAxes = params.steeperTiltDirections > 0 ? params.steeperTiltDirections : params.tiltDirections;
  // The third ring's features are known only by their index range, so nothing may reorder or
  // remove points before the flags are set.
  const size_t steeperFrom = out.points.size();
  for (int d = 0; params.steeperTiltDegrees > 0 && d < steeperAxes && !stop.stop_requested(); ++d)
    addView(canonical, params.steeperTiltDegrees, 180.0 * d / steeperAxes, params.steeperTiltFeatures, params, out);
  const size_t steeperTo = out.points.size();
  for (int d = 0; params.smearLength > 0 && d < params.tiltDirections && !stop.stop_requested(); ++d)
    addView(smearedView(canonical, params.smearLength, 180.0 * d / params.tiltDirections), 0, 0, params.smearFeatures, params, out);
  out.distinctive.assign(out.points.size(), 1);
  // Left empty when the ring added nothing, which steepLookOnly() reads as no such features.
  if (params.steeperSteepOnly && steeperTo > steeperFrom) {
    out.steepOnly.assign(out.points.size(), 0);
    std::fill(out.steepOnly.begin() + std::ptrdiff_t(steeperFrom), out.steepOnly.begin() + std::ptrdiff_t(steeperTo), 1);
  }
  if (stop.stop_requested()) return out;
  // Track points: corners at half scale, spread out, good at the sizes a
  // card is usually seen.
  cv::Mat half;
  cv::resize(canonical, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
  std::vector<cv::Point2f> corners;
  cv::goodFeaturesToTrack(half, corners, params.trackPoints, 0.01, 10, cv::noArray(), 5);
  // Undoes the halving between pixel centres: (x + 0.5) · 2 − 0.5, so 10 becomes 20.5.
  for (auto& c : corners) out.trackPoints.push_back({c.x * 2 + 0.5f, c.y * 2 + 0.5f});
  return out;
}

}  // namespace ar
