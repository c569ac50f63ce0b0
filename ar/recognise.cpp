#include "ar/recognise.h"

#include <algorithm>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "ar/database_cache.h"
#include "ar/detector.h"
#include "engine/base/log.h"
#include "engine/files/resources.h"

namespace ar {

std::vector<ImageTarget> cardTargets() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  fs::path folder = engine::Resources::root() / "Cards" / "Pictures";
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".png") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  if (files.empty()) engine::logWarning("no card picture in {}; cards cannot be recognised", folder.string());
  std::vector<ImageTarget> out;
  for (auto& f : files) out.push_back({f.stem().string(), f, 1.0f});
  return out;
}

std::shared_ptr<const TargetDatabase> cardDatabase() {
  static std::mutex mutex;
  static std::shared_ptr<const TargetDatabase> db;
  std::lock_guard lock(mutex);
  if (!db) db = loadOrBuildDatabase(cardTargets()).database;
  return db;
}

std::vector<Detection> recognise(const cv::Mat& bgr) { return recognise(bgr, cardDatabase()); }

namespace {

// The cards in `region` of `bgr`, searched with the region reduced to a
// camera frame (640×480 or 480×640 at most); corners in `bgr`'s pixels.
std::vector<Detection> searchRegion(const cv::Mat& bgr, cv::Rect region, Detector& detector) {
  const cv::Mat part = bgr(region);
  double s = std::min({1.0, 640.0 / part.cols, 480.0 / std::max(1, part.rows)});
  if (part.rows > part.cols) s = std::min({1.0, 480.0 / part.cols, 640.0 / part.rows});
  cv::Mat small = part;
  if (s < 1) cv::resize(part, small, cv::Size(), s, s, cv::INTER_AREA);
  auto found = detector.detect(small);
  // Back to the picture's own pixels (pixel centres at integers).
  const double sx = double(part.cols) / small.cols, sy = double(part.rows) / small.rows;
  const cv::Matx33d up(sx, 0, 0.5 * sx - 0.5 + region.x, 0, sy, 0.5 * sy - 0.5 + region.y, 0, 0, 1);
  for (auto& d : found) {
    d.homography = up * d.homography;
    for (auto& c : d.corners) c = cv::Point2f(float(up(0, 0) * c.x + up(0, 2)), float(up(1, 1) * c.y + up(1, 2)));
  }
  return found;
}

// Share of the smaller quad covered by the other (both convex).
double overlap(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  std::vector<cv::Point2f> pa(a.begin(), a.end()), pb(b.begin(), b.end()), inter;
  if (cv::contourArea(pa, true) < 0) std::reverse(pa.begin(), pa.end());
  if (cv::contourArea(pb, true) < 0) std::reverse(pb.begin(), pb.end());
  const double smaller = std::min(quadArea(a), quadArea(b));
  if (!(smaller > 0) || cv::intersectConvexConvex(pa, pb, inter, true) <= 0) return 0;
  return std::abs(cv::contourArea(inter)) / smaller;
}

}  // namespace

std::vector<Detection> recognise(const cv::Mat& bgr, std::shared_ptr<const TargetDatabase> database) {
  if (bgr.empty() || !database || database->empty()) return {};
  Detector detector(std::move(database));
  std::vector<Detection> all = searchRegion(bgr, cv::Rect({}, bgr.size()), detector);
  // A large picture (a photo of a whole sheet) is searched again at the
  // resolution it offers: overlapping regions of half its size, then of a
  // quarter..., each reduced to a camera frame, down to regions no larger
  // than about that frame. Cards too small in the whole picture come out there.
  auto holdsFrame = [&](cv::Size s) {
    return std::max(s.width, s.height) >= 0.8 * 640 && std::min(s.width, s.height) >= 0.8 * 480;
  };
  for (int parts = 2; holdsFrame({bgr.cols / parts, bgr.rows / parts}); parts *= 2) {
    const int w = bgr.cols / parts, h = bgr.rows / parts;
    for (int y = 0; y + h <= bgr.rows; y += h / 2)
      for (int x = 0; x + w <= bgr.cols; x += w / 2)
        for (auto& d : searchRegion(bgr, cv::Rect(x, y, w, h), detector)) all.push_back(std::move(d));
  }
  // Each card once: its best finding, and of two names for one place the better.
  std::sort(all.begin(), all.end(), [](const Detection& a, const Detection& b) {
    return a.inliers != b.inliers ? a.inliers > b.inliers : a.score > b.score;
  });
  std::vector<Detection> out;
  for (auto& d : all) {
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const Detection& o) { return o.target == d.target || overlap(o.corners, d.corners) > 0.5; });
    if (!seen) out.push_back(std::move(d));
  }
  return out;
}

}  // namespace ar
