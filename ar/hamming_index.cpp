#include "ar/hamming_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace ar {
namespace {

// Marks the entries a query has already measured; one per thread so the
// shared index stays read-only.
struct Seen {
  std::vector<std::uint32_t> stamp;
  std::uint32_t query = 0;

  void start(int count) {
    if (stamp.size() < size_t(count)) stamp.resize(size_t(count), 0);
    if (++query == 0) {  // wrapped: start again from a clean slate
      std::fill(stamp.begin(), stamp.end(), 0);
      query = 1;
    }
  }
  bool first(std::uint32_t e) {
    if (stamp[e] == query) return false;
    stamp[e] = query;
    return true;
  }
};

thread_local Seen seen;

}  // namespace

void HammingIndex::build(const cv::Mat& descriptors, std::vector<int> labels, HammingIndexParams params) {
  CV_Assert(descriptors.empty() || (descriptors.type() == CV_8U && descriptors.cols == 32));
  CV_Assert(int(labels.size()) == descriptors.rows);
  params_ = params;
  count_ = descriptors.rows;
  labels_ = std::move(labels);
  words_.assign(size_t(count_) * 4, 0);
  for (int i = 0; i < count_; ++i) std::memcpy(&words_[size_t(i) * 4], descriptors.ptr(i), 32);
  std::mt19937 gen(params.seed);
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), std::uint8_t(0));
  bits_.assign(size_t(params.tables), {});
  offsets_.assign(size_t(params.tables), {});
  members_.assign(size_t(params.tables), {});
  const std::uint32_t buckets = 1u << params.bitsPerKey;
  std::vector<std::uint32_t> keys(static_cast<size_t>(count_));
  for (int t = 0; t < params.tables; ++t) {
    std::shuffle(all.begin(), all.end(), gen);
    bits_[size_t(t)].assign(all.begin(), all.begin() + params.bitsPerKey);
    auto& off = offsets_[size_t(t)];
    off.assign(buckets + 1, 0);
    for (int i = 0; i < count_; ++i) {
      keys[size_t(i)] = key(&words_[size_t(i) * 4], t);
      ++off[keys[size_t(i)] + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) off[b + 1] += off[b];
    auto& mem = members_[size_t(t)];
    mem.assign(size_t(count_), 0);
    std::vector<std::uint32_t> fill(off.begin(), off.end() - 1);
    for (int i = 0; i < count_; ++i) mem[fill[keys[size_t(i)]]++] = std::uint32_t(i);
  }
}

std::uint32_t HammingIndex::key(const std::uint64_t* d, int table) const {
  std::uint32_t k = 0;
  const auto& bits = bits_[size_t(table)];
  for (size_t b = 0; b < bits.size(); ++b) k |= std::uint32_t((d[bits[b] >> 6] >> (bits[b] & 63)) & 1u) << b;
  return k;
}

template <class Visit>
void HammingIndex::forEachCandidate(const std::uint64_t* d, Visit&& visit) const {
  seen.start(count_);
  for (int t = 0; t < params_.tables; ++t) {
    const std::uint32_t base = key(d, t);
    const auto& off = offsets_[size_t(t)];
    const auto& mem = members_[size_t(t)];
    for (int probe = -1; probe < params_.bitsPerKey; ++probe) {
      std::uint32_t k = probe < 0 ? base : base ^ (1u << probe);
      for (std::uint32_t j = off[k]; j < off[k + 1]; ++j) {
        std::uint32_t e = mem[j];
        if (!seen.first(e)) continue;
        visit(int(e), hammingDistance(d, &words_[size_t(e) * 4]));
      }
    }
  }
}

int HammingIndex::nearestLabels(const std::uint8_t* descriptor, int k, Hit* out) const {
  k = std::clamp(k, 1, 8);
  int n = 0;
  if (count_ == 0) return 0;
  std::uint64_t d[4];
  std::memcpy(d, descriptor, 32);
  forEachCandidate(d, [&](int e, int dist) {
    if (n == k && dist >= out[n - 1].distance) return;
    const int label = labels_[size_t(e)];
    // One hit per label: a nearer entry of a label already held replaces it.
    int at = -1;
    for (int i = 0; i < n; ++i)
      if (labels_[size_t(out[i].entry)] == label) at = i;
    if (at >= 0) {
      if (dist >= out[at].distance) return;
    } else {
      at = n < k ? n++ : n - 1;
    }
    out[at] = {e, dist};
    while (at > 0 && out[at].distance < out[at - 1].distance) {
      std::swap(out[at], out[at - 1]);
      --at;
    }
  });
  return n;
}

HammingIndex::Nearest HammingIndex::nearestNotLabelled(const std::uint8_t* descriptor, int label) const {
  Nearest n;
  if (count_ == 0) return n;
  std::uint64_t d[4];
  std::memcpy(d, descriptor, 32);
  forEachCandidate(d, [&](int e, int dist) {
    if (labels_[size_t(e)] != label && dist < n.distance) {
      n.entry = e;
      n.distance = dist;
    }
  });
  return n;
}

}  // namespace ar
