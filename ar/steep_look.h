#pragma once
// The features of a card's steepest training views, looked up on their own.
//
// Seen at 65–75°, a card's picture is squeezed to less than half across the tilt,
// and few of the features of its straight and 50–65° views still match:
// such a card gets no more than a handful of votes. The views simulated at
// that squeeze (see ExtractionParams::steeperTiltDegrees) do match it, but
// in the one identity index they also match look-alike parts of other
// cards seen plainly, which costs those cards votes and moves their fits.
// So their distinctive features have an index of their own, asked only
// when the look at the frame's full size found nothing (by the cards' own
// features or by the series' shared design), and the cards they vote for
// are kept only when their fit is steep.

#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include "ar/hamming_index.h"
#include "ar/target_database.h"

namespace ar {

class SteepIndex {
 public:
  // The distinctive steep-look features of every target of `db` (none when
  // it was built without them).
  explicit SteepIndex(const TargetDatabase& db, int tables = 6);
  bool empty() const { return index_.empty(); }
  const HammingIndex& index() const { return index_; }
  int target(int entry) const { return entries_[size_t(entry)].first; }
  int feature(int entry) const { return entries_[size_t(entry)].second; }

 private:
  HammingIndex index_;
  std::vector<std::pair<int, int>> entries_;  // entry → (target, feature)
};

struct SteepLookParams {
  int minVotes = 5;     // 0: no steep look
  // Hash tables of its index: each costs about as much per lookup. On the
  // benchmark, 4 found one card fewer on one seed of three (tilted 60–75°,
  // and one at 45–60°) for about a tenth less of a card-free frame's time;
  // 3 found one fewer at 60–75° on the default seed alone.
  int indexTables = 6;
  int candidates = 2;   // targets with most votes that get a robust fit
  int maxDistance = 72;
  float ratio = 0.85f;  // nearest vs nearest of another target, for a vote
  int slack = 10;
  int iterations = 1000;
  double ransacPixels = 5.0;
  int minInliers = 10;
  // A fit must show the card at least this squeezed (the cosine of a tilt
  // of about 50°): plainer views are the ordinary look's.
  float maxSqueeze = 0.65f;
  // Also on the half-size look (see DetectorParams::halfSizeFeatures): it
  // found no more cards on the benchmark, for a second lookup.
  bool halfSize = false;
};

struct SteepCandidate {
  int target = -1;
  int votes = 0;
  int inliers = 0;
  cv::Matx33d canonicalToFrame;
};

// The targets the frame's features vote for among the steep-look features,
// most votes first, each with its robust fit when it holds: enough inliers
// spread over the card, a plausible quad in a frame of `frame` size, the
// card squeezed. A target's correspondences in the identity index
// (`identity`: its hits for each frame feature, `slots` per feature,
// `counts` of them set) are added to its steep ones.
std::vector<SteepCandidate> steepCandidates(const SteepIndex& steep, const TargetDatabase& db, const std::vector<cv::KeyPoint>& keypoints,
                                            const cv::Mat& descriptors, const std::vector<HammingIndex::Hit>& identity,
                                            const std::vector<int>& counts, int slots, cv::Size frame, const SteepLookParams& params = {});

}  // namespace ar
