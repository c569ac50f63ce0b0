// Card recognition: how often the right card is found, how often a wrong one
// or one in an empty frame is reported, how precisely its corners are
// placed, and what a frame costs on one core — for our recogniser and, side
// by side, for the textbook pipeline (ORB, brute-force matching per target,
// RANSAC).
//
//   bench_recognition_bench                       the full set (35 cards × 20 views, 500 empty frames)
//   bench_recognition_bench --benchmark_min_time=0.01   a quick smoke run on a small subset
//   set:    --views=N --free=N --cards=N --sequences=N --seed=N
//           --condition-views=N (per card and hard condition, 0: none) --condition-free=N
//           --only=LIST (comma-separated: main, and the hard conditions' numbers 0-7 in the order printed; default: all)
//   tuning: --features=N --grid=N --refine=N --method=N --ratio=X --votes=N --share=X --candidates=N
//           --iterations=FIRST,SECOND --tilt=DEG --directions=N --tilted=N --steep=DEG,N --steeper=DEG,N[,AXES][:alone|:vote] (:alone: looked up only by the steep look) --smear=PX,N --tables=N --bits=N
//           --refine-points=N --coarse-refine=N (coarser levels the alignment may fall back on) --levels=N --design-distance=N --design-inliers=N --fast-score --no-design
//           --unsmear=X[,NOISE] (evenness below which a frame found empty is looked at with its smear undone, 0: never;
//           the filter's noise)
//           --stretch=N (grey range below which a frame is stretched, 0: never) --sure-votes=N --frame-fast=N
//           --agreeing=X (share of a candidate's matches agreeing on turn and scale it needs for a robust fit, 0: no such check)
//           --half-size=N (features of the second look at half size when nothing was found, 0: none)
//           --half-reuse=0|1 (the half-size look reuses the first look's coarse features, default 1)
//           --second-pass=N,X (the robust fit on all of a candidate's matches is skipped below N inliers on its nearest and
//           a share X of them agreeing; 0,0: never skipped)
//           --smear-follow=X (likeness under a fitted smear below which it is not aligned through, -2: always)
//           --masked-look=N (votes of another target beside the cards found that make a second look around them, 0: never)
//           --rectify=X[,SCALE][:ALIGNED] (squeeze below which a fit is made again on the frame warped onto the card, 0: never;
//           the warped card's largest scale; 1: also when the alignment placed it)
//           --steep-look=VOTES[,CANDIDATES[,TABLES][,half]] (when nothing was found, the steepest views' features are looked up
//           on their own: the votes a card needs there, 0: never; how many cards get a fit; its index's hash tables; also on the half-size look)
//   output: --no-naive (ours only), --dump=DIR (misses and false reports as pictures)
//
// Sampling: tilt 0–60° about a random axis, any turn, the card's image
// covering 15–90 % of the 640×480 frame, at most 30 % of the card hidden
// (a finger-like occluder plus the frame's edges, measured on the card),
// defocus up to σ 1.5 px, noise up to σ 8, brightness ×0.6–1.4 with an
// uneven gradient, print colour drift, JPEG quality 40–90, on procedural
// clutter with pasted bare frames of the series (the distinctive parts
// replaced by clutter). Times are per frame on one core (cv::setNumThreads(1)).
//
// Then each hard condition on a set of its own (see recognition_scenes.h):
// low light with heavy noise, long motion blur, glare, a card partly covered
// by another card (and, to compare, by a plain photo), partly out of the
// frame, tilted 60–75°, and small; with frames without a card under the
// same light or camera where that applies.
//
// The evaluation set is drawn with a fixed seed from the card pictures in
// assets/Cards/Pictures (stand-ins drawn by code when those are missing).

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ar/card_tracker.h"
#include "ar/database_cache.h"
#include "ar/detector.h"
#include "ar/image_target.h"
#include "ar/standin_cards.h"
#include "ar/synthetic_view.h"
#include "bench/recognition_naive.h"
#include "bench/recognition_scenes.h"
#include "engine/base/log.h"
#include "engine/files/resources.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Options {
  bool smoke = false;
  int views = 20;
  int free = 500;
  int cards = 0;  // 0: all
  int sequences = 12;
  int sequenceLength = 60;
  unsigned seed = 20240611u;
  bool naive = true;
  int conditionViews = 5;   // per card and hard condition
  int conditionFree = 100;  // frames without a card per condition of light or camera
  std::string dump;
  std::string only;  // empty: every set
  ar::DetectorParams detector;
  ar::ExtractionParams extraction;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view key) -> const char* {
      return a.substr(0, key.size()) == key ? argv[i] + key.size() : nullptr;
    };
    if (auto v = value("--benchmark_min_time=")) {
      if (std::atof(v) < 0.5) o.smoke = true;
    } else if (auto v = value("--views=")) {
      o.views = std::atoi(v);
    } else if (auto v = value("--free=")) {
      o.free = std::atoi(v);
    } else if (auto v = value("--cards=")) {
      o.cards = std::atoi(v);
    } else if (auto v = value("--condition-views=")) {
      o.conditionViews = std::atoi(v);
    } else if (auto v = value("--condition-free=")) {
      o.conditionFree = std::atoi(v);
    } else if (auto v = value("--sequences=")) {
      o.sequences = std::atoi(v);
    } else if (auto v = value("--seed=")) {
      o.seed = unsigned(std::strtoul(v, nullptr, 10));
    } else if (auto v = value("--dump=")) {
      o.dump = v;
    } else if (auto v = value("--only=")) {
      o.only = std::string(",") + v + ",";
    } else if (auto v = value("--features=")) {
      o.detector.frameFeatures = std::atoi(v);
    } else if (auto v = value("--grid=")) {
      o.detector.gridColumns = o.detector.gridRows = std::atoi(v);
    } else if (auto v = value("--refine=")) {
      o.detector.refineIterations = std::atoi(v);
      o.detector.refine = o.detector.refineIterations > 0;
    } else if (auto v = value("--ratio=")) {
      o.detector.ratio = float(std::atof(v));
    } else if (auto v = value("--votes=")) {
      o.detector.minVotes = std::atoi(v);
    } else if (auto v = value("--method=")) {
      o.detector.robustMethod = std::atoi(v);
    } else if (auto v = value("--share=")) {
      o.detector.minVoteShare = float(std::atof(v));
    } else if (auto v = value("--candidates=")) {
      o.detector.maxCandidates = std::atoi(v);
    } else if (auto v = value("--iterations=")) {
      o.detector.firstPassIterations = std::atoi(v);
      if (const char* comma = std::strchr(v, ',')) o.detector.secondPassIterations = std::atoi(comma + 1);
    } else if (auto v = value("--tables=")) {
      o.extraction.indexTables = std::atoi(v);
    } else if (auto v = value("--bits=")) {
      o.extraction.indexBits = std::atoi(v);
    } else if (auto v = value("--smear=")) {
      o.extraction.smearLength = float(std::atof(v));
      if (const char* comma = std::strchr(v, ',')) o.extraction.smearFeatures = std::atoi(comma + 1);
    } else if (auto v = value("--coarse-refine=")) {
      o.detector.coarseRefineLevels = std::atoi(v);
    } else if (auto v = value("--refine-points=")) {
      o.detector.refinePoints = std::atoi(v);
    } else if (auto v = value("--tilt=")) {
      o.extraction.tiltDegrees = float(std::atof(v));
    } else if (auto v = value("--directions=")) {
      o.extraction.tiltDirections = std::atoi(v);
    } else if (auto v = value("--steep=")) {
      o.extraction.steepTiltDegrees = float(std::atof(v));
      if (const char* comma = std::strchr(v, ',')) o.extraction.steepTiltFeatures = std::atoi(comma + 1);
    } else if (auto v = value("--steeper=")) {
      o.extraction.steeperTiltDegrees = float(std::atof(v));
      if (const char* comma = std::strchr(v, ',')) {
        o.extraction.steeperTiltFeatures = std::atoi(comma + 1);
        if (const char* axes = std::strchr(comma + 1, ',')) o.extraction.steeperTiltDirections = std::atoi(axes + 1);
      }
      if (const char* how = std::strchr(v, ':')) o.extraction.steeperSteepOnly = std::string_view(how + 1) == "alone";
    } else if (auto v = value("--tilted=")) {
      o.extraction.tiltedFeatures = std::atoi(v);
    } else if (auto v = value("--levels=")) {
      o.detector.pyramidLevels = std::atoi(v);
    } else if (a == "--fast-score") {
      o.detector.harrisScore = false;
    } else if (auto v = value("--design-distance=")) {
      o.detector.designDistance = std::atoi(v);
    } else if (auto v = value("--design-inliers=")) {
      o.detector.designInliers = std::atoi(v);
    } else if (a == "--no-design") {
      o.detector.designPass = false;
    } else if (auto v = value("--sure-votes=")) {
      o.detector.sureVotes = std::atoi(v);
    } else if (auto v = value("--frame-fast=")) {
      o.detector.fastThreshold = std::atoi(v);
    } else if (auto v = value("--masked-look=")) {
      o.detector.maskedLookVotes = std::atoi(v);
    } else if (auto v = value("--agreeing=")) {
      o.detector.minAgreeingShare = float(std::atof(v));
    } else if (auto v = value("--half-size=")) {
      o.detector.halfSizeFeatures = std::atoi(v);
    } else if (auto v = value("--half-reuse=")) {
      o.detector.halfSizeReuse = std::atoi(v) != 0;
    } else if (auto v = value("--rectify=")) {
      o.detector.rectifyBelowSqueeze = float(std::atof(v));
      if (const char* comma = std::strchr(v, ',')) o.detector.rectified.maxScale = float(std::atof(comma + 1));
      if (const char* gate = std::strrchr(v, ':')) o.detector.rectifyAligned = std::atoi(gate + 1) != 0;
    } else if (auto v = value("--second-pass=")) {
      o.detector.secondPassInliers = std::atoi(v);
      if (const char* comma = std::strchr(v, ',')) o.detector.secondPassAgreeingShare = float(std::atof(comma + 1));
    } else if (auto v = value("--smear-follow=")) {
      o.detector.smearFollowLikeness = float(std::atof(v));
    } else if (auto v = value("--steep-look=")) {
      o.detector.steepLook.minVotes = std::atoi(v);
      if (const char* comma = std::strchr(v, ',')) {
        o.detector.steepLook.candidates = std::atoi(comma + 1);
        o.detector.steepLook.halfSize = std::strstr(comma + 1, ",half") != nullptr;
        if (const char* tables = std::strchr(comma + 1, ','); tables && std::isdigit(static_cast<unsigned char>(tables[1])))
          o.detector.steepLook.indexTables = std::atoi(tables + 1);
      }
    } else if (auto v = value("--unsmear=")) {
      o.detector.unsmearEvenness = float(std::atof(v));
      if (const char* comma = std::strchr(v, ',')) o.detector.unsmearNoise = float(std::atof(comma + 1));
    } else if (auto v = value("--stretch=")) {
      o.detector.stretchBelow = std::atoi(v);
    } else if (a == "--no-naive") {
      o.naive = false;
    } else if (a.substr(0, 12) != "--benchmark_") {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  if (o.smoke) {
    o.views = std::min(o.views, 3);
    o.free = std::min(o.free, 20);
    o.cards = o.cards ? std::min(o.cards, 8) : 8;
    o.sequences = std::min(o.sequences, 2);
    o.conditionViews = std::min(o.conditionViews, 1);
    o.conditionFree = std::min(o.conditionFree, 5);
    o.sequenceLength = 20;
  }
  return o;
}

// Whether the set named `name` ("main", or a hard condition's number) is to be run.
bool wanted(const Options& o, const std::string& name) { return o.only.empty() || o.only.find("," + name + ",") != std::string::npos; }

struct Stats {
  int views = 0, found = 0, wrongFrames = 0, freeFrames = 0, falseFrames = 0, misplaced = 0, otherFound = 0;
  std::vector<double> cornerError, times, cardTimes, emptyTimes;
  std::map<std::string, std::pair<int, int>> byBucket;  // bucket → (found, total)
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

double cornerError(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
  double s = 0;
  for (int i = 0; i < 4; ++i) s += cv::norm(a[size_t(i)] - b[size_t(i)]);
  return s / 4;
}

// A reported card whose corners are this far (mean, frame pixels) from the
// card's is not on it: a false detection, though of the right card.
constexpr double kMisplaced = 20;

template <class Detect>
Stats evaluate(const std::vector<bench::ViewCase>& set, Detect&& detect, const std::string& dump, const std::string& label) {
  Stats s;
  int dumped = 0;
  for (size_t i = 0; i < set.size(); ++i) {
    const auto& v = set[i];
    auto t0 = Clock::now();
    std::vector<ar::Detection> found = detect(v);
    s.times.push_back(msSince(t0));
    (v.card >= 0 ? s.cardTimes : s.emptyTimes).push_back(s.times.back());
    bool right = false, wrong = false;
    for (auto& d : found) {
      if (d.target == v.card) {
        double e = cornerError(d.corners, v.corners);
        if (e > kMisplaced) {
          ++s.misplaced;
          continue;
        }
        right = true;
        s.cornerError.push_back(e);
      } else if (d.target == v.other && v.other >= 0) {
        ++s.otherFound;
      } else {
        wrong = true;
      }
    }
    if (v.card < 0) {
      ++s.freeFrames;
      if (!found.empty()) ++s.falseFrames;
    } else {
      ++s.views;
      if (right) ++s.found;
      if (wrong) ++s.wrongFrames;
      auto bucket = [&](std::string key, bool ok) {
        auto& b = s.byBucket[key];
        b.first += ok;
        b.second += 1;
      };
      bucket(fmt::format("fill {:>3.0f}-{:<3.0f}%", std::floor(v.fill * 5) * 20, std::floor(v.fill * 5) * 20 + 20), right);
      bucket(fmt::format("tilt {:>2.0f}-{:<2.0f} deg", std::floor(v.tilt / 15) * 15, std::floor(v.tilt / 15) * 15 + 15), right);
      bucket(fmt::format("hidden {:>2.0f}-{:<2.0f}%", std::floor(v.hidden * 10) * 10, std::floor(v.hidden * 10) * 10 + 10), right);
    }
    if (!dump.empty() && dumped < 60 && ((v.card >= 0 && !right) || wrong || (v.card < 0 && !found.empty()))) {
      std::filesystem::create_directories(dump);
      cv::Mat shown = v.frame.clone();
      for (auto& d : found)
        for (int k = 0; k < 4; ++k)
          cv::line(shown, d.corners[size_t(k)], d.corners[size_t((k + 1) % 4)], d.target == v.card ? cv::Scalar(0, 255, 0) : cv::Scalar(0, 0, 255), 2);
      cv::imwrite(fmt::format("{}/{}_{:04}_card{}.png", dump, label, i, v.card), shown);
      ++dumped;
    }
  }
  return s;
}

void printRow(const char* what, const std::string& ours, const std::string& naive, const char* target) {
  std::printf("  %-34s %16s %16s   %s\n", what, ours.c_str(), naive.c_str(), target);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt = parse(argc, argv);
  cv::setNumThreads(1);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::setLogEcho(true);
  bool standIns = false;
  auto targets = bench::cardTargets(opt.cards, standIns);
  auto pictures = ar::loadTargetPictures(targets);
  if (pictures.size() < 2) {
    std::fprintf(stderr, "need at least two card pictures\n");
    return 1;
  }
  std::printf("recognition benchmark: %zu cards (%s), %s mode, seed %u, one core\n", pictures.size(),
              standIns ? "stand-ins drawn by code: assets/Cards/Pictures has none" : "assets/Cards/Pictures",
              opt.smoke ? "smoke" : "full", opt.seed);

  auto t0 = Clock::now();
  auto load = ar::loadOrBuildDatabase(pictures, opt.extraction, {});
  std::printf("database: %d features, %d distinctive, %s in %.0f ms\n", load.database->featureCount(),
              load.database->distinctiveCount(), load.fromCache ? "read from the cache" : "extracted", msSince(t0));

  // Decoys: the bare frame design (the distinctive parts replaced by clutter).
  std::vector<cv::Mat> bgr;
  for (auto& p : pictures) bgr.push_back(p.bgr);
  cv::Mat shared = ar::sharedDesignMask(bgr);
  cv::RNG rng(opt.seed);
  std::vector<cv::Mat> decoys;
  for (int i = 0; i < 6; ++i) decoys.push_back(ar::bareFrame(bgr[size_t(i) % bgr.size()], shared, rng));

  auto camera = ar::CameraIntrinsics::fromFieldOfView({640, 480}, 60);
  t0 = Clock::now();
  std::vector<bench::ViewCase> set;
  // Without the main set, no tracking sequences either: they are drawn after it.
  if (!wanted(opt, "main")) opt.views = opt.free = opt.sequences = 0;
  for (int v = 0; v < opt.views; ++v)
    for (size_t c = 0; c < pictures.size(); ++c) set.push_back(bench::randomView(int(c), bgr[c], decoys, camera, rng));
  for (int i = 0; i < opt.free; ++i) set.push_back(bench::emptyView(decoys, camera, rng));
  std::printf("evaluation set: %d card views, %d frames without a card, drawn in %.0f ms\n\n", opt.views * int(pictures.size()),
              opt.free, msSince(t0));

  ar::Detector detector(load.database, opt.detector);
  // Where a detection's time goes, for frames with a card [1] and without [0].
  ar::DetectorTimings parts[2];
  int detections[2] = {0, 0};
  std::map<std::string, int> missedAt;
  // Our detection of one view, with what went wrong told on stderr
  // (`label` and the view's number say which set and view).
  std::string label = "view";
  int index = 0;
  auto oursDetect = [&](const bench::ViewCase& v) {
    const cv::Mat& g = v.frame;
    auto d = detector.detect(g);
    const int card = v.card, at0 = index++;
    for (auto& x : d)
      if (x.target != card && x.target != v.other) {
        std::string how = "by its own features";
        for (auto& t : detector.trace())
          if (t.target == x.target && t.votes > 0 && t.reached == ar::CandidateTrace::Stage::Accepted) how = fmt::format("{} votes, {} inliers", t.votes, t.inliers);
        if (!detector.trace().empty() && detector.trace().back().votes > 0 && detector.trace().back().reached == ar::CandidateTrace::Stage::Accepted &&
            d.size() == 1 && detector.trace().back().target == x.target)
          how += " (last candidate)";
        cv::Mat grey;
        cv::cvtColor(g, grey, cv::COLOR_BGR2GRAY);
        const auto& model = load.database->targets()[size_t(x.target)];
        auto at = load.database->appearance().verify(ar::greyPyramid(grey, 4), x.homography * model.pictureToCanonical.inv(), x.target,
                                                     model.grey.size(), g);
        std::string tried;
        for (auto& t : detector.trace()) tried += fmt::format(" [{}: {} votes, {} inliers, stage {}]", t.target, t.votes, t.inliers, int(t.reached));
        std::fprintf(stderr, "WRONG %s %d (card %d, fill %.2f tilt %.0f hidden %.2f): reported %d, score %.2f margin %.2f shared %.2f, %s, corners off by %.1f px; tried%s\n",
                     label.c_str(), at0, card, v.fill, v.tilt, v.hidden, x.target, x.score, x.margin, at.shared, how.c_str(),
                     card >= 0 ? cornerError(x.corners, v.corners) : 0.0, tried.c_str());
      }
    if (card >= 0 && std::none_of(d.begin(), d.end(), [&](auto& x) { return x.target == card && cornerError(x.corners, v.corners) <= kMisplaced; })) {
      static const char* stages[] = {"homography", "quad", "spread", "overlap", "refit", "appearance", "accepted"};
      std::string why = fmt::format("too few votes ({})", card < int(detector.votes().size()) ? detector.votes()[size_t(card)] : 0);
      for (auto& t : detector.trace())
        if (t.target == card) why = fmt::format("failed at {} ({} votes, {} inliers, self {:.2f} other {:.2f})", stages[int(t.reached)], t.votes, t.inliers, t.self, t.other);
      for (auto& x : d)
        if (x.target == card) why += fmt::format(", reported {:.1f} px off", cornerError(x.corners, v.corners));
      if (label == "view") ++missedAt[why.substr(0, why.find(" ("))];
      // What the appearance check says at the true place, to tell a bad
      // fit from a strict check.
      const auto& model = load.database->targets()[size_t(card)];
      auto corners = ar::pictureCorners(model.pictureSize);
      cv::Matx33d truth = cv::Matx33d(cv::getPerspectiveTransform(corners.data(), v.corners.data())) * model.pictureToCanonical.inv();
      cv::Mat grey;
      cv::cvtColor(g, grey, cv::COLOR_BGR2GRAY);
      auto at = load.database->appearance().verify(ar::greyPyramid(grey, 4), truth, card, model.grey.size(), g);
      std::fprintf(stderr, "missed %s %d (fill %.2f tilt %.0f hidden %.2f blur %.1f): %s; at the true place: self %.2f margin %.2f against %d, shared %.2f, cells %d\n",
                   label.c_str(), at0, v.fill, v.tilt, v.hidden, v.blur, why.c_str(), at.self, at.margin, at.marginAgainst, at.shared, at.cells);
    }
    auto& t = detector.timings();
    auto& p = parts[card >= 0];
    p.features += t.features, p.matching += t.matching, p.geometry += t.geometry;
    p.refinement += t.refinement, p.verification += t.verification, p.design += t.design;
    p.total += t.total;
    ++detections[card >= 0];
    return d;
  };
  Stats ours = evaluate(set, oursDetect, opt.dump, "ours");
  const ar::DetectorTimings mainParts[2] = {parts[0], parts[1]};
  const int mainDetections[2] = {detections[0], detections[1]};
  Stats naive;
  if (opt.naive) {
    bench::NaiveRecogniser baseline(pictures);
    naive = evaluate(set, [&](const bench::ViewCase& v) {
      cv::Mat g;
      cv::cvtColor(v.frame, g, cv::COLOR_BGR2GRAY);
      return baseline.detect(g);
    }, opt.dump, "naive");
  }

  // Tracking: short sequences of small motion, timed per frame.
  std::vector<double> trackTimes, trackErrors, sequenceTimes;
  int trackedFrames = 0, sequenceFrames = 0, wrongTracks = 0;
  for (int s = 0; s < opt.sequences; ++s) {
    int card = int(size_t(s * 7) % pictures.size());
    auto seq = bench::moving(card, bgr[size_t(card)], decoys, camera, opt.sequenceLength, rng);
    ar::TrackerParams tp;
    tp.detector = opt.detector;
    ar::CardTracker tracker(load.database, tp);
    for (auto& v : seq) {
      auto tt = Clock::now();
      tracker.process(v.frame);
      double ms = msSince(tt);
      ++sequenceFrames;
      bool here = false;
      for (auto& t : tracker.cards()) {
        if (t.target != card) {
          ++wrongTracks;
          continue;
        }
        here = true;
        if (t.trackedThisFrame) trackErrors.push_back(cornerError(t.corners, v.corners));
      }
      if (tracker.lastFrameWasTrackingOnly()) trackTimes.push_back(ms);
      sequenceTimes.push_back(ms);
      trackedFrames += here;
    }
  }

  auto pct = [](double a, double b) { return b > 0 ? fmt::format("{:.2f} %", 100.0 * a / b) : std::string("-"); };
  auto px = [](const std::vector<double>& v) { return v.empty() ? std::string("-") : fmt::format("{:.2f} px", percentile(v, 0.5)); };
  auto tm = [](const std::vector<double>& v, double p) { return v.empty() ? std::string("-") : fmt::format("{:.2f} ms", percentile(v, p)); };
  std::printf("%-36s %16s %16s   %s\n", "", "ours", "naive", "target");
  printRow("recall (right card found)", pct(ours.found, ours.views), opt.naive ? pct(naive.found, naive.views) : "-", ">= 99 %");
  printRow("wrong card reported (frames)", fmt::format("{} / {}", ours.wrongFrames, ours.views),
           opt.naive ? fmt::format("{} / {}", naive.wrongFrames, naive.views) : "-", "0");
  printRow("right card off its place (frames)", std::to_string(ours.misplaced), opt.naive ? std::to_string(naive.misplaced) : "-", "0");
  printRow("false positives, empty frames", pct(ours.falseFrames, ours.freeFrames),
           opt.naive ? pct(naive.falseFrames, naive.freeFrames) : "-", "<= 0.1 %");
  printRow("corner error, median", px(ours.cornerError), opt.naive ? px(naive.cornerError) : "-", "<= 2 px");
  printRow("corner error, 95th percentile", ours.cornerError.empty() ? "-" : fmt::format("{:.2f} px", percentile(ours.cornerError, 0.95)),
           naive.cornerError.empty() ? "-" : fmt::format("{:.2f} px", percentile(naive.cornerError, 0.95)), "");
  printRow("detection time, median", tm(ours.times, 0.5), opt.naive ? tm(naive.times, 0.5) : "-", "<= 10 ms");
  printRow("detection time, 95th percentile", tm(ours.times, 0.95), opt.naive ? tm(naive.times, 0.95) : "-", "<= 16 ms");
  printRow("  median, frames with a card", tm(ours.cardTimes, 0.5), opt.naive ? tm(naive.cardTimes, 0.5) : "-", "");
  printRow("  95th percentile, frames with a card", tm(ours.cardTimes, 0.95), opt.naive ? tm(naive.cardTimes, 0.95) : "-", "");
  printRow("  median, frames without a card", tm(ours.emptyTimes, 0.5), opt.naive ? tm(naive.emptyTimes, 0.5) : "-", "<= 7 ms");
  printRow("  95th percentile, frames without a card", tm(ours.emptyTimes, 0.95), opt.naive ? tm(naive.emptyTimes, 0.95) : "-", "");
  printRow("tracking time, median", tm(trackTimes, 0.5), "-", "<= 4 ms");
  printRow("tracking time, 95th percentile", tm(trackTimes, 0.95), "-", "");
  printRow("frame of a sequence, median", tm(sequenceTimes, 0.5), "-", "");
  printRow("frame of a sequence, 95th pct", tm(sequenceTimes, 0.95), "-", "");
  printRow("tracking corner error, median", px(trackErrors), "-", "<= 2 px");
  printRow("frames of sequences with the card", pct(trackedFrames, sequenceFrames), "-", "");
  printRow("wrong cards while tracking (frames)", std::to_string(wrongTracks), "-", "0");
  if (opt.naive && !ours.times.empty() && !naive.times.empty())
    std::printf("\n  detection is %.1f× faster than the naive pipeline (medians)\n", percentile(naive.times, 0.5) / percentile(ours.times, 0.5));
  for (int withCard : {1, 0}) {
    const auto& p = mainParts[withCard];
    const double n = mainDetections[withCard];
    if (n > 0)
      std::printf("  our detection, mean per frame %s a card: features %.2f, matching %.2f, geometry %.2f, refinement %.2f, check %.2f, "
                  "by design %.2f, all %.2f ms\n",
                  withCard ? "with" : "without", p.features / n, p.matching / n, p.geometry / n, p.refinement / n, p.verification / n,
                  p.design / n, p.total / n);
  }
  std::printf("\n  our misses by stage:\n");
  for (auto& [k, v] : missedAt) std::printf("    %-30s %d\n", k.c_str(), v);
  std::printf("\n  our recall by condition:\n");
  for (auto& [k, v] : ours.byBucket) std::printf("    %-22s %5.1f %%  (%d views)\n", k.c_str(), 100.0 * v.first / v.second, v.second);

  if (opt.conditionViews > 0) {
    // Each hard condition on a set of its own, drawn from the seed and the
    // condition (so the sets above stay as they are).
    std::printf("\n  hard conditions (ours; %d views of each card, %d frames without a card where light or camera make it hard):\n",
                opt.conditionViews, opt.conditionFree);
    std::printf("    %-28s %6s %9s %6s %9s %6s %10s %9s %10s\n", "condition", "views", "recall", "wrong", "off place", "false", "card-free", "median",
                "other card");
    for (auto c : bench::kConditions) {
      if (!wanted(opt, std::to_string(int(c)))) continue;
      cv::RNG crng(std::uint64_t(opt.seed) * 1000003u + 7919u * std::uint64_t(int(c) + 1));
      std::vector<bench::ViewCase> cset;
      for (int v = 0; v < opt.conditionViews; ++v)
        for (size_t card = 0; card < pictures.size(); ++card) cset.push_back(bench::conditionView(c, int(card), bgr, decoys, camera, crng));
      if (bench::photometric(c))
        for (int i = 0; i < opt.conditionFree; ++i) cset.push_back(bench::conditionEmptyView(c, bgr[0].size(), decoys, camera, crng));
      label = bench::conditionName(c);
      index = 0;
      Stats cs = evaluate(cset, oursDetect, opt.dump, fmt::format("cond{}", int(c)));
      std::printf("    %-28s %6d %9s %6d %9d %6d %10s %9s %10s\n", bench::conditionName(c), cs.views, pct(cs.found, cs.views).c_str(), cs.wrongFrames,
                  cs.misplaced, cs.falseFrames, cs.freeFrames ? std::to_string(cs.freeFrames).c_str() : "-", tm(cs.cardTimes, 0.5).c_str(),
                  c == bench::Condition::CoveredByCard ? fmt::format("{} found", cs.otherFound).c_str() : "");
    }
    std::printf("    (wrong: another card reported; off place: the right card reported with its corners > %.0f px off, not counted as\n"
                "    found; false: a card reported in a frame without one)\n", kMisplaced);
  }
  return 0;
}
