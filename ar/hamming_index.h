#pragma once
// Approximate nearest neighbours of 256-bit binary descriptors: locality
// sensitive hashing on random bit subsets, probing each table's bucket and
// every bucket one bit away (multi-probe), then exact Hamming distances on
// the candidates. Every entry carries a label (its target) so one query
// answers "nearest of each of the nearest targets" for the ratio test
// across targets.

#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/large_pages.h"

namespace ar {

struct HammingIndexParams {
  int tables = 6;
  int bitsPerKey = 16;
  unsigned seed = 0x7a11u;
  // Key bits chosen so the entries spread over the buckets (else at random).
  bool balanceBits = true;
  // Whether an index with more entries than its key has buckets gets
  // longer keys, so that its buckets hold as few entries, and more tables,
  // so that a neighbour a match's distance away is still found as often
  // (scaledFor()).
  bool growWithSize = false;
};

// The parameters an index of `entries` entries is built with.
HammingIndexParams scaledFor(HammingIndexParams params, int entries);

class HammingIndex {
 public:
  struct Nearest {
    int entry = -1;
    int distance = 256;
  };

  // `descriptors`: N×32 CV_8U rows (copied); `labels`: N values.
  void build(const cv::Mat& descriptors, std::vector<int> labels, HammingIndexParams params = {});
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  // What it was built with, once scaled to its size.
  const HammingIndexParams& params() const { return params_; }
  int label(int entry) const { return labels_[size_t(entry)]; }

  struct Hit {
    int entry = -1;
    int distance = 256;
  };
  // The nearest entry of each of the `k` nearest labels, nearest first;
  // returns how many were found (at most k, at most 8).
  int nearestLabels(const std::uint8_t* descriptor, int k, Hit* out) const;
  // The same for every row of `descriptors` (N×32 CV_8U), faster than one
  // by one: `hits` gets k slots per row, `counts` how many of them are set.
  void nearestLabelsAll(const cv::Mat& descriptors, int k, std::vector<Hit>& hits, std::vector<int>& counts) const;
  // Nearest entry whose label is not `label` (entry −1 when none was probed).
  Nearest nearestNotLabelled(const std::uint8_t* descriptor, int label) const;
  // The same for every row of `descriptors`.
  void nearestNotLabelledAll(const cv::Mat& descriptors, int label, std::vector<Nearest>& out) const;
  // How many entries one lookup measures (what it costs), for benchmarks.
  int candidateCount(const std::uint8_t* descriptor) const;

 private:
  // One bucket to look into: where it is, then which entries it holds.
  struct Probe {
    std::uint32_t table, key, begin, end;
  };
  static constexpr int kMaxProbes = 24 * 33;

  std::vector<std::uint8_t> chooseBits(std::mt19937& gen) const;
  std::uint32_t key(const std::uint64_t* d, int table) const;
  int locate(const std::uint64_t* d, Probe* probes) const;
  // Reads the buckets' bounds and fetches their members and descriptors ahead.
  void resolve(Probe* probes, int count) const;
  template <class Visit>
  void visit(const std::uint64_t* d, const Probe* probes, int count, Visit&& visitor) const;
  template <class Visit>
  void forEachCandidate(const std::uint64_t* d, Visit&& visitor) const;
  // perQuery(row, candidates): candidates(visitor) visits that row's entries.
  template <class PerQuery>
  void forEachQuery(const cv::Mat& descriptors, PerQuery&& perQuery) const;

  HammingIndexParams params_;
  int count_ = 0;
  template <class T>
  using Large = std::vector<T, LargePageAllocator<T>>;
  Large<std::uint64_t> words_;  // 4 per entry, while building
  std::vector<int> labels_;
  // One member of a bucket: its descriptor, entry and label side by side,
  // so that a bucket visit reads one run of memory rather than three
  // arrays (the members, their descriptors, their labels) at random.
  struct Slot {
    std::uint64_t words[4];
    std::uint32_t entry;
    std::int32_t label;
  };
  std::vector<std::vector<std::uint8_t>> bits_;        // per table: the bit positions of its key
  std::vector<Large<std::uint32_t>> offsets_;          // per table: bucket start, 2^bits + 1
  std::vector<Large<Slot>> slots_;                     // per table: its members sorted by bucket
  std::vector<std::vector<std::uint64_t>> occupied_;   // per table: a bit per bucket, set when it holds any
  bool knowsEmpty_ = false;                             // whether occupied_ is kept
};

inline int hammingDistance(const std::uint64_t* a, const std::uint64_t* b) {
  return __builtin_popcountll(a[0] ^ b[0]) + __builtin_popcountll(a[1] ^ b[1]) + __builtin_popcountll(a[2] ^ b[2]) +
         __builtin_popcountll(a[3] ^ b[3]);
}

}  // namespace ar
