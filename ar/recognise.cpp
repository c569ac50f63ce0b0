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

std::vector<Detection> recognise(const cv::Mat& bgr, std::shared_ptr<const TargetDatabase> database) {
  if (bgr.empty() || !database || database->empty()) return {};
  double s = std::min({1.0, 640.0 / bgr.cols, 480.0 / std::max(1, bgr.rows)});
  if (bgr.rows > bgr.cols) s = std::min({1.0, 480.0 / bgr.cols, 640.0 / bgr.rows});
  cv::Mat small = bgr;
  if (s < 1) cv::resize(bgr, small, cv::Size(), s, s, cv::INTER_AREA);
  Detector detector(std::move(database));
  auto found = detector.detect(small);
  if (s < 1) {
    // Back to the picture's own pixels (pixel centres at integers).
    double sx = double(bgr.cols) / small.cols, sy = double(bgr.rows) / small.rows;
    cv::Matx33d up(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
    for (auto& d : found) {
      d.homography = up * d.homography;
      for (auto& c : d.corners) c = cv::Point2f(float(up(0, 0) * c.x + up(0, 2)), float(up(1, 1) * c.y + up(1, 2)));
    }
  }
  return found;
}

}  // namespace ar
