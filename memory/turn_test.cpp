// Turning cards: pairs, mismatches, the pointer's rules and the stored best.

#include "memory/memory_test_support.h"

namespace memory_test {
namespace {

class Turning : public MemoryTest {};

TEST_F(Turning, AMatchStaysUpAndAMismatchTurnsBackAfterThePause) {
  auto& game = dealt(3);
  auto pair = pairCards(1);
  turn(*pair[0]);
  EXPECT_TRUE(faceUp(pair[0]));
  EXPECT_EQ(game.UncoveredCards(), 1);
  turn(*pair[1]);
  for (SceneObject* c : pair) {
    EXPECT_TRUE(faceUp(c));
    EXPECT_TRUE(c->getComponent<memo::CardProperties>()->Solved());
    EXPECT_FALSE(c->getComponent<memo::CardProperties>()->Selected());
  }
  EXPECT_EQ(game.TotalMoves(), 1);

  auto wrong = mismatch();
  // Card 0 may be one of the solved pair; pick two unsolved cards of different pairs.
  std::vector<SceneObject*> open;
  for (SceneObject* c : cards())
    if (!c->getComponent<memo::CardProperties>()->Solved()) open.push_back(c);
  SceneObject* a = open[0];
  SceneObject* b = nullptr;
  for (SceneObject* c : open)
    if (pairOf(c) != pairOf(a)) b = c;
  ASSERT_NE(b, nullptr);
  click(*a);
  seconds(0.4);
  click(*b);
  seconds(0.4);  // up, waiting out the check pause
  EXPECT_TRUE(faceUp(a));
  EXPECT_TRUE(faceUp(b));
  seconds(1.0);
  EXPECT_FALSE(faceUp(a));
  EXPECT_FALSE(faceUp(b));
  EXPECT_NEAR(a->localEulerAngles().y, 0, 1e-3f);
  EXPECT_FALSE(a->getComponent<memo::CardProperties>()->Selected());
  EXPECT_FALSE(b->getComponent<memo::CardProperties>()->Solved());
  EXPECT_EQ(game.TotalMoves(), 2);
  EXPECT_EQ(game.UncoveredCards(), 0);
}

TEST_F(Turning, TheShadowTurnsWithItsCard) {
  dealt(2);
  SceneObject* card = cards()[0];
  SceneObject* cardShadow = world.findAllWithTag("CardShadow")[0];
  click(*card);
  frames(6);
  EXPECT_GT(card->localEulerAngles().y, 10);
  EXPECT_NEAR(cardShadow->localEulerAngles().y, card->localEulerAngles().y, 1e-3f);
}

TEST_F(Turning, TurnedAndMatchedCardsAndAThirdCardCannotBeTurned) {
  auto& game = dealt(3);
  auto pair = pairCards(0);
  turn(*pair[0]);
  click(*pair[0]);  // already up
  EXPECT_EQ(game.UncoveredCards(), 1);
  turn(*pair[1]);
  click(*pair[0]);  // matched
  EXPECT_EQ(game.UncoveredCards(), 0);
  EXPECT_EQ(game.TotalMoves(), 1);

  // Two unmatched cards of different pairs up, then a third: it stays down.
  std::vector<SceneObject*> open;
  for (SceneObject* c : cards())
    if (pairOf(c) != 0) open.push_back(c);
  SceneObject* a = open[0];
  SceneObject* b = nullptr;
  SceneObject* third = nullptr;
  for (SceneObject* c : open)
    if (pairOf(c) != pairOf(a) && !b) b = c;
  for (SceneObject* c : open)
    if (c != a && c != b) third = c;
  click(*a);
  seconds(0.4);
  click(*b);
  frames(20);  // b is up and the pair is being checked
  click(*third);
  EXPECT_FALSE(third->getComponent<memo::CardProperties>()->Selected());
  seconds(1.5);
  EXPECT_FALSE(faceUp(third));
}

TEST_F(Turning, ThePointerDoesNothingWhileTheBoardIsDealt) {
  auto& game = controller();
  game.setPairCount(2);
  game.CreateDeck();
  seconds(0.6);  // two cards landed, two on their way
  click(*cards()[0]);
  EXPECT_EQ(game.UncoveredCards(), 0);
  EXPECT_FALSE(cards()[0]->getComponent<memo::CardProperties>()->Selected());
}

TEST_F(Turning, ASolvedBoardKeepsTheFewestMovesForItsPairCount) {
  // A 2-pair board solved without a miss takes 2 moves.
  const struct {
    const char* what;
    int before, after;
  } cases[] = {{"no best yet", 0, 2},   {"a worse best", 5, 2}, {"an equal best", 2, 2},
               {"a better best", 1, 1}, {"a damaged best below 0, as none", -3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store(2, c.before);
    auto& game = dealt(2);
    for (int p = 0; p < 2; ++p)
      for (SceneObject* card : pairCards(p)) turn(*card);
    EXPECT_TRUE(game.IsSolved());
    EXPECT_EQ(game.TotalMoves(), 2);
    EXPECT_EQ(stored(2), c.after);
    EXPECT_EQ(game.BestMoves(), c.after);
    world.destroyImmediate(game.object());
  }
}

}  // namespace
}  // namespace memory_test
