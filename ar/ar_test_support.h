#pragma once
// Shared by the tracking tests: stand-in cards written to a temporary
// folder, a database of a few of them (built once per test program), and
// camera-like views of cards at chosen poses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/alignment.h"
#include "ar/appearance.h"
#include "ar/database_cache.h"
#include "ar/image_target.h"
#include "ar/pose.h"
#include "ar/standin_cards.h"
#include "ar/synthetic_view.h"
#include "ar/target_database.h"

namespace ar::test {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/tavi-ar-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Four stand-in cards of one series (same frame, different portraits).
inline const std::vector<TargetPicture>& standInPictures() {
  static const std::vector<TargetPicture> pictures = [] {
    std::vector<TargetPicture> out;
    for (int i = 0; i < 4; ++i) {
      TargetPicture p;
      p.target.name = "card_0" + std::to_string(i);
      p.bgr = makeStandInCard(i);
      p.contentHash = std::uint64_t(i + 1);
      out.push_back(p);
    }
    return out;
  }();
  return pictures;
}

inline std::shared_ptr<const TargetDatabase> standInDatabase() {
  static const std::shared_ptr<const TargetDatabase> db = TargetDatabase::build(standInPictures());
  return db;
}

// Where a card of `picture` size appears when held at `pose` in front of the
// default 640×480, 60° camera.
struct Placement {
  double distance = 2.0;   // card widths
  double tiltDegrees = 0;  // about the card's horizontal axis
  double rollDegrees = 0;  // in the picture plane
  cv::Point2d offset;      // of the card's centre, card widths (x right, y up)
};

inline glm::mat4 poseOf(const Placement& p) {
  double t = p.tiltDegrees * CV_PI / 180, r = p.rollDegrees * CV_PI / 180;
  cv::Matx33d rz(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
  cv::Matx33d rx(1, 0, 0, 0, std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t));
  cv::Matx33d rot = rz * rx;
  glm::mat4 m(1.0f);
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) m[c][row] = float(rot(row, c));
  m[3][0] = float(p.offset.x);
  m[3][1] = float(p.offset.y);
  m[3][2] = float(-p.distance);
  return m;
}

inline CameraIntrinsics camera() { return CameraIntrinsics::fromFieldOfView({640, 480}, 60); }

inline cv::Matx33d placementHomography(const Placement& p, cv::Size picture) {
  return homographyFromPose(poseOf(p), picture, camera());
}

inline std::array<cv::Point2f, 4> placedCorners(const cv::Matx33d& h, cv::Size picture) {
  auto c = pictureCorners(picture);
  for (auto& q : c) q = applyHomography(h, q);
  return c;
}

// A cluttered background (bare frames of the series among the clutter).
inline cv::Mat clutter(unsigned seed) {
  cv::RNG rng(seed);
  std::vector<cv::Mat> bgr;
  for (auto& p : standInPictures()) bgr.push_back(p.bgr);
  cv::Mat shared = sharedDesignMask(bgr);
  std::vector<cv::Mat> decoys = {bareFrame(bgr[0], shared, rng)};
  return makeClutter({640, 480}, rng, decoys);
}

inline double worstCornerError(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  double worst = 0;
  for (int i = 0; i < 4; ++i) worst = std::max(worst, double(cv::norm(a[size_t(i)] - b[size_t(i)])));
  return worst;
}

// Stand-in card 1 on clutter, smeared `length` px at `angle` degrees by the
// camera's motion, and a starting fit `off` frame pixels from its place:
// what the alignment gets from the features of a smeared card.
struct SmearedCard {
  const TargetModel& model;
  cv::Matx33d truth, start;
  std::vector<cv::Mat> pyramid;

  // Mean distance of the corners under `h` from the true ones, frame pixels.
  double meanError(const cv::Matx33d& h) const {
    const auto q = projectCorners(h, model.grey.size()), corners = projectCorners(truth, model.grey.size());
    double sum = 0;
    for (size_t k = 0; k < 4; ++k) sum += cv::norm(q[k] - corners[k]);
    return sum / 4;
  }
};

inline SmearedCard smearedCard(double length, double angle, cv::Point2f off) {
  const auto& pic = standInPictures()[1];
  const TargetModel& model = standInDatabase()->targets()[1];
  const cv::Matx33d placed = placementHomography({2.2, 20, 30, {0.05, 0}}, pic.bgr.size());
  const cv::Matx33d truth = placed * model.pictureToCanonical.inv();
  cv::Mat frame = clutter(5), grey;
  drawPicture(frame, pic.bgr, placed);
  cv::RNG rng(3);
  degrade(frame, {0.3, 3.0, 0.9, 0.1, 80, length, angle}, rng);
  cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
  return {model, truth, cv::Matx33d(1, 0, off.x, 0, 1, off.y, 0, 0, 1) * truth, greyPyramid(grey, 4)};
}

}  // namespace ar::test
