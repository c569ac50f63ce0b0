// Invented cards: each number deals its own player and portrait, the same
// every time, and no two numbers deal the same one.

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "tools/cards/invented_cards.h"

namespace cards {
namespace {

auto lookKey(const Look& l) {
  auto rgb = [](tools::Rgba c) { return (c.r << 16) | (c.g << 8) | c.b; };
  return std::make_tuple(l.detailSeed, rgb(l.background), rgb(l.jersey), rgb(l.hair), int(l.hairStyle), int(l.backdrop));
}

TEST(InventedCards, NoTwoCardsOfAThousandShareAPortrait) {
  std::map<decltype(lookKey(Look{})), int> seen;
  for (int index = kCardCount; index < kCardCount + 1000; ++index) {
    auto [at, fresh] = seen.emplace(lookKey(inventedCard(index).look), index);
    EXPECT_TRUE(fresh) << "cards " << at->second << " and " << index << " have the same portrait";
  }
}

TEST(InventedCards, TheSameNumberDealsTheSameCard) {
  for (int index : {kCardCount, 100, 999}) {
    InventedCard a = inventedCard(index), b = inventedCard(index);
    EXPECT_EQ(a.name, b.name) << index;
    EXPECT_EQ(lookKey(a.look), lookKey(b.look)) << index;
    EXPECT_EQ(a.player.club, b.player.club) << index;
  }
}

}  // namespace
}  // namespace cards
