/*
 * Checks the index on random descriptors whose true neighbour is known, because each query is a
 * copy of an entry with some bits flipped. Fixture shares a few labels among its entries, to
 * compare single and batched lookups; Grown takes its size, flips and parameters from the test, to
 * measure recall and cost as an index grows. The random seeds are fixed, so the recall thresholds
 * meet the same data on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/core.hpp>

#include "ar/hamming_index.h"

namespace ar::test {
namespace {

// Random descriptors in a few labels, and queries that are copies of some
// of them with a few bits flipped (what a feature seen again looks like).
struct Fixture {
  cv::Mat entries, queries;
  std::vector<int> labels, source;
  HammingIndex index;

  Fixture() {
    cv::RNG rng(31);
    entries.create(3000, 32, CV_8U);
    rng.fill(entries, cv::RNG::UNIFORM, 0, 256);
    // Labels 0 to 6 cover 428 or 429 entries each, so the rule of one hit per label has rival
    // entries to sort out.
    for (int i = 0; i < entries.rows; ++i) labels.push_back(i % 7);
    index.build(entries, labels);
    queries.create(200, 32, CV_8U);
    for (int q = 0; q < queries.rows; ++q) {
      int from = rng.uniform(0, entries.rows);
      source.push_back(from);
      entries.row(from).copyTo(queries.row(q));
      // The same bit can be drawn twice and flip back, so a query lies at most six bits from its
      // source, sometimes fewer.
      for (int flip = 0; flip < 6; ++flip) {
        int bit = rng.uniform(0, 256);
        queries.at<uchar>(q, bit / 8) ^= uchar(1u << (bit % 8));
      }
    }
  }
};

TEST(HammingIndex, FindsAFeatureSeenAgainAsItsLabelsNearest) {
  Fixture f;
  int found = 0;
  for (int q = 0; q < f.queries.rows; ++q) {
    HammingIndex::Hit hits[4];
    int n = f.index.nearestLabels(f.queries.ptr(q), 4, hits);
    ASSERT_GT(n, 0);
    for (int i = 1; i < n; ++i) {
      EXPECT_LE(hits[i - 1].distance, hits[i].distance);
      EXPECT_NE(f.index.label(hits[i - 1].entry), f.index.label(hits[i].entry)) << "one hit per label";
    }
    found += hits[0].entry == f.source[size_t(q)];
  }
  // Hashing may miss a few; six flipped bits of 256 are found nearly always.
  EXPECT_GE(found, f.queries.rows * 95 / 100);
}

TEST(HammingIndex, AFramesLookupsAtOnceAnswerAsOneByOne) {
  Fixture f;
  std::vector<HammingIndex::Hit> all;
  std::vector<int> counts;
  f.index.nearestLabelsAll(f.queries, 4, all, counts);
  std::vector<HammingIndex::Nearest> others;
  f.index.nearestNotLabelledAll(f.queries, 3, others);
  ASSERT_EQ(counts.size(), size_t(f.queries.rows));
  ASSERT_EQ(others.size(), size_t(f.queries.rows));
  for (int q = 0; q < f.queries.rows; ++q) {
    HammingIndex::Hit hits[4];
    int n = f.index.nearestLabels(f.queries.ptr(q), 4, hits);
    ASSERT_EQ(counts[size_t(q)], n) << q;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(all[size_t(q) * 4 + size_t(i)].entry, hits[i].entry) << q;
      EXPECT_EQ(all[size_t(q) * 4 + size_t(i)].distance, hits[i].distance) << q;
    }
    auto one = f.index.nearestNotLabelled(f.queries.ptr(q), 3);
    EXPECT_EQ(others[size_t(q)].entry, one.entry) << q;
    EXPECT_EQ(others[size_t(q)].distance, one.distance) << q;
    // An entry of −1 means no candidate had another label, and label() would index out of range
    // with it.
    if (one.entry >= 0) {
      EXPECT_NE(f.index.label(one.entry), 3);
    }
  }
}

TEST(HammingIndex, AnEmptyIndexOrNoQueryGivesNothing) {
  HammingIndex empty;
  empty.build(cv::Mat(0, 32, CV_8U), {});
  Fixture f;
  std::vector<HammingIndex::Hit> all;
  std::vector<int> counts;
  empty.nearestLabelsAll(f.queries, 4, all, counts);
  EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), f.queries.rows);
  // counts still holds the 200 zeros of the call above, so this also checks that it is resized to
  // the number of queries.
  f.index.nearestLabelsAll(cv::Mat(0, 32, CV_8U), 4, all, counts);
  EXPECT_TRUE(counts.empty());
}

TEST(HammingIndex, ALargerIndexGetsLongerKeysAndMoreTables) {
  // Only parameters are computed, so 1 << 30 entries cost no memory. 90000 / 65536 is 1.37, whose
  // log2 of 0.46 rounds to no extra bit; 300000 gives 2.19, hence 16 + 2 = 18 bits; 1 << 30 would
  // need 30 bits and is held at 22.
  struct Case {
    int entries, bits, tables;
  } cases[] = {
      {0, 16, 6}, {50000, 16, 6}, {65536, 16, 6}, {90000, 16, 6},  // the size the defaults are for
      {300000, 18, 8}, {1500000, 21, 13}, {1 << 30, 22, 15},
  };
  HammingIndexParams meant;
  meant.growWithSize = true;
  for (const auto& c : cases) {
    HammingIndexParams p = scaledFor(meant, c.entries);
    EXPECT_EQ(p.bitsPerKey, c.bits) << c.entries;
    EXPECT_EQ(p.tables, c.tables) << c.entries;
  }
  EXPECT_EQ(scaledFor({}, 1500000).bitsPerKey, 16) << "unless asked, the key stays as it is";
}

// Random entries, and queries that are copies of some of them with
// `flips` bits changed.
struct Grown {
  cv::Mat entries, queries;
  std::vector<int> source;
  HammingIndex index;

  Grown(int count, int flips, HammingIndexParams params) {
    cv::RNG rng(57);
    entries.create(count, 32, CV_8U);
    rng.fill(entries, cv::RNG::UNIFORM, 0, 256);
    std::vector<int> labels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) labels[size_t(i)] = i;
    index.build(entries, labels, params);
    queries.create(400, 32, CV_8U);
    for (int q = 0; q < queries.rows; ++q) {
      int from = rng.uniform(0, count);
      source.push_back(from);
      entries.row(from).copyTo(queries.row(q));
      for (int bit : pickBits(flips, rng)) queries.at<uchar>(q, bit / 8) ^= uchar(1u << (bit % 8));
    }
  }
  // A partial shuffle: position i swaps with itself or a later one, so the n bits are distinct and
  // a query lies exactly n bits from its source. n must not exceed 256.
  static std::vector<int> pickBits(int n, cv::RNG& rng) {
    std::vector<int> all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = i;
    for (int i = 0; i < n; ++i) std::swap(all[size_t(i)], all[size_t(rng.uniform(i, 256))]);
    return {all.begin(), all.begin() + n};
  }
  double found() const {
    int n = 0;
    for (int q = 0; q < queries.rows; ++q) {
      HammingIndex::Hit hit;
      n += index.nearestLabels(queries.ptr(q), 1, &hit) == 1 && hit.entry == source[size_t(q)];
    }
    return double(n) / queries.rows;
  }
  // An entry met in several tables counts once for each, as a lookup measures it each time.
  double candidates() const {
    double n = 0;
    for (int q = 0; q < queries.rows; ++q) n += index.candidateCount(queries.ptr(q));
    return n / queries.rows;
  }
};

TEST(HammingIndex, SixteenTimesTheEntriesCostAboutAsMuchAndFindAsMany) {
  // A key of 4,096 buckets, at 4,000 and at 64,000 entries.
  HammingIndexParams p;
  p.bitsPerKey = 12;
  p.growWithSize = true;
  HammingIndexParams fixed = p;
  fixed.growWithSize = false;
  for (int flips : {12, 32}) {
    // 4,000 entries fit 4,096 buckets, so small keeps 12 bits; 64000 / 4096 is 15.6, which adds 4.
    // With about one entry per bucket in both, large probes 11 tables of 17 buckets against 6 of
    // 13, some 2.4 times as many, hence the bound of 3. Unscaled buckets hold 16 times as many
    // entries as small's.
    Grown small(4000, flips, p), large(64000, flips, p), unscaled(64000, flips, fixed);
    EXPECT_EQ(large.index.params().bitsPerKey, 16);
    EXPECT_GE(large.found(), small.found() - 0.03) << flips << " bits apart";
    EXPECT_LE(large.candidates(), 3 * small.candidates()) << flips << " bits apart";
    EXPECT_GE(unscaled.candidates(), 10 * small.candidates()) << "the fixed key's buckets fill up";
  }
}

}  // namespace
}  // namespace ar::test
