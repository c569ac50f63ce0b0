// Building and dealing a memory board.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "memory/memory_test_support.h"

namespace memory_test {
namespace {

// Column heights of the grid, left to right, read from the destinations.
std::vector<int> columnHeights(const std::vector<SceneObject*>& destinations) {
  // The map is keyed by x rounded to a whole number, which absorbs float noise, and a std::map is
  // walked in ascending key order, so the heights come out left to right.
  std::map<long, int> perColumn;
  for (SceneObject* d : destinations) ++perColumn[std::lround(d->localPosition().x)];
  std::vector<int> out;
  for (auto& [x, n] : perColumn) out.push_back(n);
  return out;
}

class Board : public MemoryTest {};

// The expected heights follow from 2n cards in columns of floor(sqrt(2n)). For 35 pairs that is 70
// cards and a height of 8: eight full columns take 64 cards and the ninth takes the last 6.
TEST_F(Board, GridHasColumnsOfTheSquareRootStackedUpward) {
  const struct {
    int pairs;
    std::vector<int> columns;
  } cases[] = {
      {2, {2, 2}},          {4, {2, 2, 2, 2}},          {5, {3, 3, 3, 1}},
      {6, {3, 3, 3, 3}},    {8, {4, 4, 4, 4}},          {10, {4, 4, 4, 4, 4}},
      {13, {5, 5, 5, 5, 5, 1}}, {18, {6, 6, 6, 6, 6, 6}}, {35, {8, 8, 8, 8, 8, 8, 8, 8, 6}},
  };
  // One controller serves all the cases, so each CreateDeck after the first also has to clear the
  // board before it.
  auto& game = controller();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pairs) + " pairs");
    game.setPairCount(c.pairs);
    game.CreateDeck();
    auto destinations = world.findAllWithTag("Destination");
    EXPECT_EQ(columnHeights(destinations), c.columns);
    ASSERT_EQ(cards().size(), static_cast<size_t>(2 * c.pairs));
    // Within a column the cards go upward from 0 by card height plus padding.
    for (SceneObject* d : destinations) {
      // Local positions are in unscaled layout units, so a row is a plain division by the card
      // height plus the default cardsPadding of 4, whatever scale the board root has.
      const float row = d->localPosition().y / (kCardH + 4);
      EXPECT_FLOAT_EQ(row, std::round(row));
      EXPECT_GE(row, 0);
    }
  }
  // The last case has 35 pairs, so 70 destinations are its own; any left over from earlier cases
  // would raise the count.
  EXPECT_EQ(world.findAllWithTag("Destination").size(), 70u) << "each new board replaces the last";
}

TEST_F(Board, EveryPairTwiceWithItsOwnFaceAndTheCardsBuiltAsTheTableSays) {
  auto& game = controller();
  game.setPairCount(6);
  game.CreateDeck();
  std::map<int, int> perPair;
  std::map<int, const engine::Texture*> faceOf;
  std::set<const engine::Texture*> faces;
  for (SceneObject* card : cards()) {
    EXPECT_EQ(card->name(), "Card");
    EXPECT_EQ(card->parent()->name(), "DeckParent");
    ASSERT_EQ(card->childCount(), 2u);
    EXPECT_EQ(card->child(0).name(), "CardFront");
    EXPECT_EQ(card->child(1).name(), "CardBack");
    // The back draws above the face, so a new card lies face down. The two orders are opposite
    // numbers because a turn swaps the sides by negating both.
    EXPECT_EQ(card->child(0).getComponent<engine::SpriteView>()->sortingOrder, -1);
    EXPECT_EQ(card->child(1).getComponent<engine::SpriteView>()->sortingOrder, 1);
    auto* box = card->getComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), Vec2(kCardW, kCardH));
    const int p = pairOf(card);
    ++perPair[p];
    // Textures are compared, not sprites, because CreateDeck wraps the picture in a new sprite for
    // each card while the texture stays shared.
    const engine::Texture* face = card->child(0).getComponent<engine::SpriteView>()->sprite->texture();
    if (faceOf.count(p)) {
      EXPECT_EQ(faceOf[p], face) << "both cards of a pair show the same face";
    }
    faceOf[p] = face;
    faces.insert(face);
  }
  EXPECT_EQ(perPair.size(), 6u);
  for (auto& [p, n] : perPair) EXPECT_EQ(n, 2) << "pair " << p;
  EXPECT_EQ(faces.size(), 6u) << "no face is used by two pairs";
  EXPECT_EQ(world.findAllWithTag("CardShadow").size(), 12u);
  for (SceneObject* s : world.findAllWithTag("CardShadow")) {
    EXPECT_EQ(s->name(), "CardShadow");
    // The shadow stays below both sides of a card, whose orders are -1 and 1 before and after a
    // turn.
    EXPECT_EQ(s->getComponent<engine::SpriteView>()->sortingOrder, -2);
  }
}

TEST_F(Board, TheBoardIsCentredAndItsWidthFollowsTheTable) {
  // The pass without a table must come first, because the "Table" made in the second pass is not
  // removed inside the loop.
  for (float tableScale : {0.0f, 6.4f}) {
    SCOPED_TRACE(tableScale == 0 ? "no table" : "table");
    if (tableScale > 0) SceneObject::create("Table").setLocalScale({tableScale, 9, 1});
    auto& game = dealt(8);
    const float t = tableScale > 0 ? tableScale : 1;
    // 4 columns: f = t / (maxX + padding), maxX = 3 (w + 4) + w + shadow offset.
    const float f = t / (3 * (kCardW + 4) + kCardW + 4 + 4);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (SceneObject* card : cards()) {
      EXPECT_NEAR(card->lossyScale().x, f, 1e-6f);
      minX = std::min(minX, card->position().x);
      maxX = std::max(maxX, card->position().x);
      minY = std::min(minY, card->position().y);
      maxY = std::max(maxY, card->position().y);
    }
    // The bounds' centre (the card centres shifted by half the shadow offset) is the origin.
    EXPECT_NEAR((minX + maxX) / 2 + f * 2, 0, 1e-4f);
    // The sign differs from the x check because shadowOffsetY is -4: it lowers the bounds' centre
    // by 2 units, so centring leaves the cards 2f above the origin.
    EXPECT_NEAR((minY + maxY) / 2 - f * 2, 0, 1e-4f);
    EXPECT_NEAR(maxX - minX, f * 3 * (kCardW + 4), 1e-4f);
    world.destroyImmediate(game.object());
  }
}

TEST_F(Board, CardsAreDealtOneByOneFromOffScreenWithTheirShadows) {
  auto& game = controller();
  game.setPairCount(2);
  game.CreateDeck();
  EXPECT_TRUE(game.IsDealing());
  // Cards are placed here before the deck gets its scale, so a waiting card ends up at this point
  // times the deck's scale, which the check below multiplies in.
  const Vec3 start{-12800, -12800, -8};
  auto all = cards();
  // The first card has taken its first step; the others wait where every card starts.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_TRUE(near(all[i]->position(), start * all[i]->parent()->lossyScale().x));
  // A flight lasts 1 / dealTime = 0.25 s, then one more frame.
  seconds(0.25);
  frames(1);
  const auto destinations = world.findAllWithTag("Destination");
  const auto shadows = world.findAllWithTag("CardShadow");
  EXPECT_TRUE(near(all[0]->position(), destinations[0]->position()));
  EXPECT_FALSE(near(all[1]->position(), destinations[1]->position())) << "the second card is still on its way";
  // The frame limit makes a deal that never ends fail the next check instead of hanging the test.
  for (int i = 0; i < 200 && game.IsDealing(); ++i) frames(1);
  EXPECT_FALSE(game.IsDealing());
  EXPECT_GE(world.frameCount(), 4 * 16) << "four flights of 0.25 s";
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(near(all[i]->position(), destinations[i]->position()));
    // The offset is 4 layout units each way, right and down, so in world units it is 4 times the
    // board's scale.
    const Vec3 offset = shadows[i]->position() - destinations[i]->position();
    EXPECT_NEAR(offset.x, 4 * all[i]->lossyScale().x, 1e-5f);
    EXPECT_NEAR(offset.y, -4 * all[i]->lossyScale().x, 1e-5f);
  }
}

TEST_F(Board, WithoutShadowsNoneIsBuiltAndOnlyCardsMove) {
  auto& game = controller();
  // CreateDeck reads this flag while it builds, so it has to be set first.
  game.shadow = false;
  game.setPairCount(3);
  game.CreateDeck();
  EXPECT_TRUE(world.findAllWithTag("CardShadow").empty());
  for (int i = 0; i < 400 && game.IsDealing(); ++i) frames(1);
  EXPECT_FALSE(game.IsDealing());
  auto destinations = world.findAllWithTag("Destination");
  for (size_t i = 0; i < cards().size(); ++i) EXPECT_TRUE(near(cards()[i]->position(), destinations[i]->position()));
  click(*cards()[0]);
  // A turn lasts 1 / uncoverTime = 0.25 s, so half a second is enough for it to end.
  seconds(0.5);
  EXPECT_TRUE(faceUp(cards()[0])) << "a card without a shadow still turns";
}

TEST_F(Board, ANewBoardStartsAtNoMovesAndShowsTheBestForItsPairs) {
  // The record is in the store before the board is built, since CreateDeck reads it. One move
  // cannot solve three pairs, so the 7 is still there for the second board.
  store(3, 7);
  auto& game = dealt(3);
  auto pair = pairCards(0);
  turn(*pair[0]);
  turn(*pair[1]);
  EXPECT_EQ(game.TotalMoves(), 1);
  game.CreateDeck();
  EXPECT_EQ(game.TotalMoves(), 0);
  EXPECT_EQ(game.BestMoves(), 7);
  int boards = 0;
  world.forEachObject([&](SceneObject& o) { boards += o.name() == "DeckParent"; });
  EXPECT_EQ(boards, 1);
}

TEST_F(Board, MissingPicturesAreReportedAndNoBoardIsBuilt) {
  const struct {
    const char* what;
    int backs, faces, pairs;
  } cases[] = {{"no back", 0, 35, 4}, {"too few faces", 1, 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the second case could pass on the error logged by the first.
    engine::clearLoggedLines();
    auto& game = controller(c.faces);
    if (c.backs == 0) game.spriteCardsBack.clear();
    game.setPairCount(c.pairs);
    game.CreateDeck();
    // CreateDeck raises the dealing flag before it checks the pictures, so the failing path has to
    // lower it again.
    EXPECT_FALSE(game.IsDealing());
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(loggedError("add the pictures to spriteCardsBack and spriteCardsFront"));
    world.destroyImmediate(game.object());
  }
}

TEST(LineIntersectionPoint, CrossingOfTwoLinesOrOriginWhenParallel) {
  // The second case is the two diagonals of a rectangle from (-3, -2) to (5, 4), the way
  // CreateDeck finds the centre of its bounds.
  const struct {
    Vec2 ps1, pe1, ps2, pe2, expected;
  } cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}},
      {{-3, 4}, {5, -2}, {-3, -2}, {5, 4}, {1, 1}},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}},  // parallel
      {{1, 1}, {1, 5}, {-2, 3}, {4, 3}, {1, 3}},
  };
  for (const auto& c : cases) {
    const Vec2 p = memo::GameController::LineIntersectionPoint(c.ps1, c.pe1, c.ps2, c.pe2);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
  }
}

}  // namespace
}  // namespace memory_test
