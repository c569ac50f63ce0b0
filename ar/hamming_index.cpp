#include "ar/hamming_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace ar {
namespace {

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

// An entry may turn up in several tables: it is simply measured again (the
// visitors keep the nearest), which is cheaper than remembering it. The
// buckets are located first and fetched ahead, so their cache misses
// overlap instead of following one another.
int HammingIndex::locate(const std::uint64_t* d, Probe* probes) const {
  int count = 0;
  for (int t = 0; t < params_.tables && count + params_.bitsPerKey + 1 <= kMaxProbes; ++t) {
    const std::uint32_t base = key(d, t);
    const std::uint32_t* off = offsets_[size_t(t)].data();
    for (int flip = -1; flip < params_.bitsPerKey; ++flip) {
      std::uint32_t k = flip < 0 ? base : base ^ (1u << flip);
      __builtin_prefetch(off + k);
      probes[count++] = {std::uint32_t(t), k, 0, 0};
    }
  }
  return count;
}

void HammingIndex::resolve(Probe* probes, int count) const {
  for (int i = 0; i < count; ++i) {
    Probe& p = probes[i];
    const auto& off = offsets_[p.table];
    p.begin = off[p.key];
    p.end = off[p.key + 1];
    if (p.begin < p.end) __builtin_prefetch(&words_[size_t(members_[p.table][p.begin]) * 4]);
  }
}

template <class Visit>
void HammingIndex::visit(const std::uint64_t* d, const Probe* probes, int count, Visit&& visitor) const {
  for (int i = 0; i < count; ++i) {
    const Probe& p = probes[i];
    const auto& mem = members_[p.table];
    for (std::uint32_t j = p.begin; j < p.end; ++j) {
      std::uint32_t e = mem[j];
      visitor(int(e), hammingDistance(d, &words_[size_t(e) * 4]));
    }
  }
}

template <class Visit>
void HammingIndex::forEachCandidate(const std::uint64_t* d, Visit&& visitor) const {
  Probe probes[kMaxProbes];
  int count = locate(d, probes);
  resolve(probes, count);
  visit(d, probes, count, visitor);
}

namespace {

// Keeps the nearest entry of each of the k nearest labels, nearest first.
struct LabelHits {
  const std::vector<int>& labels;
  int k;
  HammingIndex::Hit* out;
  int n = 0;

  void operator()(int e, int dist) {
    if (n == k && dist >= out[n - 1].distance) return;
    const int label = labels[size_t(e)];
    // One hit per label: a nearer entry of a label already held replaces it.
    int at = -1;
    for (int i = 0; i < n; ++i)
      if (labels[size_t(out[i].entry)] == label) at = i;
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
  }
};

}  // namespace

int HammingIndex::nearestLabels(const std::uint8_t* descriptor, int k, Hit* out) const {
  k = std::clamp(k, 1, 8);
  if (count_ == 0) return 0;
  std::uint64_t d[4];
  std::memcpy(d, descriptor, 32);
  LabelHits hits{labels_, k, out};
  forEachCandidate(d, hits);
  return hits.n;
}

template <class PerQuery>
void HammingIndex::forEachQuery(const cv::Mat& descriptors, PerQuery&& perQuery) const {
  const int rows = descriptors.rows;
  if (count_ == 0 || rows == 0) return;
  CV_Assert(descriptors.type() == CV_8U && descriptors.cols == 32);
  // One query's buckets are fetched while the previous one is measured.
  std::vector<Probe> buffers(2 * size_t(kMaxProbes));
  Probe* probes[2] = {buffers.data(), buffers.data() + kMaxProbes};
  std::uint64_t d[2][4];
  int count[2] = {0, 0};
  std::memcpy(d[0], descriptors.ptr(0), 32);
  count[0] = locate(d[0], probes[0]);
  for (int q = 0; q < rows; ++q) {
    const int cur = q & 1, next = cur ^ 1;
    resolve(probes[cur], count[cur]);
    if (q + 1 < rows) {
      std::memcpy(d[next], descriptors.ptr(q + 1), 32);
      count[next] = locate(d[next], probes[next]);
    }
    perQuery(q, [&](auto&& visitor) { visit(d[cur], probes[cur], count[cur], visitor); });
  }
}

void HammingIndex::nearestLabelsAll(const cv::Mat& descriptors, int k, std::vector<Hit>& hits, std::vector<int>& counts) const {
  k = std::clamp(k, 1, 8);
  hits.assign(size_t(descriptors.rows) * size_t(k), Hit{});
  counts.assign(size_t(descriptors.rows), 0);
  forEachQuery(descriptors, [&](int q, auto&& candidates) {
    LabelHits found{labels_, k, &hits[size_t(q) * size_t(k)]};
    candidates(found);
    counts[size_t(q)] = found.n;
  });
}

void HammingIndex::nearestNotLabelledAll(const cv::Mat& descriptors, int label, std::vector<Nearest>& out) const {
  out.assign(size_t(descriptors.rows), Nearest{});
  forEachQuery(descriptors, [&](int q, auto&& candidates) {
    Nearest& n = out[size_t(q)];
    candidates([&](int e, int dist) {
      if (labels_[size_t(e)] != label && dist < n.distance) {
        n.entry = e;
        n.distance = dist;
      }
    });
  });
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
