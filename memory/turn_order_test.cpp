// Turns that overlap, frames longer than a turn, a new board under running
// turns, and the slider moved during play.

#include "engine/gui/immediate_gui.h"
#include "memory/memory_test_support.h"

namespace memory_test {
namespace {

class TurnOrder : public MemoryTest {
 protected:
  // Two cards of different pairs turned up; returns them. The pair is then
  // checked: after checkPairTime both turn down, which takes 0.25 s.
  std::vector<SceneObject*> mismatchUp() {
    auto two = mismatch();
    click(*two[0]);
    seconds(0.4);
    click(*two[1]);
    seconds(0.3);  // up; the check pause runs
    return two;
  }
  static bool turning(const SceneObject* card) {
    const float a = card->localEulerAngles().y;
    return std::abs(a) > 1e-3f && std::abs(a - 180) > 1e-3f && std::abs(a - 360) > 1e-3f;
  }
  static bool destroyedCardUsed() { return loggedError("was destroyed but is still used"); }
};

TEST_F(TurnOrder, NoCardTurnsUntilBothMismatchedCardsAreBackDown) {
  auto& game = dealt(4);
  auto two = mismatchUp();
  // The pause ends 0.5 s after the second card was up; the two turns down
  // then run for 0.25 s. Try a third card all through them.
  SceneObject* third = nullptr;
  for (SceneObject* c : cards())
    if (c != two[0] && c != two[1]) third = c;
  bool triedWhileTurning = false;
  for (int i = 0; i < 40; ++i) {
    const bool stillTurning = turning(two[0]) || turning(two[1]);
    if (stillTurning) {
      triedWhileTurning = true;
      EXPECT_TRUE(game.IsUncovering()) << "a turn runs at frame " << i;
      click(*third);
      EXPECT_FALSE(third->getComponent<memo::CardProperties>()->Selected()) << "a card turned while another turned, frame " << i;
      if (third->getComponent<memo::CardProperties>()->Selected()) break;
    } else {
      frames(1);
    }
  }
  EXPECT_TRUE(triedWhileTurning);
  seconds(0.5);
  EXPECT_FALSE(game.IsUncovering());
  EXPECT_FALSE(faceUp(two[0]));
  EXPECT_FALSE(faceUp(two[1]));
  click(*third);
  EXPECT_TRUE(third->getComponent<memo::CardProperties>()->Selected()) << "once every turn is over, cards turn again";
}

TEST_F(TurnOrder, PlayWaitsUntilEveryTurnIsOver) {
  auto& gui = engine::ImmediateGui::install(world);
  (void)gui;
  auto& game = dealt(4);
  auto two = mismatchUp();
  // "Play" is at (16, 16, 128, 48) in the panel at (32, 32): its centre, from the bottom left.
  const Vec2 play{32 + 16 + 64, engine::Screen::height() - (32 + 16 + 24.0f)};
  auto pressPlay = [&] {
    world.input().moveMouse(play);
    world.input().pressMouse(0);
    frames(1);
    world.input().releaseMouse(0);
    frames(1);
  };
  std::vector<SceneObject*> before = cards();
  for (int i = 0; i < 40 && !(turning(two[0]) || turning(two[1])); ++i) frames(1);
  // Past the first 0.1 s of the turns back, the cards still half way round.
  frames(8);
  ASSERT_TRUE(turning(two[0]) || turning(two[1]));
  pressPlay();
  EXPECT_EQ(cards(), before) << "no new board while the mismatch turns back";
  EXPECT_FALSE(destroyedCardUsed());
  seconds(0.5);
  pressPlay();
  EXPECT_NE(cards(), before) << "Play works again once the turns are over";
  EXPECT_TRUE(game.IsDealing());
}

TEST_F(TurnOrder, ANewBoardEndsTheOldBoardsTurnsWithoutTouchingItsCards) {
  const struct {
    const char* when;
    double after;  // seconds after the second card is up
  } cases[] = {{"during the check pause", 0.0}, {"while the cards turn back", 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    engine::clearLoggedLines();
    auto& game = dealt(4);
    mismatchUp();
    seconds(c.after);
    game.CreateDeck();
    for (int i = 0; i < 2000 && game.IsDealing(); ++i) frames(1);
    seconds(1.5);
    EXPECT_FALSE(destroyedCardUsed());
    EXPECT_EQ(game.TotalMoves(), 0) << "the old board's move is not counted on the new one";
    EXPECT_EQ(game.UncoveredCards(), 0);
    EXPECT_FALSE(game.IsUncovering());
    for (SceneObject* card : cards()) {
      EXPECT_FALSE(faceUp(card));
      EXPECT_NEAR(card->localEulerAngles().y, 0, 1e-3f);
    }
    world.destroyImmediate(game.object());
  }
}

TEST_F(TurnOrder, AFrameLongerThanTheSwapWindowStillShowsTheRightSide) {
  // A turn lasts 0.25 s; the face and back swap half way. Frames of these
  // lengths jump over the last quarter of the turn, or over all of it.
  for (double frame : {0.1, 0.13, 0.2, 0.3}) {
    SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
    auto& game = dealt(3);
    auto pair = pairCards(0);
    auto two = mismatch();
    auto longClick = [&](SceneObject& card) {
      world.input().moveMouse(engine::Camera::main(world)->worldToScreen(card.position()));
      world.input().pressMouse(0);
      frames(1, frame);
      world.input().releaseMouse(0);
      frames(12, frame);
    };
    longClick(*pair[0]);
    EXPECT_TRUE(faceUp(pair[0])) << "turned up";
    longClick(*pair[1]);
    EXPECT_TRUE(faceUp(pair[1])) << "turned up, matched";
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    for (SceneObject* c : cards())
      if (pairOf(c) != 0 && !a) a = c;
    for (SceneObject* c : cards())
      if (pairOf(c) != 0 && pairOf(c) != pairOf(a)) b = c;
    longClick(*a);
    longClick(*b);
    frames(12, frame);
    EXPECT_FALSE(faceUp(a)) << "turned back down";
    EXPECT_FALSE(faceUp(b)) << "turned back down";
    world.destroyImmediate(game.object());
  }
}

TEST_F(TurnOrder, TheSliderMovedDuringPlayScoresTheBoardUnderItsOwnPairCount) {
  store(18, 40);
  auto& game = dealt(2);
  game.setPairCount(18);  // the slider, while the 2-pair board is played
  EXPECT_EQ(game.BestMoves(), 40) << "the best shown is the next board's";
  for (int p = 0; p < 2; ++p)
    for (SceneObject* card : pairCards(p)) turn(*card);
  EXPECT_TRUE(game.IsSolved());
  EXPECT_EQ(stored(2), 2) << "the result belongs to the 2-pair board";
  EXPECT_EQ(stored(18), 40) << "a result for 2 pairs never becomes the best for 18";
  EXPECT_EQ(game.BestMoves(), 40);
  game.CreateDeck();
  EXPECT_EQ(cards().size(), 36u) << "the next board has the slider's pairs";
}

}  // namespace
}  // namespace memory_test
