// The shuffle over the system's cryptographic source: the exact drawing rule,
// long lists, and the spread of the results.

#include "shell/extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace shelltest {
namespace {

using Brindle::Extensions;

// Hands out the scripted bytes, then fails the test if asked for more.
struct ScriptedBytes {
  std::vector<std::uint8_t> bytes;
  size_t drawn = 0;
  Extensions::ByteSource source() {
    return [this]() -> std::uint8_t {
      if (drawn >= bytes.size()) throw std::logic_error("more bytes drawn than scripted");
      return bytes[drawn++];
    };
  }
};

std::vector<int> iota(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(CryptoShuffle, FollowsTheDrawingRuleExactly) {
  struct Case {
    const char* name;
    int size;
    std::vector<std::uint8_t> bytes;  // all of them must be drawn
    std::vector<int> result;
  };
  const Case cases[] = {
      {"empty: no draw", 0, {}, {}},
      {"one element: no draw", 1, {}, {0}},
      // n = 2: accepted below 2 * (255 / 2) = 254.
      {"two: 255 and 254 rejected, 253 accepted (k = 1)", 2, {255, 254, 253}, {0, 1}},
      {"two: 252 accepted (k = 0) swaps", 2, {252}, {1, 0}},
      // n = 3: below 255 accepted; 4 % 3 = 1 swaps 1 and 2; then n = 2, 253 % 2 = 1.
      {"three", 3, {255, 4, 253}, {0, 2, 1}},
      // n = 255: only 255 rejected; 254 % 255 = 254 stays in place. Then 1 for each smaller n.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedBytes script{c.bytes};
    std::vector<int> list = iota(c.size);
    Extensions::Shuffle(list, script.source());
    EXPECT_EQ(list, c.result);
    EXPECT_EQ(script.drawn, c.bytes.size());
  }
}

TEST(CryptoShuffle, IndexDrawsFromOneByteUpTo255ChoicesAndWiderValuesAbove) {
  struct Case {
    const char* name;
    size_t choices;
    std::vector<std::uint8_t> bytes;
    size_t index;
  };
  const Case cases[] = {
      {"255 choices: 255 rejected", 255, {255, 254}, 254},
      {"128 choices: from 128 on rejected", 128, {128, 200, 127}, 127},
      // 256 * (0xFFFFFFFF / 256) = 0xFFFFFF00: from there on rejected; big-endian.
      {"256 choices: 0xFFFFFF00 rejected", 256, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFE, 0xFF}, 255},
      {"256 choices: small value", 256, {0x00, 0x00, 0x01, 0x05}, 5},
      // 1000 * (0xFFFFFFFF / 1000) = 4294967000 = 0xFFFFFED8.
      {"1000 choices", 1000, {0xFF, 0xFF, 0xFE, 0xD8, 0xFF, 0xFF, 0xFE, 0xD7}, 4294966999u % 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedBytes script{c.bytes};
    EXPECT_EQ(Extensions::RandomIndex(c.choices, script.source()), c.index);
    EXPECT_EQ(script.drawn, c.bytes.size());
  }
}

TEST(CryptoShuffle, LongListsFinishAndStayPermutations) {
  for (int size : {2, 255, 256, 1000}) {
    SCOPED_TRACE(size);
    std::vector<int> list = iota(size);
    Extensions::Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, iota(size));
    if (size >= 255) {
      EXPECT_NE(list, iota(size));  // staying sorted has odds of 1 in 255!
    }
  }
  std::array<std::string, 3> words{"a", "b", "c"};
  Extensions::Shuffle(words);
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, (std::array<std::string, 3>{"a", "b", "c"}));
}

TEST(CryptoShuffle, EveryOrderOfThreeIsAboutEquallyLikely) {
  constexpr int rounds = 6000;
  std::map<std::vector<int>, int> counts;
  for (int i = 0; i < rounds; ++i) {
    std::vector<int> list{0, 1, 2};
    Extensions::Shuffle(list);
    ++counts[list];
  }
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, count] : counts) {
    const double share = double(count) / rounds;
    EXPECT_GT(share, 0.12) << order[0] << order[1] << order[2];
    EXPECT_LT(share, 0.21) << order[0] << order[1] << order[2];
  }
}

}  // namespace
}  // namespace shelltest
