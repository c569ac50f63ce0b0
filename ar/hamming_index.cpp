#include "ar/hamming_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

namespace ar {
namespace {

bool bitOf(const std::uint64_t* d, int bit) { return (d[bit >> 6] >> (bit & 63)) & 1u; }

// The chance that one table finds a neighbour `distance` bits away: its key
// bits all agree, or all but one (the probes one bit away).
double tableFinds(int bits, int distance) {
  const double p = distance / 256.0;
  return std::pow(1 - p, bits) + bits * p * std::pow(1 - p, bits - 1);
}

constexpr int kMaxKeyBits = 22;
constexpr std::size_t kEmptyBitsBytes = 128 * 1024;
constexpr int kMaxTables = 24;

}  // namespace

HammingIndexParams scaledFor(HammingIndexParams params, int entries) {
  const double buckets = std::ldexp(1.0, params.bitsPerKey);
  if (!params.growWithSize || entries <= buckets) return params;
  const int extra = int(std::lround(std::log2(double(entries) / buckets)));
  if (extra <= 0) return params;
  const int bits = std::min(kMaxKeyBits, params.bitsPerKey + extra);
  // As many tables as keep the chance of missing a close match (40 bits
  // apart) in all of them what it was with the shorter key.
  constexpr int kClose = 40;
  const double missed = std::pow(1 - tableFinds(params.bitsPerKey, kClose), params.tables);
  const int tables = int(std::ceil(std::log(missed) / std::log(1 - tableFinds(bits, kClose)) - 1e-9));
  params.bitsPerKey = bits;
  params.tables = std::max(params.tables, std::min(tables, kMaxTables));
  return params;
}

// ORB's bits are neither balanced nor independent on real pictures: with
// bits drawn at random, a few buckets held most entries and a lookup
// measured six times as many as a uniform spread would give. So each
// table's key is grown a bit at a time, among a random handful of bits,
// with the bit that leaves the fewest pairs of entries sharing a bucket
// (what a lookup pays for). The random handful keeps the tables different
// from one another, which is what lets one table find what another missed.
std::vector<std::uint8_t> HammingIndex::chooseBits(std::mt19937& gen) const {
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), std::uint8_t(0));
  std::shuffle(all.begin(), all.end(), gen);
  if (!params_.balanceBits || count_ < 2) return {all.begin(), all.begin() + params_.bitsPerKey};
  // A sample of the entries, spread over all of them, is enough to measure
  // the spread; a longer key needs a larger one to see its collisions.
  const int sample = std::min(count_, 8192 << std::clamp(params_.bitsPerKey - 16, 0, 3));
  auto entry = [&](int i) { return &words_[size_t(std::int64_t(i) * count_ / sample) * 4]; };
  std::vector<std::uint32_t> keys(static_cast<size_t>(sample), 0), counts(size_t(1) << params_.bitsPerKey);
  std::vector<std::uint8_t> chosen;
  size_t next = 0;
  constexpr int kChoices = 24;
  for (int b = 0; b < params_.bitsPerKey; ++b) {
    int best = -1;
    double bestPairs = 0;
    for (int c = 0; c < kChoices && next + size_t(c) < all.size(); ++c) {
      const int bit = all[next + size_t(c)];
      std::fill(counts.begin(), counts.begin() + (std::ptrdiff_t(1) << (b + 1)), 0);
      double pairs = 0;
      for (int i = 0; i < sample; ++i) {
        std::uint32_t k = keys[size_t(i)] | std::uint32_t(bitOf(entry(i), bit)) << b;
        pairs += counts[k]++;
      }
      if (best < 0 || pairs < bestPairs) best = c, bestPairs = pairs;
    }
    const int bit = all[next + size_t(best)];
    std::swap(all[next], all[next + size_t(best)]);
    ++next;
    chosen.push_back(std::uint8_t(bit));
    for (int i = 0; i < sample; ++i) keys[size_t(i)] |= std::uint32_t(bitOf(entry(i), bit)) << b;
  }
  return chosen;
}

void HammingIndex::build(const cv::Mat& descriptors, std::vector<int> labels, HammingIndexParams params) {
  CV_Assert(descriptors.empty() || (descriptors.type() == CV_8U && descriptors.cols == 32));
  CV_Assert(int(labels.size()) == descriptors.rows);
  params_ = scaledFor(params, descriptors.rows);
  count_ = descriptors.rows;
  labels_ = std::move(labels);
  words_.assign(size_t(count_) * 4, 0);
  for (int i = 0; i < count_; ++i) std::memcpy(&words_[size_t(i) * 4], descriptors.ptr(i), 32);
  std::mt19937 gen(params_.seed);
  bits_.assign(size_t(params_.tables), {});
  offsets_.assign(size_t(params_.tables), {});
  slots_.assign(size_t(params_.tables), {});
  occupied_.assign(size_t(params_.tables), {});
  const std::uint32_t buckets = 1u << params_.bitsPerKey;
  // The bits that tell an empty bucket pay while they stay in cache: in an
  // index of 1.5M entries (3 MB of them) a lookup got slower.
  knowsEmpty_ = std::size_t(params_.tables) * buckets / 8 <= kEmptyBitsBytes;
  const bool knowsEmpty = knowsEmpty_;
  std::vector<std::uint32_t> keys(static_cast<size_t>(count_));
  for (int t = 0; t < params_.tables; ++t) {
    bits_[size_t(t)] = chooseBits(gen);
    auto& off = offsets_[size_t(t)];
    off.assign(buckets + 1, 0);
    for (int i = 0; i < count_; ++i) {
      keys[size_t(i)] = key(&words_[size_t(i) * 4], t);
      ++off[keys[size_t(i)] + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b) off[b + 1] += off[b];
    auto& slots = slots_[size_t(t)];
    slots.resize(size_t(count_));
    std::vector<std::uint32_t> fill(off.begin(), off.end() - 1);
    for (int i = 0; i < count_; ++i) {
      Slot& s = slots[fill[keys[size_t(i)]]++];
      std::memcpy(s.words, &words_[size_t(i) * 4], 32);
      s.entry = std::uint32_t(i);
      s.label = labels_[size_t(i)];
    }
    if (!knowsEmpty) continue;
    auto& held = occupied_[size_t(t)];
    held.assign((buckets + 63) / 64, 0);
    for (int i = 0; i < count_; ++i) held[keys[size_t(i)] >> 6] |= std::uint64_t(1) << (keys[size_t(i)] & 63);
  }
  // Lookups read the tables' own copies.
  words_ = {};
}

std::uint32_t HammingIndex::key(const std::uint64_t* d, int table) const {
  std::uint32_t k = 0;
  const auto& bits = bits_[size_t(table)];
  for (size_t b = 0; b < bits.size(); ++b) k |= std::uint32_t(bitOf(d, bits[b])) << b;
  return k;
}

// An entry may turn up in several tables: it is simply measured again (the
// visitors keep the nearest), which is cheaper than remembering it. The
// buckets are located first and fetched ahead, so their cache misses
// overlap instead of following one another. In an index small enough, an
// empty bucket is known by a bit (the tables' bits stay in cache where
// their bucket bounds do not) and not fetched at all.
int HammingIndex::locate(const std::uint64_t* d, Probe* probes) const {
  int count = 0;
  for (int t = 0; t < params_.tables && count + params_.bitsPerKey + 1 <= kMaxProbes; ++t) {
    const std::uint32_t base = key(d, t);
    const std::uint32_t* off = offsets_[size_t(t)].data();
    const std::uint64_t* held = occupied_[size_t(t)].data();
    for (int flip = -1; flip < params_.bitsPerKey; ++flip) {
      std::uint32_t k = flip < 0 ? base : base ^ (1u << flip);
      if (knowsEmpty_ && !((held[k >> 6] >> (k & 63)) & 1u)) continue;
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
    if (p.begin == p.end) continue;
    const char* from = reinterpret_cast<const char*>(slots_[p.table].data() + p.begin);
    const char* to = reinterpret_cast<const char*>(slots_[p.table].data() + p.end);
    for (const char* line = from; line < to; line += 64) __builtin_prefetch(line);
    __builtin_prefetch(to - 1);
  }
}

template <class Visit>
void HammingIndex::visit(const std::uint64_t* d, const Probe* probes, int count, Visit&& visitor) const {
  for (int i = 0; i < count; ++i) {
    const Probe& p = probes[i];
    const Slot* slots = slots_[p.table].data();
    for (std::uint32_t j = p.begin; j < p.end; ++j) visitor(int(slots[j].entry), slots[j].label, hammingDistance(d, slots[j].words));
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
  int k;
  HammingIndex::Hit* out;
  int n = 0;
  int held[8] = {};  // the label of each hit of `out`

  void operator()(int e, int label, int dist) {
    if (n == k && dist >= out[n - 1].distance) return;
    // One hit per label: a nearer entry of a label already held replaces it.
    int at = -1;
    for (int i = 0; i < n; ++i)
      if (held[i] == label) at = i;
    if (at >= 0) {
      if (dist >= out[at].distance) return;
    } else {
      at = n < k ? n++ : n - 1;
    }
    out[at] = {e, dist};
    held[at] = label;
    while (at > 0 && out[at].distance < out[at - 1].distance) {
      std::swap(out[at], out[at - 1]);
      std::swap(held[at], held[at - 1]);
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
  LabelHits hits{k, out};
  forEachCandidate(d, hits);
  return hits.n;
}

template <class PerQuery>
void HammingIndex::forEachQuery(const cv::Mat& descriptors, PerQuery&& perQuery) const {
  const int rows = descriptors.rows;
  if (count_ == 0 || rows == 0) return;
  CV_Assert(descriptors.type() == CV_8U && descriptors.cols == 32);
  // A pipeline three queries deep: while one query is measured, the next
  // one's buckets and the one after's bucket bounds are on their way from
  // memory, so their cache misses overlap instead of following one another.
  constexpr int kDepth = 3;
  std::vector<Probe> buffers(kDepth * size_t(kMaxProbes));
  Probe* probes[kDepth];
  std::uint64_t d[kDepth][4];
  int count[kDepth] = {};
  for (int i = 0; i < kDepth; ++i) probes[i] = buffers.data() + size_t(i) * kMaxProbes;
  auto locateRow = [&](int q) {
    const int slot = q % kDepth;
    std::memcpy(d[slot], descriptors.ptr(q), 32);
    count[slot] = locate(d[slot], probes[slot]);
  };
  auto resolveRow = [&](int q) { resolve(probes[q % kDepth], count[q % kDepth]); };
  for (int q = 0; q < std::min(rows, 2); ++q) locateRow(q);
  resolveRow(0);
  for (int q = 0; q < rows; ++q) {
    if (q + 1 < rows) resolveRow(q + 1);
    if (q + 2 < rows) locateRow(q + 2);
    const int cur = q % kDepth;
    perQuery(q, [&](auto&& visitor) { visit(d[cur], probes[cur], count[cur], visitor); });
  }
}

void HammingIndex::nearestLabelsAll(const cv::Mat& descriptors, int k, std::vector<Hit>& hits, std::vector<int>& counts) const {
  k = std::clamp(k, 1, 8);
  hits.assign(size_t(descriptors.rows) * size_t(k), Hit{});
  counts.assign(size_t(descriptors.rows), 0);
  forEachQuery(descriptors, [&](int q, auto&& candidates) {
    LabelHits found{k, &hits[size_t(q) * size_t(k)]};
    candidates(found);
    counts[size_t(q)] = found.n;
  });
}

void HammingIndex::nearestNotLabelledAll(const cv::Mat& descriptors, int label, std::vector<Nearest>& out) const {
  out.assign(size_t(descriptors.rows), Nearest{});
  forEachQuery(descriptors, [&](int q, auto&& candidates) {
    Nearest& n = out[size_t(q)];
    candidates([&](int e, int entryLabel, int dist) {
      if (entryLabel != label && dist < n.distance) {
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
  forEachCandidate(d, [&](int e, int entryLabel, int dist) {
    if (entryLabel != label && dist < n.distance) {
      n.entry = e;
      n.distance = dist;
    }
  });
  return n;
}

int HammingIndex::candidateCount(const std::uint8_t* descriptor) const {
  if (count_ == 0) return 0;
  std::uint64_t d[4];
  std::memcpy(d, descriptor, 32);
  int n = 0;
  forEachCandidate(d, [&](int, int, int) { ++n; });
  return n;
}

}  // namespace ar
