// The recogniser with series of 35, 200 and 1,000 cards: the series' own
// cards, then cards of invented players in the same frame (drawn by the
// card generator for this benchmark only). For each size: the database's
// build time and size, then recall, wrong cards and detection time on
// views drawn with a seed no other benchmark uses: the same views of the
// 35 cards at every size (so times compare), views of invented cards, and
// frames without a card.
//
//   bench_series_size_bench [--sizes 35,200,1000] [--views N] [--invented-views N] [--free N] [--seed S] [--threads N]
//                           [--all-against-all N: time the old marking up to N cards]
//                           [--cache DIR: keep each size's database there, and draw only the
//                            invented cards a view shows when it is read back]
//                           [--benchmark_min_time X: a quick smoke run]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/database_cache.h"
#include "ar/detector.h"
#include "ar/target_database.h"
#include "bench/recognition_scenes.h"
#include "engine/base/log.h"
#include "tools/cards/invented_cards.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

cv::Mat toBgr(const tools::Raster& r) {
  cv::Mat rgba(r.height(), r.width(), CV_8UC4, const_cast<std::uint8_t*>(r.pixels().data())), bgr;
  cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
  return bgr;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// What the database holds for its cards: canonical pictures (grey, the
// pyramid's levels below it, colour when kept) and features.
struct Footprint {
  double pictures = 0, features = 0;  // MB
};
Footprint footprint(const ar::TargetDatabase& db) {
  Footprint f;
  for (auto& t : db.targets()) {
    f.pictures += double(t.grey.total() + t.colour.total() * t.colour.elemSize());
    for (auto& level : t.pyramid)
      if (level.data != t.grey.data) f.pictures += double(level.total());
    f.features += double(t.features.descriptors.total()) +
                  double(t.features.points.size() * (sizeof(cv::Point2f) + sizeof(float) + sizeof(std::uint8_t)));
  }
  f.pictures /= 1e6, f.features /= 1e6;
  return f;
}

struct Options {
  std::vector<int> sizes = {35, 200, 1000};
  int views = 4, inventedViews = 100, free = 40;
  unsigned seed = 1812;
  int threads = 1;  // of the database build; detection stays on one
  int allAgainstAll = 200;  // largest size whose marking is also timed comparing every card with all
  std::string cache;  // where databases are kept between runs (empty: built every time)
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--sizes" && i + 1 < argc) {
      o.sizes.clear();
      std::stringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) o.sizes.push_back(std::atoi(n.c_str()));
    } else if (a == "--views" && i + 1 < argc) {
      o.views = std::atoi(argv[++i]);
    } else if (a == "--invented-views" && i + 1 < argc) {
      o.inventedViews = std::atoi(argv[++i]);
    } else if (a == "--free" && i + 1 < argc) {
      o.free = std::atoi(argv[++i]);
    } else if (a == "--all-against-all" && i + 1 < argc) {
      o.allAgainstAll = std::atoi(argv[++i]);
    } else if (a == "--threads" && i + 1 < argc) {
      o.threads = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cache" && i + 1 < argc) {
      o.cache = argv[++i];
    } else if (a == "--seed" && i + 1 < argc) {
      o.seed = unsigned(std::atoi(argv[++i]));
    } else if (a.rfind("--benchmark_min_time", 0) == 0) {
      o.sizes = {35, 50};
      o.views = 1, o.inventedViews = 5, o.free = 3;
    } else {
      // An option not understood would otherwise start a run of minutes
      // with settings the caller did not mean.
      const bool help = a == "--help" || a == "-h";
      std::fprintf(help ? stdout : stderr, "%s%s%s",
                   help ? "" : ("unknown option or missing value: " + a + "\n").c_str(),
                   "usage: bench_series_size_bench [--sizes 35,200,1000] [--views N] [--invented-views N] [--free N] [--seed S]\n",
                   "       [--threads N] [--all-against-all N] [--cache DIR] [--benchmark_min_time X]\n");
      std::exit(help ? 0 : 2);
    }
  }
  return o;
}

struct Tally {
  int views = 0, found = 0, wrong = 0;
  std::vector<double> ms;
  std::vector<std::string> mistakes;
  void add(const std::vector<ar::Detection>& d, int card, double time) {
    ++views;
    ms.push_back(time);
    for (auto& x : d) {
      (x.target == card ? found : wrong)++;
      if (x.target != card)
        mistakes.push_back(fmt::format("card {} seen as {} ({} inliers, score {:.2f}, margin {:.2f}{})", card, x.target, x.inliers, x.score,
                                       x.margin, d.size() > 1 ? ", beside another detection" : ""));
    }
  }
  std::string line(const char* what) const {
    double mean = 0;
    for (double m : ms) mean += m;
    mean /= std::max<size_t>(1, ms.size());
    return fmt::format("  {:<24} {:4d} views  recall {:5.1f} %  wrong {:3d}  detection mean {:6.1f} ms  median {:6.1f}  p90 {:6.1f}",
                       what, views, card(), wrong, mean, percentile(ms, 0.5), percentile(ms, 0.9));
  }
  double card() const { return views ? 100.0 * found / views : 0; }
};

}  // namespace

int main(int argc, char** argv) {
  Options opt = parse(argc, argv);
  cv::setNumThreads(1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::setLogEcho(true);
  bool standIns = false;
  auto series = ar::loadTargetPictures(bench::cardTargets(0, standIns));
  if (standIns || series.size() < 2) {
    std::fprintf(stderr, "need the series' card pictures (assets/Cards/Pictures; set TAVI_ASSETS)\n");
    return 1;
  }
  const int largest = *std::max_element(opt.sizes.begin(), opt.sizes.end());
  std::printf("series size benchmark: sizes");
  for (int s : opt.sizes) std::printf(" %d", s);
  std::printf(", seed %u, database built on %d thread%s, detection on one core\n", opt.seed, opt.threads, opt.threads > 1 ? "s" : "");

  auto t0 = Clock::now();
  std::vector<ar::TargetPicture> pictures = series;
  pictures.resize(size_t(std::max<int>(largest, int(series.size()))));
  // Each invented card depends on its number only, and so does its hash.
  auto draw = [&](int i) {
    if (pictures[size_t(i)].bgr.empty())
      pictures[size_t(i)] = {{fmt::format("invented_{:04d}", i), {}, 1.0f}, toBgr(cards::drawSeriesCard(i, largest)), std::uint64_t(i + 1)};
  };
  auto drawAll = [&](int count) {
    // On the build's threads.
    std::atomic<int> next{int(series.size())};
    auto work = [&] {
      for (int i = next++; i < count; i = next++) draw(i);
    };
    std::vector<std::jthread> helpers;
    for (int t = 1; t < opt.threads; ++t) helpers.emplace_back(work);
    work();
  };
  for (int i = int(series.size()); i < largest; ++i)
    pictures[size_t(i)].target.name = fmt::format("invented_{:04d}", i), pictures[size_t(i)].contentHash = std::uint64_t(i + 1);
  if (opt.cache.empty()) {
    drawAll(largest);
    std::printf("%d invented cards drawn in %.0f ms\n\n", largest - int(series.size()), msSince(t0));
  }

  // The views: the same for every size, the invented cards' only where
  // the database holds them.
  std::vector<cv::Mat> bgr;
  for (auto& p : series) bgr.push_back(p.bgr);
  cv::Mat shared = ar::sharedDesignMask(bgr);
  cv::RNG rng(opt.seed);
  std::vector<cv::Mat> decoys;
  for (int i = 0; i < 6; ++i) decoys.push_back(ar::bareFrame(bgr[size_t(i) % bgr.size()], shared, rng));
  auto camera = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
  std::vector<bench::ViewCase> seriesViews, invented, empty;
  for (int v = 0; v < opt.views; ++v)
    for (size_t c = 0; c < series.size(); ++c) seriesViews.push_back(bench::randomView(int(c), bgr[c], decoys, camera, rng));
  for (int v = 0; v < opt.inventedViews && largest > int(series.size()); ++v) {
    int card = rng.uniform(int(series.size()), largest);
    draw(card);
    invented.push_back(bench::randomView(card, pictures[size_t(card)].bgr, decoys, camera, rng));
  }
  for (int i = 0; i < opt.free; ++i) empty.push_back(bench::emptyView(decoys, camera, rng));

  // Every size's database is built first; its views are then timed in
  // turns, a block of views on each size after the other, so that a
  // machine busier at one moment than at another weighs on every size
  // alike (the sizes' times are compared).
  struct Measured {
    std::shared_ptr<const ar::TargetDatabase> db;
    std::unique_ptr<ar::Detector> detector;
    Tally ofSeries, ofInvented, ofNone;
    ar::DetectorTimings parts;  // summed over the series' views
  };
  std::vector<Measured> measured;
  for (int size : opt.sizes) {
    std::vector<ar::TargetPicture> part(pictures.begin(), pictures.begin() + std::min<size_t>(size_t(size), pictures.size()));
    t0 = Clock::now();
    std::shared_ptr<const ar::TargetDatabase> db;
    if (!opt.cache.empty()) {
      // Read back when it was kept; else every card is drawn and it is built and kept.
      const auto key = ar::databaseKey(part, {});
      const auto file = ar::databaseCacheFile(opt.cache, key);
      std::vector<ar::ImageTarget> targets;
      for (auto& p : part) targets.push_back(p.target);
      std::vector<ar::TargetModel> models;
      std::string why, error;
      if (ar::readDatabaseCache(file, key, targets, models, why)) {
        db = ar::TargetDatabase::assemble(std::move(models), {});
        std::printf("%d cards read back from %s\n", size, file.string().c_str());
      } else {
        drawAll(size);
        for (int i = int(series.size()); i < size; ++i) part[size_t(i)] = pictures[size_t(i)];
        db = ar::TargetDatabase::build(part, {}, {}, opt.threads);
        std::filesystem::create_directories(opt.cache);
        if (!ar::writeDatabaseCache(file, key, *db, error)) std::fprintf(stderr, "could not keep the database: %s\n", error.c_str());
      }
    } else {
      db = ar::TargetDatabase::build(part, {}, {}, opt.threads);
    }
    const double buildMs = msSince(t0);
    part.clear();
    const Footprint held = footprint(*db);
    std::printf("%d cards: database built in %.1f s, %d features (%d distinctive), %.0f MB of pictures (%.2f a card), %.0f MB of features\n",
                db->size(), buildMs / 1000, db->featureCount(), db->distinctiveCount(), held.pictures, held.pictures / db->size(),
                held.features);
    std::printf("  their index: %d-bit keys, %d tables\n", db->identityIndex().params().bitsPerKey, db->identityIndex().params().tables);
    {
      // The shared-design marking alone, again on the features extracted,
      // and, where it ends in minutes, comparing every card with all.
      std::vector<ar::TargetFeatures> features;
      std::vector<cv::Mat> canonical;
      for (auto& t : db->targets()) {
        features.push_back(t.features);
        canonical.push_back(t.grey);
      }
      auto marking = [&](const ar::ExtractionParams& params) {
        auto copy = features;
        auto t = Clock::now();
        ar::markSharedFeatures(copy, canonical, params, {}, opt.threads);
        return msSince(t) / 1000;
      };
      std::printf("  of which marking the shared design: %.1f s", marking({}));
      if (db->size() <= opt.allAgainstAll) {
        ar::ExtractionParams all;
        all.sharedSample = db->size();
        std::printf(" (each card against all: %.1f s)", marking(all));
      }
      std::printf("\n");
    }
    double ofSeriesCards = 0, ofInventedCards = 0;
    for (int t = 0; t < db->size(); ++t) {
      const auto& d = db->targets()[size_t(t)].features.distinctive;
      (t < int(series.size()) ? ofSeriesCards : ofInventedCards) += double(std::count(d.begin(), d.end(), 1));
    }
    std::printf("  distinctive features a card: the series' %.0f", ofSeriesCards / std::min<double>(db->size(), series.size()));
    if (db->size() > int(series.size())) std::printf(", invented %.0f", ofInventedCards / (db->size() - int(series.size())));
    std::printf("\n");
    Measured m;
    m.detector = std::make_unique<ar::Detector>(db);
    m.db = std::move(db);
    measured.push_back(std::move(m));
  }
  std::printf("\n");

  // `take(m, view)` on every view of `views`, in blocks of `block` views per size.
  auto inTurns = [&](const std::vector<bench::ViewCase>& views, size_t block, auto&& take) {
    for (size_t from = 0; from < views.size(); from += block)
      for (auto& m : measured)
        for (size_t i = from; i < std::min(views.size(), from + block); ++i) take(m, views[i]);
  };
  inTurns(seriesViews, series.size(), [](Measured& m, const bench::ViewCase& v) {
    auto t = Clock::now();
    auto d = m.detector->detect(v.frame);
    m.ofSeries.add(d, v.card, msSince(t));
    const auto& p = m.detector->timings();
    m.parts.features += p.features, m.parts.matching += p.matching, m.parts.geometry += p.geometry;
    m.parts.refinement += p.refinement, m.parts.verification += p.verification, m.parts.design += p.design;
  });
  inTurns(invented, 25, [](Measured& m, const bench::ViewCase& v) {
    if (v.card >= m.db->size()) return;
    auto t = Clock::now();
    auto d = m.detector->detect(v.frame);
    m.ofInvented.add(d, v.card, msSince(t));
  });
  inTurns(empty, 20, [](Measured& m, const bench::ViewCase& v) {
    auto t = Clock::now();
    auto d = m.detector->detect(v.frame);
    m.ofNone.add(d, -1, msSince(t));
  });

  double baseMean = 0;
  for (auto& [db, detector, ofSeries, ofInvented, ofNone, parts] : measured) {
    std::printf("%d cards:\n", db->size());
    std::printf("%s\n", ofSeries.line("the series' 35 cards").c_str());
    const double n = double(std::max<size_t>(1, seriesViews.size()));
    std::printf("  %-24s features %.1f  matching %.1f  geometry %.1f  refinement %.1f  verification %.1f  design %.1f ms\n",
                "  where it goes (mean)", parts.features / n, parts.matching / n, parts.geometry / n, parts.refinement / n,
                parts.verification / n, parts.design / n);
    if (ofInvented.views) std::printf("%s\n", ofInvented.line("invented cards").c_str());
    std::printf("%s\n", ofNone.line("frames without a card").c_str());
    for (auto* t : {&ofSeries, &ofInvented, &ofNone})
      for (auto& m : t->mistakes) std::printf("    wrong: %s\n", m.c_str());
    double mean = 0;
    for (double m : ofSeries.ms) mean += m;
    mean /= std::max<size_t>(1, ofSeries.ms.size());
    if (baseMean == 0) baseMean = mean;
    std::printf("  detection time of the 35 cards' views: %.2f x the first size's\n\n", mean / baseMean);
  }
  return 0;
}
