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
    for (int i = 0; i < entries.rows; ++i) labels.push_back(i % 7);
    index.build(entries, labels);
    queries.create(200, 32, CV_8U);
    for (int q = 0; q < queries.rows; ++q) {
      int from = rng.uniform(0, entries.rows);
      source.push_back(from);
      entries.row(from).copyTo(queries.row(q));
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
  f.index.nearestLabelsAll(cv::Mat(0, 32, CV_8U), 4, all, counts);
  EXPECT_TRUE(counts.empty());
}

}  // namespace
}  // namespace ar::test
