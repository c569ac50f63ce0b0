// Does the card rating follow what the recogniser really does? The series'
// cards and pictures spoilt on purpose (each added to the series as a card
// of its own) are rated, then looked for in synthetic camera views; score
// and recall are printed side by side, per picture.
//
//   bench_card_rating_bench [--views N] [--seed S] [--benchmark_min_time X: a quick smoke run]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <opencv2/core.hpp>

#include "ar/card_rating.h"
#include "ar/detector.h"
#include "ar/spoiled_cards.h"
#include "ar/target_database.h"
#include "bench/recognition_scenes.h"
#include "engine/base/log.h"

namespace {

struct Rated {
  std::string label;
  cv::Mat picture;
  ar::CardRating rating;
  int found = 0, wrong = 0, views = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int views = 24;
  unsigned seed = 2026;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--views") && i + 1 < argc) views = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = unsigned(std::atoi(argv[++i]));
    else if (!std::strncmp(argv[i], "--benchmark_min_time", 20)) views = 2;
  }
  cv::setNumThreads(1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::setLogEcho(true);
  bool standIns = false;
  auto pictures = ar::loadTargetPictures(bench::cardTargets(0, standIns));
  if (pictures.size() < 12) {
    std::fprintf(stderr, "need the series' card pictures (assets/Cards/Pictures; set TAVI_ASSETS)\n");
    return 1;
  }
  auto series = ar::TargetDatabase::build(pictures);
  const ar::SeriesNorms norms = ar::seriesNorms(*series);
  std::printf("card rating against recall: %zu cards, %d views per picture, seed %u, one core\n", pictures.size(), views, seed);
  std::printf("series norms: %.0f own features, %.2f density in the weakest half, %.2f shared with other cards, %.2f repeated\n\n",
              norms.own, norms.weakHalf, norms.nearShare, norms.repeated);

  std::vector<Rated> all;
  for (size_t c = 0; c < pictures.size(); ++c) all.push_back({fmt::format("carte {:02d}", c + 1), pictures[c].bgr, {}});
  // Spoilt pictures, each from a different card (the near copy from card 12).
  const int from[] = {3, 8, 17, 11};
  for (size_t k = 0; k < std::size(ar::kSpoils); ++k) {
    auto how = ar::kSpoils[k];
    all.push_back({fmt::format("{} (carte {:02d})", ar::spoilName(how), from[k] + 1),
                   ar::spoilCard(pictures[size_t(from[k])].bgr, series->appearance().distinctMask(), how), {}});
  }
  for (auto& r : all) r.rating = ar::rateCard(r.picture, *series, norms);

  // The spoilt pictures join the series as cards, as a new card would.
  std::vector<ar::TargetPicture> withSpoilt = pictures;
  for (size_t i = pictures.size(); i < all.size(); ++i)
    withSpoilt.push_back({{fmt::format("spoilt_{}", i - pictures.size()), {}, 1.0f}, all[i].picture, std::uint64_t(i + 1)});
  auto db = ar::TargetDatabase::build(withSpoilt);
  std::vector<cv::Mat> bgr;
  for (auto& p : pictures) bgr.push_back(p.bgr);
  cv::Mat shared = ar::sharedDesignMask(bgr);
  cv::RNG rng(seed);
  std::vector<cv::Mat> decoys;
  for (int i = 0; i < 6; ++i) decoys.push_back(ar::bareFrame(bgr[size_t(i) % bgr.size()], shared, rng));
  auto camera = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
  ar::Detector detector(db);
  for (int v = 0; v < views; ++v)
    for (size_t i = 0; i < all.size(); ++i) {
      auto view = bench::randomView(int(i), all[i].picture, decoys, camera, rng);
      ++all[i].views;
      for (auto& d : detector.detect(view.frame)) (d.target == int(i) ? all[i].found : all[i].wrong)++;
    }

  std::printf("%-30s %5s %7s %6s  %s\n", "picture", "score", "recall", "wrong", "reason");
  double cardsRecall = 0;
  int lowestCard = 100;
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& r = all[i];
    double recall = r.views ? double(r.found) / r.views : 0;
    if (i < pictures.size()) cardsRecall += recall, lowestCard = std::min(lowestCard, r.rating.score);
    std::printf("%-30s %5d %6.0f%% %6d  %s\n", r.label.c_str(), r.rating.score, 100 * recall, r.wrong, r.rating.reason.c_str());
  }
  std::printf("\nseries cards: lowest score %d, mean recall %.1f %%\n", lowestCard, 100 * cardsRecall / double(pictures.size()));
  return 0;
}
