#include "ar/alignment.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "ar/motion_smear.h"
#include "ar/pose.h"

namespace ar {

std::array<cv::Point2f, 4> projectCorners(const cv::Matx33d& h, cv::Size canonical) {
  auto c = pictureCorners(canonical);
  for (auto& p : c) p = applyHomography(h, p);
  return c;
}

double inlierSpread(const std::vector<cv::Point2f>& points, const std::vector<uchar>& inliers) {
  std::vector<cv::Point2f> kept, hull;
  for (size_t i = 0; i < points.size() && i < inliers.size(); ++i)
    if (inliers[i]) kept.push_back(points[i]);
  if (kept.empty()) return 0;
  cv::convexHull(kept, hull);
  return cv::contourArea(hull);
}

bool plausibleQuad(const std::array<cv::Point2f, 4>& q, cv::Size frame, double minArea) {
  for (auto& p : q)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  // Convex and consistently oriented: the card is seen from its front.
  double sign = 0;
  for (int i = 0; i < 4; ++i) {
    cv::Point2f a = q[size_t(i)], b = q[size_t((i + 1) % 4)], c = q[size_t((i + 2) % 4)];
    double cross = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
    if (cross == 0 || (sign != 0 && (cross > 0) != (sign > 0))) return false;
    sign = cross;
  }
  if (sign < 0) return false;  // mirrored: the picture seen through the back
  std::vector<cv::Point2f> v(q.begin(), q.end());
  double area = std::abs(cv::contourArea(v));
  if (area < minArea) return false;
  // Not absurdly larger than the frame (a card a few centimetres away at most).
  if (area > 6.0 * frame.area()) return false;
  double sides[4];
  for (int i = 0; i < 4; ++i) sides[i] = cv::norm(q[size_t(i)] - q[size_t((i + 1) % 4)]);
  // Opposite sides: perspective up to a steep tilt, not a sliver.
  if (std::max(sides[0], sides[2]) > 4.0 * std::min(sides[0], sides[2])) return false;
  if (std::max(sides[1], sides[3]) > 4.0 * std::min(sides[1], sides[3])) return false;
  double minSide = *std::min_element(sides, sides + 4);
  return minSide >= 12;
}

AlignmentResult alignToFrame(const cv::Mat& frameGrey, const TargetModel& target, cv::Matx33d& h, int iterations, int maxPoints,
                             cv::Point2f smear) {
  AlignmentResult res;
  const auto& pts = target.features.trackPoints;
  if (pts.size() < 12) return res;
  cv::Size canonical = target.grey.size();
  cv::Matx33d current = h;
  for (int it = 0; it < iterations; ++it) {
    auto quad = projectCorners(current, canonical);
    std::vector<cv::Point2f> q(quad.begin(), quad.end());
    double scale = std::sqrt(std::abs(cv::contourArea(q)) / canonical.area());
    if (!(scale > 0.02)) return res;
    // The template level just finer than the card on screen.
    int level = 0;
    while (level + 1 < int(target.pyramid.size()) && scale * double(1 << (level + 1)) <= 1.0) ++level;
    double up = double(1 << level);
    cv::Matx33d levelToCanonical(up, 0, 0.5 * up - 0.5, 0, up, 0.5 * up - 0.5, 0, 0, 1);
    cv::Rect box = cv::boundingRect(q);
    box.x -= 4, box.y -= 4, box.width += 8, box.height += 8;
    box &= cv::Rect({}, frameGrey.size());
    if (box.width < 16 || box.height < 16) return res;
    cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
    cv::Mat drawn;
    cv::Matx33d toBox = shift * current * levelToCanonical;
    cv::warpPerspective(target.pyramid[size_t(level)], drawn, toBox, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    if (std::hypot(smear.x, smear.y) >= 1) smeared(drawn, smear).convertTo(drawn, CV_8U);
    std::vector<cv::Point> poly;
    std::vector<cv::Point2f> local;
    for (auto& p : quad) {
      local.push_back(p - cv::Point2f(float(box.x), float(box.y)));
      poly.emplace_back(cvRound(local.back().x), cvRound(local.back().y));
    }
    cv::Mat inside(box.size(), CV_8U, cv::Scalar(0));
    cv::fillConvexPoly(inside, poly, cv::Scalar(255));
    cv::Mat seen = frameGrey(box);
    // Match the drawn picture's brightness and contrast to the frame's.
    cv::Scalar m1, s1, m2, s2;
    cv::meanStdDev(drawn, m1, s1, inside);
    cv::meanStdDev(seen, m2, s2, inside);
    if (s1[0] < 2 || s2[0] < 2) return res;
    cv::Mat matched;
    drawn.convertTo(matched, CV_8U, s2[0] / s1[0], m2[0] - m1[0] * s2[0] / s1[0]);
    // Follow the corners whose window lies inside the card: near its edge
    // the drawn picture has black where the frame has background.
    const int win = 15;
    const double margin = win * 0.75 + 1;
    std::vector<cv::Point2f> from, to, model;
    const size_t step = std::max<size_t>(1, (pts.size() + size_t(std::max(1, maxPoints)) - 1) / size_t(std::max(1, maxPoints)));
    for (size_t i = 0; i < pts.size(); i += step) {
      const cv::Point2f& p = pts[i];
      cv::Point2f f = applyHomography(shift * current, p);
      if (f.x < margin || f.y < margin || f.x >= box.width - margin || f.y >= box.height - margin) continue;
      if (cv::pointPolygonTest(local, f, true) < margin) continue;
      from.push_back(f);
      model.push_back(p);
    }
    if (from.size() < 12) return res;
    std::vector<uchar> status;
    std::vector<float> err;
    to = from;
    cv::calcOpticalFlowPyrLK(matched, seen, from, to, status, err, cv::Size(win, win), it == 0 ? 2 : 1,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.02),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    std::vector<cv::Point2f> src, dst;
    for (size_t i = 0; i < from.size(); ++i)
      if (status[i]) {
        src.push_back(model[i]);
        dst.push_back(to[i] + cv::Point2f(float(box.x), float(box.y)));
      }
    res.points = int(src.size());
    if (src.size() < 12) return res;
    std::vector<uchar> mask;
    cv::Mat refined = cv::findHomography(src, dst, cv::RANSAC, 1.5, mask, 500, 0.995);
    if (refined.empty()) return res;
    res.inliers = cv::countNonZero(mask);
    if (res.inliers < 10 || res.inliers * 10 < res.points * 4) return res;
    cv::Matx33d next(refined);
    auto newQuad = projectCorners(next, canonical);
    if (!plausibleQuad(newQuad, frameGrey.size(), 100)) return res;
    // How far the refit moves the card's corners in the frame, and those
    // out of it. A jump that large is a wrong lock, not a refinement; but a
    // corner out of the frame is only extrapolated: for the part in view to
    // sit right, the far corners of a large card partly out of the frame
    // may move twice as far. Not under a smear, whose corners followed are
    // too soft to say where corners that far off lie.
    double moved = 0, movedOut = 0;
    const bool sharpCorners = std::hypot(smear.x, smear.y) < 1;
    const cv::Rect2f inFrame(0, 0, float(frameGrey.cols), float(frameGrey.rows));
    for (size_t i = 0; i < 4; ++i) {
      double& worst = sharpCorners && !inFrame.contains(quad[i]) ? movedOut : moved;
      worst = std::max(worst, double(cv::norm(newQuad[i] - quad[i])));
    }
    double size = std::sqrt(std::abs(cv::contourArea(q)));
    if (moved > 0.2 * size + 4 || movedOut > 0.4 * size + 4) return res;
    res.shift = std::max({res.shift, moved, movedOut});
    current = next;
  }
  h = current;
  res.ok = true;
  return res;
}

AlignmentResult alignToFrameAt(const std::vector<cv::Mat>& pyramid, int level, const TargetModel& target, cv::Matx33d& h,
                               int iterations, int maxPoints, cv::Point2f smear) {
  if (level < 0 || level >= int(pyramid.size())) return {};
  // pyrDown's sample i lies on the finer level's pixel 2i.
  const double up = double(1 << level);
  const cv::Matx33d toLevel(1 / up, 0, 0, 0, 1 / up, 0, 0, 0, 1), fromLevel(up, 0, 0, 0, up, 0, 0, 0, 1);
  cv::Matx33d atLevel = toLevel * h;
  AlignmentResult res = alignToFrame(pyramid[size_t(level)], target, atLevel, iterations, maxPoints, smear * float(1 / up));
  if (!res.ok) return res;
  h = fromLevel * atLevel;
  res.shift *= up;
  return res;
}

AlignmentResult alignOnPyramid(const std::vector<cv::Mat>& pyramid, const TargetModel& target, cv::Matx33d& h, int iterations,
                               int maxPoints, int coarserLevels, int coarseIterations) {
  if (pyramid.empty()) return {};
  AlignmentResult res = alignToFrame(pyramid[0], target, h, iterations, maxPoints);
  for (int level = 1; !res.ok && level <= coarserLevels && level < int(pyramid.size()); ++level)
    res = alignToFrameAt(pyramid, level, target, h, coarseIterations, maxPoints);
  return res;
}

namespace {

// The dense step of an alignment under a smear, on one pyramid level: the
// card's picture drawn through `h`, smeared alike, and the frame made to
// agree with it over the whole card by maximising their correlation (a
// smeared card has no corners to follow, but its shapes still line up).
// `affine`: only the six affine degrees, for a coarse level where the card
// is small. `h` is refined in place on success.
bool alignDenseAt(const std::vector<cv::Mat>& pyramid, int level, const TargetModel& target, cv::Matx33d& h, cv::Point2f smear,
                  bool affine) {
  if (level < 0 || level >= int(pyramid.size())) return false;
  const cv::Mat& frame = pyramid[size_t(level)];
  const double up = double(1 << level);
  const cv::Matx33d toLevel(1 / up, 0, 0, 0, 1 / up, 0, 0, 0, 1), fromLevel(up, 0, 0, 0, up, 0, 0, 0, 1);
  const cv::Matx33d current = toLevel * h;
  const cv::Size canonical = target.grey.size();
  auto quad = projectCorners(current, canonical);
  std::vector<cv::Point2f> q(quad.begin(), quad.end());
  const double size = std::sqrt(std::abs(cv::contourArea(q)));
  const double scale = size / std::sqrt(double(canonical.area()));
  if (!(size >= 24)) return false;
  int tl = 0;
  while (tl + 1 < int(target.pyramid.size()) && scale * double(1 << (tl + 1)) <= 1.0) ++tl;
  const double tup = double(1 << tl);
  const cv::Matx33d levelToCanonical(tup, 0, 0.5 * tup - 0.5, 0, tup, 0.5 * tup - 0.5, 0, 0, 1);
  // The card and a margin around it, for the correction to move into.
  const int pad = int(0.3 * size) + 4;
  cv::Rect box = cv::boundingRect(q);
  box.x -= pad, box.y -= pad, box.width += 2 * pad, box.height += 2 * pad;
  box &= cv::Rect({}, frame.size());
  if (box.width < 24 || box.height < 24) return false;
  const cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
  cv::Mat drawn, inside(box.size(), CV_8U, cv::Scalar(0));
  cv::warpPerspective(target.pyramid[size_t(tl)], drawn, shift * current * levelToCanonical, box.size(), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, 0);
  std::vector<cv::Point> poly;
  for (auto& p : quad) poly.emplace_back(cvRound(p.x - float(box.x)), cvRound(p.y - float(box.y)));
  cv::fillConvexPoly(inside, poly, cv::Scalar(255));
  const int inset = std::max(1, int(0.5 * std::hypot(smear.x, smear.y) / up) + 1);
  cv::erode(inside, inside, cv::Mat(), {-1, -1}, inset);  // the smear blends the card's edge with what lies around it
  if (cv::countNonZero(inside) < 200) return false;
  cv::Mat templ = smeared(drawn, smear * float(1 / up)), seen;
  frame(box).convertTo(seen, CV_32F);
  cv::Mat warp = affine ? cv::Mat::eye(2, 3, CV_32F) : cv::Mat::eye(3, 3, CV_32F);
  try {
    cv::findTransformECC(templ, seen, warp, affine ? cv::MOTION_AFFINE : cv::MOTION_HOMOGRAPHY,
                         cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 40, 1e-4), inside, 5);
  } catch (const cv::Exception&) {
    return false;  // it did not converge: the estimate stays as it was
  }
  cv::Matx33d w = cv::Matx33d::eye();
  for (int r = 0; r < warp.rows; ++r)
    for (int c = 0; c < 3; ++c) w(r, c) = double(warp.at<float>(r, c));
  const cv::Matx33d next = shift.inv() * w * shift * current;
  auto newQuad = projectCorners(next, canonical);
  if (!plausibleQuad(newQuad, frame.size(), 100)) return false;
  double moved = 0;
  for (size_t i = 0; i < 4; ++i) moved = std::max(moved, double(cv::norm(newQuad[i] - quad[i])));
  if (moved > 0.35 * size + 4) return false;  // farther than a smeared card's fit is off: a wrong lock
  h = fromLevel * next;
  return true;
}

}  // namespace

AlignmentResult alignThroughSmear(const std::vector<cv::Mat>& pyramid, const TargetModel& target, cv::Matx33d& h, int iterations,
                                  int maxPoints, int coarserLevels, int coarseIterations, cv::Point2f smear,
                                  const std::function<cv::Point2f(const cv::Matx33d&)>& smearAt) {
  bool any = false;
  AlignmentResult res;
  // The dense steps first, on the coarser levels, then the corners.
  for (int level = std::min(coarserLevels, int(pyramid.size()) - 1); level >= 1; --level) {
    const bool ok = alignDenseAt(pyramid, level, target, h, smear, level > 1);
    if (!ok) continue;
    any = true;
    if (smearAt)
      if (cv::Point2f again = smearAt(h); again != cv::Point2f()) smear = again;
  }
  for (int level = std::min(coarserLevels, int(pyramid.size()) - 1); level >= 0; --level) {
    AlignmentResult at = alignToFrameAt(pyramid, level, target, h, level > 0 ? coarseIterations : iterations, maxPoints, smear);
    if (!at.ok) continue;
    res = at, any = true;
    // Measured where the card was first thought to lie, the smear also
    // spans the distance to where it lies: measured again nearer to it.
    if (level > 0 && smearAt)
      if (cv::Point2f again = smearAt(h); again != cv::Point2f()) smear = again;
  }
  res.ok = any;
  return res;
}

}  // namespace ar
