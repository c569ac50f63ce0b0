/*
 * Turns target pictures into the indexes that recognise them. Each picture becomes a canonical
 * grey picture with features; features that recur across the series are marked, the others fill
 * one identity index, and the recurring ones of the first target fill the design index. Starting
 * from pictures, stored features or stored models, every path ends in the same assembly, which
 * derives the remaining data per target and calls finish() last, because that walks the complete
 * target list. Extraction and marking spread over threads, each job writing only to its own
 * target's slot.
 */
#include "ar/target_database.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include <opencv2/imgproc.hpp>

#include "ar/synthetic_view.h"

namespace ar {

int TargetDatabase::find(std::string_view name) const {
  // With duplicate names the lowest index wins.
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].target.name == name) return int(i);
  return -1;
}

int TargetDatabase::featureCount() const {
  int n = 0;
  // Shared features count too, so the sum can exceed distinctiveCount().
  for (auto& t : targets_) n += int(t.features.points.size());
  return n;
}

namespace {

// Runs job(i) for every i below `count` on up to `threads` threads, each
// taking the next index, until `stop` is requested. The first exception a
// job throws ends the others' work and is thrown again here, as if the
// jobs had run one after another.
template <class Job>
void forEachIndex(int count, int threads, std::stop_token stop, Job&& job) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  auto work = [&] {
    for (int i = next++; i < count && !stop.stop_requested() && !failed; i = next++) {
      try {
        job(i);
      } catch (...) {
        // The exchange lets only the first failing thread write `error`, so the pointer needs no
        // lock.
        if (!failed.exchange(true)) error = std::current_exception();
      }
    }
  };
  {
    // The caller works too, hence t starts at 1: 4 threads and 3 jobs give two helpers. Leaving
    // this scope joins them, so `error` is read only after its last possible write.
    std::vector<std::jthread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(work);
    work();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace

std::vector<int> sharedSampleTargets(int count, int sample) {
  std::vector<int> out;
  // The lower bound drops to 0 for an empty series, which gives an empty list; any other series
  // gives at least one target.
  sample = std::clamp(sample, std::min(1, count), count);
  // A count of 10 and a sample of 4 give 0, 2, 5, 7. No index repeats, as sample is at most count;
  // the 64-bit product cannot overflow.
  for (int i = 0; i < sample; ++i) out.push_back(int(std::int64_t(i) * count / sample));
  return out;
}

void markSharedFeatures(std::vector<TargetFeatures>& features, const std::vector<cv::Mat>& canonical, const ExtractionParams& params,
                        std::stop_token stop, int threads) {
  // With no second target nothing can be shared, and the marks stay as the caller passed them.
  if (features.size() < 2) return;
  // Where every picture agrees, at a quarter of the canonical scale.
  std::vector<cv::Mat> small;
  for (auto& c : canonical) {
    cv::Mat s, b;
    cv::resize(c, s, cv::Size(canonical[0].cols / 4, canonical[0].rows / 4), 0, 0, cv::INTER_AREA);
    cv::cvtColor(s, b, cv::COLOR_GRAY2BGR);
    small.push_back(b);
  }
  cv::Mat shared = sharedDesignMask(small, 24), distinct, integral;
  // Inverted to 1 where the pictures differ, so that sums over the integral image count distinct
  // pixels.
  cv::threshold(shared, distinct, 0, 1, cv::THRESH_BINARY_INV);
  cv::integral(distinct, integral, CV_32S);
  // Share of distinct pixels in the square around a feature, from four lookups whatever its size.
  // A point at x = 100 with diameter 32 becomes 25 with radius 4, so x0 = 21 and x1 = 30,
  // exclusive. The integral has one row and column more than the mask, which makes x1 == cols a
  // valid index.
  auto distinctShare = [&](cv::Point2f p, float diameter) {
    float r = std::max(2.f, diameter * 0.5f) / 4.f;
    int x0 = std::clamp(int(p.x / 4 - r), 0, distinct.cols), x1 = std::clamp(int(p.x / 4 + r) + 1, 0, distinct.cols);
    int y0 = std::clamp(int(p.y / 4 - r), 0, distinct.rows), y1 = std::clamp(int(p.y / 4 + r) + 1, 0, distinct.rows);
    int area = (x1 - x0) * (y1 - y0);
    if (area <= 0) return 0.f;
    int sum = integral.at<int>(y1, x1) - integral.at<int>(y0, x1) - integral.at<int>(y1, x0) + integral.at<int>(y0, x0);
    return float(sum) / float(area);
  };

  // One index over the sample's features: every target is compared with
  // the same number of others whatever the series' size.
  const std::vector<int> sample = sharedSampleTargets(int(features.size()), params.sharedSample + 1);
  cv::Mat all(0, 32, CV_8U);
  std::vector<int> labels;
  // Row of `all` → (target, feature): skipped features make row numbers differ from feature
  // numbers.
  std::vector<std::pair<int, int>> owner;
  for (int t : sample)
    for (int i = 0; i < features[size_t(t)].descriptors.rows; ++i) {
      if (steepLookOnly(features[size_t(t)], i)) continue;
      all.push_back(features[size_t(t)].descriptors.row(i));
      labels.push_back(t);
      owner.push_back({t, i});
    }
  HammingIndex index;
  index.build(all, labels);
  const int cards = std::clamp(params.sharedCards, 1, 7);
  std::vector<char> inSample(features.size(), 0);
  for (int t : sample) inSample[size_t(t)] = 1;
  // Jobs read other targets' points, which none of them changes, and write only their own target's
  // marks.
  forEachIndex(int(features.size()), threads, stop, [&](int t) {
    auto& f = features[size_t(t)];
    // Only the features off the pixels every picture shares are looked up.
    std::vector<int> asked;
    cv::Mat queries(0, 32, CV_8U);
    for (int i = 0; i < f.descriptors.rows; ++i) {
      // Features skipped on the next line keep this 0. The vector must already hold one element
      // per descriptor.
      f.distinctive[size_t(i)] = 0;
      if (distinctShare(f.points[size_t(i)], f.sizes[size_t(i)]) < params.distinctPatchShare) continue;
      asked.push_back(i);
      queries.push_back(f.descriptors.row(i));
    }
    std::vector<HammingIndex::Hit> hits;
    std::vector<int> counts;
    // Its own label may come first.
    index.nearestLabelsAll(queries, cards + 1, hits, counts);
    for (size_t q = 0; q < asked.size(); ++q) {
      const int i = asked[q];
      // Close to the nearest feature of each of the `cards` nearest others.
      int close = 0, others = 0;
      for (int h = 0; h < counts[q] && others < cards; ++h) {
        // Each query has a block of cards + 1 slots, of which the first counts[q] are read.
        const auto& hit = hits[q * size_t(cards + 1) + size_t(h)];
        auto [ot, oi] = owner[size_t(hit.entry)];
        if (ot == t) continue;
        ++others;
        cv::Point2f d = f.points[size_t(i)] - features[size_t(ot)].points[size_t(oi)];
        // A looser descriptor distance is enough when both features also sit at nearly the same
        // place on their pictures.
        if (hit.distance <= params.sharedDistance ||
            (hit.distance <= params.sharedNearbyDistance && std::hypot(d.x, d.y) <= params.sharedNearbyPixels))
          ++close;
      }
      // A small sample cannot supply `cards` others: with cards = 3 and three sampled targets, a
      // sampled one needs both others close. The test close > 0 matters when the sample is this
      // target alone, where the required number is 0.
      const bool sharedFeature = close > 0 && close >= std::min(cards, int(sample.size()) - inSample[size_t(t)]);
      f.distinctive[size_t(i)] = sharedFeature ? 0 : 1;
    }
  });
}

// Reads default parameters, so the answer is the same for every database.
bool TargetDatabase::keepsColour() { return AppearanceParams{}.useColour; }

namespace {

// A picture's target, size and canonical pictures; its features are the caller's.
TargetModel modelOf(const TargetPicture& picture, const ExtractionParams& params) {
  TargetModel m;
  m.target = picture.target;
  m.pictureSize = picture.bgr.size();
  m.grey = canonicalGrey(picture.bgr, params);
  // Same size as the grey picture, so one set of canonical coordinates fits both.
  if (TargetDatabase::keepsColour()) cv::resize(picture.bgr, m.colour, m.grey.size(), 0, 0, cv::INTER_AREA);
  return m;
}

}  // namespace

std::shared_ptr<TargetDatabase> TargetDatabase::build(const std::vector<TargetPicture>& pictures, const ExtractionParams& params,
                                                      std::stop_token stop, int threads) {
  std::vector<TargetModel> models(pictures.size());
  forEachIndex(int(pictures.size()), threads, stop, [&](int i) {
    models[size_t(i)] = modelOf(pictures[size_t(i)], params);
    models[size_t(i)].features = extractFeatures(models[size_t(i)].grey, params, stop);
  });
  // A stopped loop may leave models without features, so nothing from it is used.
  if (stop.stop_requested()) return nullptr;
  std::vector<TargetFeatures> features;
  std::vector<cv::Mat> canonical;
  for (auto& m : models) {
    // Marking needs all targets' features in one vector; they are moved out here and back
    // afterwards.
    features.push_back(std::move(m.features));
    canonical.push_back(m.grey);
  }
  markSharedFeatures(features, canonical, params, stop, threads);
  if (stop.stop_requested()) return nullptr;
  for (size_t i = 0; i < models.size(); ++i) models[i].features = std::move(features[i]);
  return assemble(std::move(models), params);
}

std::shared_ptr<TargetDatabase> TargetDatabase::assemble(const std::vector<TargetPicture>& pictures,
                                                         std::vector<TargetFeatures> features, const ExtractionParams& params) {
  // Features are paired with pictures by position, and their shared marks are taken as they are.
  CV_Assert(pictures.size() == features.size());
  std::vector<TargetModel> models(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    models[i] = modelOf(pictures[i], params);
    models[i].features = std::move(features[i]);
  }
  return assemble(std::move(models), params);
}

std::shared_ptr<TargetDatabase> TargetDatabase::assemble(std::vector<TargetModel> models, const ExtractionParams& params) {
  auto db = std::make_shared<TargetDatabase>();
  db->params_ = params;
  for (auto& m : models) {
    m.pictureToCanonical = pictureToCanonical(m.pictureSize, m.grey.size());
    m.pyramid = greyPyramid(m.grey, 5);
    db->targets_.push_back(std::move(m));
  }
  db->finish();
  return db;
}

void TargetDatabase::finish() {
  cv::Mat desc(0, 32, CV_8U);
  std::vector<int> labels;
  entries_.clear();
  std::vector<cv::Mat> canonical, colour;
  for (size_t t = 0; t < targets_.size(); ++t) {
    const auto& f = targets_[t].features;
    for (int i = 0; i < f.descriptors.rows; ++i)
      if (f.distinctive[size_t(i)] && !steepLookOnly(f, i)) {
        // These three lists grow together, so an index entry number is also a position in
        // entries_.
        desc.push_back(f.descriptors.row(i));
        labels.push_back(int(t));
        entries_.push_back({int(t), i});
      }
    canonical.push_back(targets_[t].grey);
    if (!targets_[t].colour.empty()) colour.push_back(targets_[t].colour);
  }
  HammingIndexParams indexParams;
  indexParams.tables = params_.indexTables;
  indexParams.bitsPerKey = params_.indexBits;
  indexParams.growWithSize = true;  // a larger series gets longer keys and more tables
  index_.build(desc, labels, indexParams);
  appearance_.build(canonical, colour);

  designFeatures_.clear();
  bool sameSize = targets_.size() >= 2;
  for (auto& t : targets_) sameSize = sameSize && t.grey.size() == targets_[0].grey.size();
  if (sameSize) {
    const auto& f = targets_[0].features;
    const cv::Mat& distinct = appearance_.distinctMask();
    // From canonical pixels to mask pixels, as the mask may have another scale.
    double sx = double(distinct.cols) / targets_[0].grey.cols, sy = double(distinct.rows) / targets_[0].grey.rows;
    cv::Mat designDesc(0, 32, CV_8U);
    for (int i = 0; i < f.descriptors.rows; ++i) {
      if (f.distinctive[size_t(i)] || steepLookOnly(f, i)) continue;
      // On the shared design, with a margin: not merely similar elsewhere.
      int x = int(f.points[size_t(i)].x * sx), y = int(f.points[size_t(i)].y * sy);
      // Clipped at the mask's edge: a feature at pixel (0, 0) checks 2×2 pixels. A single distinct
      // pixel rejects the feature.
      cv::Rect around = cv::Rect(x - 1, y - 1, 3, 3) & cv::Rect({}, distinct.size());
      if (around.empty() || cv::countNonZero(distinct(around)) > 0) continue;
      designDesc.push_back(f.descriptors.row(i));
      designFeatures_.push_back(i);
    }
    // One label for all, since the design is a single model; entry n is designFeatures_[n].
    design_.build(designDesc, std::vector<int>(designFeatures_.size(), 0));
  } else {
    design_ = HammingIndex();
  }
}

}  // namespace ar
