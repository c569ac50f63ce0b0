// Photos of the printed sheets: the A4 sheets `tavi cards` writes, each
// photographed at 12 megapixels as a phone would (held upright over the
// sheet, a little off straight, uneven light, lens blur, sensor noise,
// JPEG), then read as `tavi scan` reads a picture. Per photo: the cards
// found of those on the sheet, wrong cards, cards reported twice, time.
//
//   bench_sheet_photo_bench [--megapixels N] [--write DIR: also writes the photos as JPEG]
//                           [--benchmark_min_time X: a quick smoke run, one smaller photo]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/recognise.h"
#include "ar/synthetic_view.h"
#include "bench/recognition_scenes.h"
#include "collection/print_sheets.h"
#include "engine/base/log.h"
#include "engine/base/test_files.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Pose {
  const char* label;
  // The sheet's corners in the photo, as shares of its width and height
  // (top left, top right, bottom right, bottom left).
  float corners[4][2];
  double light;  // how much darker the far side is (0: even)
};

// Held over the sheet: nearly straight, then turned and leaning.
const Pose kPoses[] = {
    {"nearly straight", {{0.06f, 0.05f}, {0.93f, 0.04f}, {0.95f, 0.96f}, {0.05f, 0.95f}}, 0.15},
    {"turned, leaning", {{0.12f, 0.09f}, {0.86f, 0.02f}, {0.97f, 0.93f}, {0.02f, 0.99f}}, 0.3},
};

// The sheet photographed at `size` (upright), on a wooden table.
cv::Mat photograph(const cv::Mat& sheet, cv::Size size, const Pose& pose, cv::RNG& rng) {
  cv::Mat photo(size, CV_8UC3, cv::Scalar(60, 95, 130));
  cv::randn(photo, cv::Scalar(60, 95, 130), cv::Scalar(12, 12, 12));
  std::vector<cv::Point2f> from = {{0, 0}, {float(sheet.cols), 0}, {float(sheet.cols), float(sheet.rows)}, {0, float(sheet.rows)}}, to;
  for (auto& c : pose.corners) to.push_back({c[0] * size.width, c[1] * size.height});
  ar::drawPicture(photo, sheet, cv::getPerspectiveTransform(from, to));
  // Light falling off towards the bottom right, the lens's own softness,
  // then the sensor's noise and the phone's JPEG.
  cv::Mat light(size, CV_32F);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      light.at<float>(y, x) = float(1.0 - pose.light * (0.5 * x / size.width + 0.5 * y / size.height));
  cv::Mat f, lit;
  photo.convertTo(f, CV_32FC3);
  cv::Mat light3;
  cv::merge(std::vector<cv::Mat>{light, light, light}, light3);
  cv::multiply(f, light3, f);
  cv::GaussianBlur(f, f, {0, 0}, 1.2);
  cv::Mat noise(size, CV_32FC3);
  rng.fill(noise, cv::RNG::NORMAL, 0, 5);
  f += noise;
  f.convertTo(lit, CV_8UC3);
  std::vector<std::uint8_t> jpeg;
  cv::imencode(".jpg", lit, jpeg, {cv::IMWRITE_JPEG_QUALITY, 88});
  return cv::imdecode(jpeg, cv::IMREAD_COLOR);
}

}  // namespace

int main(int argc, char** argv) {
  double megapixels = 12;
  std::string writeDir;
  bool smoke = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--megapixels") && i + 1 < argc) megapixels = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--write") && i + 1 < argc) writeDir = argv[++i];
    else if (!std::strncmp(argv[i], "--benchmark_min_time", 20)) smoke = true;
  }
  if (smoke) megapixels = 3;
  cv::setNumThreads(1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::setLogEcho(true);

  bool standIns = false;
  // The smoke run knows only the first sheet's cards: its database builds fast.
  auto targets = bench::cardTargets(smoke ? 9 : 0, standIns);
  if (standIns) {
    std::fprintf(stderr, "need the series' card pictures (assets/Cards/Pictures; set TAVI_ASSETS)\n");
    return 1;
  }
  auto t0 = Clock::now();
  auto db = ar::TargetDatabase::build(ar::loadTargetPictures(targets));
  std::printf("sheet photo benchmark: %d cards (database built in %.1f s), photos of %.0f megapixels, one core\n", db->size(),
              msSince(t0) / 1000, megapixels);

  engine::test::TempDir temp("tavi-sheet-photos");
  const auto files = collection::writePrintSheets(temp.path());
  const int perSheet = int((files.cards.size() + files.sheets.size() - 1) / files.sheets.size());
  // Upright, 4:3, as a phone photographs an upright sheet.
  const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 3 / 4)));
  const cv::Size size(width, width * 4 / 3);
  cv::RNG rng(1812);
  int totalFound = 0, totalCards = 0, totalWrong = 0, totalTwice = 0;
  double totalMs = 0;
  for (size_t s = 0; s < files.sheets.size(); ++s) {
    cv::Mat sheet = cv::imread(files.sheets[s].string(), cv::IMREAD_COLOR);
    if (sheet.empty()) {
      std::fprintf(stderr, "cannot read the sheet %s\n", files.sheets[s].c_str());
      return 1;
    }
    const int first = int(s) * perSheet, last = std::min(int(files.cards.size()), first + perSheet);
    for (const Pose& pose : kPoses) {
      if (smoke && &pose != kPoses) continue;
      cv::Mat photo = photograph(sheet, size, pose, rng);
      if (!writeDir.empty()) {
        std::filesystem::create_directories(writeDir);
        cv::imwrite(fmt::format("{}/sheet_{}_{}.jpg", writeDir, s + 1, &pose - kPoses), photo, {cv::IMWRITE_JPEG_QUALITY, 88});
      }
      auto t = Clock::now();
      auto found = ar::recognise(photo, db);
      const double ms = msSince(t);
      int right = 0, wrong = 0, twice = 0;
      std::vector<int> seen(size_t(db->size()), 0);
      for (auto& d : found) {
        if (d.target < 0 || d.target >= db->size()) continue;
        if (seen[size_t(d.target)]++) ++twice;
        (d.target >= first && d.target < last ? right : wrong)++;
      }
      std::printf("  sheet %zu, %-16s %dx%d: %d of %d cards, %d wrong, %d reported twice, %.0f ms\n", s + 1, pose.label, size.width,
                  size.height, right, last - first, wrong, twice, ms);
      totalFound += right, totalCards += last - first, totalWrong += wrong, totalTwice += twice, totalMs += ms;
    }
    if (smoke) break;
  }
  std::printf("all photos: %d of %d cards (%.1f %%), %d wrong, %d reported twice, %.0f ms per photo\n", totalFound, totalCards,
              100.0 * totalFound / std::max(1, totalCards), totalWrong, totalTwice,
              totalMs / std::max<size_t>(1, smoke ? 1 : files.sheets.size() * std::size(kPoses)));
  return 0;
}
