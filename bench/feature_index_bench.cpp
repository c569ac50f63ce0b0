// The card recogniser's feature lookup alone: one camera frame's ORB
// descriptors looked up in the index of the 35 cards' distinctive features
// (the nearest feature of each of the four nearest cards, per descriptor).
//
//   BM_IdentityLookup  one frame of a card on clutter (1,000 descriptors)
//   BM_DesignLookup    the same frames in the index of the series' shared design
//
// Real card features (assets/Cards/Pictures, or stand-ins drawn by code),
// frames drawn with a fixed seed, one core. A smoke run
// (--benchmark_min_time under 0.1 s) takes eight cards.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/database_cache.h"
#include "ar/synthetic_view.h"
#include "bench/recognition_scenes.h"

namespace {

int gCards = 0;  // 0: all

struct Setup {
  std::shared_ptr<const ar::TargetDatabase> database;
  std::vector<cv::Mat> frames;  // descriptors, one Mat per frame

  Setup() {
    cv::setNumThreads(1);
    bool standIns = false;
    auto targets = bench::cardTargets(gCards, standIns);
    auto pictures = ar::loadTargetPictures(targets);
    database = ar::loadOrBuildDatabase(pictures, {}, {}).database;
    std::vector<cv::Mat> bgr;
    for (auto& p : pictures) bgr.push_back(p.bgr);
    cv::RNG rng(20240611u);
    auto camera = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
    auto orb = cv::ORB::create(1000, 1.25f, 6, 15, 0, 2, cv::ORB::FAST_SCORE, 31, 12);
    for (int i = 0; i < 16; ++i) {
      auto v = bench::randomView(i % int(bgr.size()), bgr[size_t(i) % bgr.size()], {}, camera, rng);
      cv::Mat grey, desc;
      cv::cvtColor(v.frame, grey, cv::COLOR_BGR2GRAY);
      std::vector<cv::KeyPoint> kps;
      orb->detectAndCompute(grey, cv::noArray(), kps, desc);
      frames.push_back(desc);
    }
  }
};

const Setup& setup() {
  static Setup s;
  return s;
}

void BM_IdentityLookup(benchmark::State& state) {
  const auto& s = setup();
  std::vector<ar::HammingIndex::Hit> hits;
  std::vector<int> counts;
  size_t i = 0;
  for (auto _ : state) {
    s.database->identityIndex().nearestLabelsAll(s.frames[i++ % s.frames.size()], 4, hits, counts);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["entries"] = s.database->identityIndex().size();
}

void BM_DesignLookup(benchmark::State& state) {
  const auto& s = setup();
  std::vector<ar::HammingIndex::Nearest> nearest;
  size_t i = 0;
  for (auto _ : state) {
    s.database->designIndex().nearestNotLabelledAll(s.frames[i++ % s.frames.size()], -1, nearest);
    benchmark::DoNotOptimize(nearest.data());
  }
  state.counters["entries"] = s.database->designIndex().size();
}

}  // namespace

BENCHMARK(BM_IdentityLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignLookup)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view a = argv[i]; a.rfind("--benchmark_min_time=", 0) == 0 && std::atof(argv[i] + 21) < 0.1) gCards = 8;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
