#pragma once
// Everything the recogniser knows about the targets: per target its
// canonical picture, features and track points; one index over the
// features that tell targets apart; the appearance model of the final check.
// Read-only once built, so the worker thread and recognise() share it.

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/appearance.h"
#include "ar/extraction.h"
#include "ar/hamming_index.h"
#include "ar/image_target.h"

namespace ar {

struct TargetModel {
  ImageTarget target;
  cv::Size pictureSize;
  cv::Matx33d pictureToCanonical;
  cv::Mat grey;                  // canonical
  std::vector<cv::Mat> pyramid;  // grey (shared) and its halvings, for alignment
  // Canonical BGR, for the appearance check's colour test; empty while that
  // test is off (keepsColour()), which saves two thirds of a target's memory.
  cv::Mat colour;
  TargetFeatures features;
};

class TargetDatabase {
 public:
  // From decoded pictures: extracts every target's features (slow), marks
  // the shared ones and builds the indexes, on `threads` threads (the
  // result does not depend on how many). Null when `stop` was requested
  // before it finished: it gives up within one extraction step.
  static std::shared_ptr<TargetDatabase> build(const std::vector<TargetPicture>& pictures, const ExtractionParams& params = {},
                                               std::stop_token stop = {}, int threads = 1);
  // From pictures and features read back from the cache (fast).
  static std::shared_ptr<TargetDatabase> assemble(const std::vector<TargetPicture>& pictures,
                                                  std::vector<TargetFeatures> features, const ExtractionParams& params);
  // From models whose target, pictureSize, grey, features and (when
  // keepsColour()) colour are set (all of them read back from the cache:
  // faster still, no picture is decoded); the rest is derived.
  static std::shared_ptr<TargetDatabase> assemble(std::vector<TargetModel> models, const ExtractionParams& params);
  // Whether targets keep their colour picture: only the appearance check's
  // colour test looks at it.
  static bool keepsColour();

  const std::vector<TargetModel>& targets() const { return targets_; }
  int size() const { return int(targets_.size()); }
  bool empty() const { return targets_.empty(); }
  // Index of the target with that name, −1 if none.
  int find(std::string_view name) const;
  const ExtractionParams& params() const { return params_; }

  // Distinctive features of every target; entry → (target, feature).
  const HammingIndex& identityIndex() const { return index_; }
  int entryTarget(int entry) const { return entries_[size_t(entry)].first; }
  int entryFeature(int entry) const { return entries_[size_t(entry)].second; }

  const AppearanceModel& appearance() const { return appearance_; }

  // The series' shared design (border, logo, banner) as one model: the
  // shared features of the first target that lie where every picture
  // agrees. It locates a card of the series whatever its identity, for
  // when a card's own parts give too few matches. Empty for fewer than two
  // targets or pictures of different sizes.
  const HammingIndex& designIndex() const { return design_; }
  const std::vector<int>& designFeatures() const { return designFeatures_; }

  // Counts, for logs and the benchmark.
  int featureCount() const;
  int distinctiveCount() const { return index_.size(); }

 private:
  void finish();

  ExtractionParams params_;
  std::vector<TargetModel> targets_;
  std::vector<std::pair<int, int>> entries_;
  HammingIndex index_;
  AppearanceModel appearance_;
  HammingIndex design_;
  std::vector<int> designFeatures_;  // design entry → feature of target 0
};

// Marks the features that belong to the series' shared design (close to
// features of the nearest targets of a fixed sample of the series, see
// ExtractionParams::sharedSample, or on pixels every picture shares), on
// `threads` threads.
// Stops early (leaving the marks unfinished) when `stop` is requested.
void markSharedFeatures(std::vector<TargetFeatures>& features, const std::vector<cv::Mat>& canonical, const ExtractionParams& params,
                        std::stop_token stop = {}, int threads = 1);

// The targets of a series of `count` that the shared design is looked for
// on: `sample` of them spread evenly, or all when there are no more.
std::vector<int> sharedSampleTargets(int count, int sample);

}  // namespace ar
