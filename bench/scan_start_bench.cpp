// How soon scanning is ready: the whole app, headless, enters the scanning
// scene with a card held before the camera, and the clock runs until the
// card is found.
//
//   first launch    no feature cache yet: the card features are extracted
//   second launch   the app quit in between (its temporary cache folder
//                   emptied, as at every quit); median of the runs
//   as in a window  second and first launches with frames paced at 60 a
//                   second of wall time and the session not waiting for its
//                   tracker: when the camera picture shows and the card is found
//   feature load    a second launch's feature load on the calling thread,
//                   whole (the picture files hashed, the cache read, the
//                   database assembled) and its two main parts
//
// Headless frames run on a virtual clock as fast as they can, each waiting
// for the tracker (lockstep): the wall time is what entering the scene
// costs. "scene clock" is the app's own time at the first find, which in a
// window is wall time: it includes the start-up sequence (one card target
// every 0.05 s, then the camera), hence the paced runs.
//
// Usage: taskset -c N bench_scan_start_bench [--benchmark_min_time=S]
//        (a small S runs fewer second launches)

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/app.h"
#include "ar/ar_session.h"
#include "ar/database_cache.h"
#include "ar/image_target_behaviour.h"
#include "ar/recognise.h"
#include "ar/synthetic_view.h"
#include "engine/base/log.h"
#include "engine/files/resources.h"
#include "engine/platform/platform.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

fs::path tempDir(const char* what) {
  std::string tmpl = std::string("/tmp/tavi-bench-") + what + "-XXXXXX";
  return ::mkdtemp(tmpl.data());
}

// A 640×480 camera frame with card 7 in it, a third of the frame high.
fs::path cameraFrame(const fs::path& dir) {
  cv::Mat card = cv::imread((engine::Resources::root() / "Cards" / "Pictures" / "card_07.png").string(), cv::IMREAD_COLOR);
  cv::RNG rng(7);
  cv::Mat frame = ar::makeClutter({640, 480}, rng);
  float w = float(card.cols), h = float(card.rows);
  std::array<cv::Point2f, 4> from = {cv::Point2f(-0.5f, -0.5f), cv::Point2f(w - 0.5f, -0.5f), cv::Point2f(w - 0.5f, h - 0.5f),
                                     cv::Point2f(-0.5f, h - 0.5f)};
  std::array<cv::Point2f, 4> to = {cv::Point2f(236, 112), cv::Point2f(410, 100), cv::Point2f(424, 344), cv::Point2f(228, 352)};
  ar::drawPicture(frame, card, cv::getPerspectiveTransform(from.data(), to.data()));
  auto file = dir / "frame.png";
  cv::imwrite(file.string(), frame);
  return file;
}

struct Launch {
  double toPictureMs = -1;  // wall time to the first camera picture
  double toFoundMs = -1;    // wall time to the first card found
  double sceneSeconds = -1; // the app's clock at the first find
};

// `paced`: as in a window, frames at 60 a second of wall time and the
// session not waiting for its tracker; else headless lockstep, as fast as
// frames go.
Launch enterScanning(const fs::path& frame, bool paced) {
  auto data = tempDir("data");
  Launch out;
  {
    tavi::Options options;
    options.headless = true;
    options.dataDir = data;
    tavi::App app(options);
    app.camera({{"files", engine::Json::array({frame.string()})}});
    auto& world = app.world();
    const double clock0 = world.unscaledTime();
    auto t0 = Clock::now();
    world.loadScene("Scanning");
    for (int i = 0; i < 60 * 60 && out.toFoundMs < 0; ++i) {
      auto frameStart = Clock::now();
      app.runFrames(1);
      if (paced) {
        if (auto* s = world.findObjectOfType<ar::ArSession>(true)) s->lockstep = false;
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
      }
      if (out.toPictureMs < 0)
        if (auto* s = world.findObjectOfType<ar::ArSession>(true); s && s->frameTexture()) out.toPictureMs = msSince(t0);
      for (auto* t : world.findObjectsOfType<ar::ImageTargetBehaviour>(true))
        if (t->isTracked()) {
          out.toFoundMs = msSince(t0);
          out.sceneSeconds = world.unscaledTime() - clock0;
          break;
        }
    }
  }
  // What quitting the app does to the cache.
  engine::platform::clearCacheFolder();
  fs::remove_all(data);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_min_time=", 21) == 0) quick = std::atof(argv[i] + 21) < 0.1;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::setLogEcho(false);
  auto cache = tempDir("cache");
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  tavi::registerTypes();

  auto frames = tempDir("frames");
  auto frame = cameraFrame(frames);
  Launch first = enterScanning(frame, false);
  std::vector<double> found, picture, scene;
  for (int i = 0; i < (quick ? 2 : 7); ++i) {
    Launch l = enterScanning(frame, false);
    found.push_back(l.toFoundMs);
    scene.push_back(l.sceneSeconds);
  }
  std::vector<double> pacedFound;
  for (int i = 0; i < (quick ? 1 : 3); ++i) {
    Launch l = enterScanning(frame, true);
    pacedFound.push_back(l.toFoundMs);
    picture.push_back(l.toPictureMs);
  }
  // A first launch as in a window, on a cache of its own.
  auto freshCache = tempDir("cache");
  ::setenv("XDG_CACHE_HOME", freshCache.c_str(), 1);
  Launch pacedFirst = enterScanning(frame, true);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  fs::remove_all(freshCache);
  auto missed = [](const std::vector<double>& v) { return std::any_of(v.begin(), v.end(), [](double x) { return x < 0; }); };
  if (first.toFoundMs < 0 || pacedFirst.toFoundMs < 0 || missed(found) || missed(pacedFound)) {
    std::fprintf(stderr, "scan_start_bench: the card was not found within a minute of scene time\n");
    return 1;
  }

  // The second launch's feature load, whole and part by part.
  auto targets = ar::cardTargets();
  auto t0 = Clock::now();
  auto whole = ar::loadOrBuildDatabase(targets);
  double wholeMs = msSince(t0);
  auto pictures = ar::loadTargetPictures(targets);
  std::vector<ar::TargetModel> models;
  std::string why;
  t0 = Clock::now();
  bool read = ar::readDatabaseCache(whole.cacheFile, ar::databaseKey(pictures, {}), targets, models, why);
  double readMs = msSince(t0);
  std::error_code ec;
  auto fileMb = double(fs::file_size(whole.cacheFile, ec)) / (1 << 20);
  t0 = Clock::now();
  auto db = ar::TargetDatabase::assemble(std::move(models), {});
  double assembleMs = msSince(t0);

  std::printf("entering the scanning scene to the first card found (headless, lockstep, wall time):\n");
  std::printf("  first launch (features extracted):       %7.0f ms  (scene clock %.2f s)\n", first.toFoundMs,
              first.sceneSeconds);
  std::printf("  second launch (median of %zu):             %7.0f ms  (scene clock %.2f s)  target <= 1500 ms  %s\n",
              found.size(), median(found), median(scene), median(found) <= 1500 ? "met" : "MISSED");
  std::printf("as in a window (frames paced at 60 a second, no lockstep; the start-up sequence alone takes 1750 ms):\n");
  std::printf("  second launch (median of %zu): first camera picture %5.0f ms, first card found %5.0f ms\n", pacedFound.size(),
              median(picture), median(pacedFound));
  std::printf("  first launch:                 first camera picture %5.0f ms, first card found %5.0f ms\n",
              pacedFirst.toPictureMs, pacedFirst.toFoundMs);
  std::printf("second launch's feature load, on this thread (%zu cards): %.1f ms %s\n", targets.size(), wholeMs,
              whole.fromCache ? "" : "(NOT from the cache)");
  std::printf("  reading the cache file (%.1f MB):        %7.1f ms  %s\n", fileMb, readMs, read ? "" : why.c_str());
  std::printf("  assembling the database:                 %7.1f ms  (%d features)\n", assembleMs, db->featureCount());
#ifndef NDEBUG
  std::printf("(unoptimised build: these figures mean nothing; build with -DCMAKE_BUILD_TYPE=Release)\n");
#endif
  fs::remove_all(cache);
  fs::remove_all(frames);
  return 0;
}
