// The card recogniser's feature lookup alone: one camera frame's ORB
// descriptors looked up in the index of the 35 cards' distinctive features
// (the nearest feature of each of the four nearest cards, per descriptor).
//
//   BM_IdentityLookup  one frame of a card on clutter (1,000 descriptors)
//   BM_DesignLookup    the same frames in the index of the series' shared design
//   BM_SeriesLookup/N  the same frames in an index of N entries: the real
//                      cards' distinctive features, then copies of them with
//                      a quarter of their bits changed at random, each copy
//                      a card of its own (a series of N / 1,400 cards).
//                      Reports the share of lookups whose nearest entry
//                      within matching distance is the true nearest (by
//                      exhaustive search: `recall`; `recall_close` for
//                      those 40 bits or nearer), the votes the detector
//                      would take as the exhaustive search gives them
//                      (nearest vs nearest of another card: `votes_kept`,
//                      and `votes_other` for votes it would not give), and
//                      the entries measured per lookup (`candidates`).
//                      BM_SeriesLookup/N/0: the
//                      same with the key of the 35 cards kept at every size.
//   BM_AppearanceCheck/N the final appearance check of views of the real
//                      cards, in a series of N cards: the real ones, then
//                      made-up ones (a real card whose own parts show
//                      another card's, flipped and shifted). Reports the
//                      share of views it accepts (`accepted`) and the
//                      model's `megabytes`. BM_AppearanceCheck/N/M: with
//                      the M cards most like the frame compared in full.
//
// Real card features (assets/Cards/Pictures, or stand-ins drawn by code),
// frames drawn with a fixed seed, one core. A smoke run
// (--benchmark_min_time under 0.1 s) takes eight cards, and series a
// hundredth of the size.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/database_cache.h"
#include "ar/pose.h"
#include "ar/synthetic_view.h"
#include "bench/recognition_scenes.h"

namespace {

int gCards = 0;  // 0: all
bool gSmoke = false;  // a smoke run: small series too
constexpr int kMatchDistance = 72;  // the detector's: a farther nearest does not match
constexpr int kCloseDistance = 40;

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
    pictureSize = bgr[0].size();
    auto camera = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
    auto orb = cv::ORB::create(1000, 1.25f, 6, 15, 0, 2, cv::ORB::FAST_SCORE, 31, 12);
    for (int i = 0; i < 16; ++i) {
      auto v = bench::randomView(i % int(bgr.size()), bgr[size_t(i) % bgr.size()], {}, camera, rng);
      cv::Mat grey, desc;
      cv::cvtColor(v.frame, grey, cv::COLOR_BGR2GRAY);
      std::vector<cv::KeyPoint> kps;
      orb->detectAndCompute(grey, cv::noArray(), kps, desc);
      frames.push_back(desc);
      views.push_back({i % int(bgr.size()), ar::greyPyramid(grey, 4),
                       cv::getPerspectiveTransform(ar::pictureCorners(pictureSize).data(), v.corners.data())});
    }
    for (int i = 0; i < database->distinctiveCount(); ++i)
      distinctive.push_back(database->targets()[size_t(database->entryTarget(i))].features.descriptors.row(database->entryFeature(i)));
  }
  cv::Mat distinctive;
  struct View {
    int card;
    std::vector<cv::Mat> pyramid;
    cv::Matx33d pictureToFrame;
  };
  std::vector<View> views;
  cv::Size pictureSize;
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

// An index of `entries` entries grown from the real cards' features, and
// the true nearest distance of each descriptor of the first frames.
struct Series {
  ar::HammingIndex index;
  struct Truth {
    int nearest = 256, label = -1, other = 256;  // other: the nearest of another label
  };
  std::vector<std::vector<Truth>> truth;  // per frame, per descriptor

  Series(int entries, const ar::HammingIndexParams& params) {
    const auto& s = setup();
    const cv::Mat& base = s.distinctive;
    cv::Mat all(entries, 32, CV_8U);
    std::vector<int> labels(static_cast<size_t>(entries));
    cv::RNG rng(77);
    const int cards = s.database->size();
    for (int i = 0; i < entries; ++i) {
      const int from = i % base.rows, copy = i / base.rows;
      base.row(from).copyTo(all.row(i));
      labels[size_t(i)] = s.database->entryTarget(from) + cards * copy;
      if (copy == 0) continue;
      std::uint8_t* d = all.ptr(i);
      for (int byte = 0; byte < 32; ++byte)
        for (int bit = 0; bit < 8; ++bit)
          if (rng.uniform(0, 4) == 0) d[byte] ^= std::uint8_t(1u << bit);
    }
    index.build(all, labels, params);
    // The truth is the same whatever the index: found once per size.
    static std::map<int, std::vector<std::vector<Truth>>> known;
    if (auto k = known.find(entries); k != known.end()) {
      truth = k->second;
      return;
    }
    for (size_t f = 0; f < std::min<size_t>(2, s.frames.size()); ++f) {
      const cv::Mat& q = s.frames[f];
      std::vector<Truth> nearest(static_cast<size_t>(q.rows));
      for (int r = 0; r < q.rows; ++r) {
        const auto* a = reinterpret_cast<const std::uint64_t*>(q.ptr(r));
        Truth& t = nearest[size_t(r)];
        for (int e = 0; e < entries; ++e) {
          const int d = ar::hammingDistance(a, reinterpret_cast<const std::uint64_t*>(all.ptr(e)));
          if (d < t.nearest) {
            if (labels[size_t(e)] != t.label) t.other = t.nearest;
            t.nearest = d, t.label = labels[size_t(e)];
          } else if (d < t.other && labels[size_t(e)] != t.label) {
            t.other = d;
          }
        }
      }
      truth.push_back(std::move(nearest));
    }
    known[entries] = truth;
  }
};

// What the detector takes for a vote: the nearest within matching
// distance, clearly nearer than the nearest of another label.
constexpr float kRatio = 0.85f;
int voteOf(int nearest, int label, int other) {
  return nearest <= kMatchDistance && float(nearest) < kRatio * float(other) ? label : -1;
}

const Series& series(int entries, bool scaled) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Series>> made;
  auto& s = made[{entries, scaled}];
  ar::HammingIndexParams params;
  params.growWithSize = scaled;
  if (!s) s = std::make_unique<Series>(entries, params);
  return *s;
}

void BM_SeriesLookup(benchmark::State& state) {
  const auto& s = setup();
  const Series& series = ::series(gSmoke ? int(state.range(0)) / 100 : int(state.range(0)), state.range(1) != 0);
  std::vector<ar::HammingIndex::Hit> hits;
  std::vector<int> counts;
  size_t i = 0;
  long lookups = 0;
  for (auto _ : state) {
    const cv::Mat& frame = s.frames[i++ % s.frames.size()];
    series.index.nearestLabelsAll(frame, 4, hits, counts);
    benchmark::DoNotOptimize(hits.data());
    lookups += frame.rows;
  }
  // Recall of the true nearest, for those within matching distance, and
  // for the close ones (most true matches).
  int matter = 0, found = 0, close = 0, foundClose = 0, votes = 0, sameVotes = 0, otherVotes = 0;
  double candidates = 0;
  for (size_t f = 0; f < series.truth.size(); ++f) {
    series.index.nearestLabelsAll(s.frames[f], 4, hits, counts);
    for (int r = 0; r < s.frames[f].rows; ++r) {
      candidates += series.index.candidateCount(s.frames[f].ptr(r));
      const auto& t = series.truth[f][size_t(r)];
      const int n = counts[size_t(r)];
      const ar::HammingIndex::Hit* h = &hits[size_t(r) * 4];
      const int vote = n == 0 ? -1 : voteOf(h[0].distance, series.index.label(h[0].entry), n > 1 ? h[1].distance : 256);
      const int trueVote = voteOf(t.nearest, t.label, t.other);
      votes += trueVote >= 0;
      sameVotes += trueVote >= 0 && vote == trueVote;
      otherVotes += vote >= 0 && vote != trueVote;
      const int truth = t.nearest;
      if (truth > kMatchDistance) continue;
      const bool hit = counts[size_t(r)] > 0 && hits[size_t(r) * 4].distance == truth;
      ++matter;
      found += hit;
      if (truth <= kCloseDistance) ++close, foundClose += hit;
    }
  }
  int rows = 0;
  for (size_t f = 0; f < series.truth.size(); ++f) rows += s.frames[f].rows;
  state.counters["entries"] = series.index.size();
  state.counters["bits"] = series.index.params().bitsPerKey;
  state.counters["tables"] = series.index.params().tables;
  state.counters["recall"] = matter ? double(found) / matter : 0;
  state.counters["recall_close"] = close ? double(foundClose) / close : 0;
  state.counters["candidates"] = rows ? candidates / rows : 0;
  // Of the votes an exhaustive search casts, the share the index casts
  // alike, and the votes it casts that the exhaustive search does not.
  state.counters["votes_kept"] = votes ? double(sameVotes) / votes : 0;
  state.counters["votes_other"] = votes ? double(otherVotes) / votes : 0;
  state.counters["us_per_lookup"] = benchmark::Counter(double(lookups) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The appearance model of a series of `cards` cards, the real ones first,
// comparing the frame in full with the `nearest` cards it resembles most.
// Built from pictures at twice its thumbnails' width (a thousand canonical
// pictures would take a gigabyte), the same at every size.
std::unique_ptr<ar::AppearanceModel> appearanceOf(int cards, int nearest) {
  const auto& s = setup();
  const cv::Size canonical = s.database->targets()[0].grey.size();
  const int width = 2 * ar::AppearanceParams{}.thumbWidth;
  const cv::Size reduced(width, int(std::lround(double(width) * canonical.height / canonical.width)));
  std::vector<cv::Mat> grey;
  for (auto& t : s.database->targets()) {
    cv::Mat g;
    cv::resize(t.grey, g, reduced, 0, 0, cv::INTER_AREA);
    grey.push_back(g);
  }
  const int real = int(grey.size());
  cv::Mat own;
  cv::resize(s.database->appearance().distinctMask(), own, reduced, 0, 0, cv::INTER_NEAREST);
  cv::RNG rng(91);
  for (int i = real; i < cards; ++i) {
    const int base = i % real, other = (base + 1 + rng.uniform(0, real - 1)) % real;
    cv::Matx23d shift(1, 0, rng.uniform(-40, 40), 0, 1, rng.uniform(-40, 40));
    cv::Mat g = grey[size_t(base)].clone(), flipped, shifted;
    cv::flip(grey[size_t(other)], flipped, rng.uniform(-1, 2));
    cv::warpAffine(flipped, shifted, shift, g.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
    shifted.copyTo(g, own);
    grey.push_back(g);
  }
  auto model = std::make_unique<ar::AppearanceModel>();
  ar::AppearanceParams params;
  params.nearestTargets = nearest;
  model->build(grey, {}, params);
  return model;
}

void BM_AppearanceCheck(benchmark::State& state) {
  const auto& s = setup();
  const auto model = appearanceOf(gSmoke ? std::min(int(state.range(0)), 20) : int(state.range(0)), int(state.range(1)));
  const cv::Size canonical = s.database->targets()[0].grey.size();
  const cv::Matx33d toCanonical = s.database->targets()[0].pictureToCanonical;
  size_t i = 0;
  for (auto _ : state) {
    const auto& v = s.views[i++ % s.views.size()];
    benchmark::DoNotOptimize(model->verify(v.pyramid, v.pictureToFrame * toCanonical.inv(), v.card, canonical).accepted);
  }
  int accepted = 0;
  for (const auto& v : s.views) accepted += model->verify(v.pyramid, v.pictureToFrame * toCanonical.inv(), v.card, canonical).accepted;
  state.counters["cards"] = model->targetCount();
  state.counters["accepted"] = double(accepted) / double(s.views.size());
  state.counters["megabytes"] = double(model->memoryBytes()) / 1e6;
}

}  // namespace

BENCHMARK(BM_IdentityLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignLookup)->Unit(benchmark::kMillisecond);
// Second argument 0: the key of the smallest index kept at every size.
BENCHMARK(BM_SeriesLookup)->ArgsProduct({{50000, 300000, 1500000}, {1, 0}})->Unit(benchmark::kMillisecond);
// Second argument: the cards compared in full (every card: as when each
// verification compared them all).
BENCHMARK(BM_AppearanceCheck)
    ->Args({35, ar::AppearanceParams{}.nearestTargets})
    ->Args({200, ar::AppearanceParams{}.nearestTargets})
    ->Args({1000, ar::AppearanceParams{}.nearestTargets})
    ->Args({200, 199})
    ->Args({1000, 999})
    ->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view a = argv[i]; a.rfind("--benchmark_min_time=", 0) == 0 && std::atof(argv[i] + 21) < 0.1) gCards = 8, gSmoke = true;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
