// The game controller: start, timer, hints, dragging, win and lose,
// pause, music switches, and the board's progress kept across a visit.

#include "jigsaw/jigsaw_test_support.h"

#include "engine/audio/audio_source.h"
#include "engine/text/label.h"
#include "jigsaw/audio_switches.h"
#include "jigsaw/board_save.h"
#include "jigsaw/board_source.h"

namespace jigsaw_test {
namespace {

using jigsaw::GameController;

// Stands for the app's camera: says it pans when told to.
class FakePanning : public jigsaw::PanningCamera {
 public:
  bool moving = false;
  bool IsCameraMoved() const override { return moving; }
};

// Stands for the app's loader: a board, limits, and what the win step tells it.
class FakeSource : public engine::Component, public jigsaw::BoardSource {
 public:
  // Set by the test to hand over a board; while it is empty, GetPuzzle gives null, as a source
  // without a board would.
  std::function<PuzzleController*()> make;
  engine::SceneObject* winPanel = nullptr;
  int wins = 0;
  // Taken at the moment levelWon runs, so a test can prove the source hears of the win before the
  // panel opens.
  bool panelShownAtWin = false;
  PuzzleController* GetPuzzle() override { return make ? make() : nullptr; }
  // 90 seconds and 4 hints differ from the 100 and 2 that controller() sets by default, so a test
  // can tell whose limits were used.
  float levelTime() const override { return 90; }
  int levelHints() const override { return 4; }
  void levelWon() override {
    ++wins;
    panelShownAtWin = winPanel && winPanel->activeSelf();
  }
};

class Controller : public JigsawTest {
 protected:
  // The base constructor has already registered the kit's own types; the two fakes are added here
  // so that every test can put them on objects.
  Controller() {
    engine::TypeRegistry::global().addComponent<FakePanning>("TestPanning");
    engine::TypeRegistry::global().addComponent<FakeSource>("TestSource");
  }

  struct Screen {
    engine::Label* timer;
    engine::Label* hints;
    SceneObject* win;
    SceneObject* lose;
    SceneObject* pause;
  };
  // Panels start closed, so one found open later was opened by the controller or by the test
  // itself. The list at the end must follow the field order of Screen, since the three panels
  // share one type and a swap would still compile.
  Screen screen() {
    auto label = [&](const char* name) { return SceneObject::create(name).addComponent<engine::Label>(); };
    auto panel = [&](const char* name) {
      SceneObject& o = SceneObject::create(name);
      o.setActive(false);
      return &o;
    };
    return {label("Timer"), label("Hints"), panel("Win"), panel("Lose"), panel("PausePanel")};
  }

  // A controller for `b` (or for its source when b is null), alive in the scene.
  GameController& controller(PuzzleController* b, const Screen& s, float time = 100, int hints = 2,
                             std::function<void(SceneObject&)> more = {}) {
    // The object is filled in while detached because enabling the controller starts the game: the
    // board, limits and labels must be in place before attach.
    auto root = SceneObject::createDetached("Game");
    auto* c = root->addComponent<GameController>();
    if (b) c->puzzle = engine::Ref<PuzzleController>(b);
    c->timeLimit = time;
    c->hintLimit = hints;
    c->timerLabel = engine::Ref<engine::Label>(s.timer);
    c->hintCounter = engine::Ref<engine::Label>(s.hints);
    c->winPanel = engine::Ref<SceneObject>(s.win);
    c->losePanel = engine::Ref<SceneObject>(s.lose);
    c->pausePanel = engine::Ref<SceneObject>(s.pause);
    // Runs last before the object goes live, so a test can add a source or audio players beside
    // the controller and still be in time for its start.
    if (more) more(*root);
    return *world.attach(root).getComponent<GameController>();
  }
};

// Rounding has to come before the split into minutes and seconds: 119.6 becomes 120 and reads
// 2:00, where splitting first would give 1:60. There is no hour part, so 3600 reads 60:00.
TEST(TimeText, WholeSecondsNeverShowSixty) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{200, "3:20"}, {119.6, "2:00"}, {59.5, "1:00"}, {59.4, "0:59"}, {9, "0:09"}, {0.2, "0:00"}, {-3, "0:00"}, {3600, "60:00"}};
  for (const Case& c : cases) EXPECT_EQ(GameController::timeText(c.seconds), c.text) << c.seconds;
}

TEST_F(Controller, StartScattersTheBoardAndShowsTheTimeAndTheHints) {
  PuzzleController& b = board(3, 3);
  Screen s = screen();
  s.win->setActive(true);  // whatever the scene left open
  GameController& c = controller(&b, s);
  EXPECT_EQ(b.placedCount(), 0);
  EXPECT_EQ(s.timer->text, "1:40");
  EXPECT_TRUE(s.timer->object().activeSelf());
  EXPECT_EQ(s.hints->text, "2");
  EXPECT_FALSE(s.win->activeSelf());
  // 100 - 30.2 leaves 69.8 s, which rounds to 70 and reads 1:10. The odd 0.2 keeps the check away
  // from a rounding edge.
  runSeconds(30.2);
  EXPECT_EQ(s.timer->text, "1:10");
  EXPECT_FALSE(c.finished());
}

TEST_F(Controller, NoTimeLimitHidesTheTimerAndNoHintsTheCounter) {
  Screen s = screen();
  controller(&board(3, 3), s, 0, 0);
  EXPECT_FALSE(s.timer->object().activeSelf());
  EXPECT_FALSE(s.hints->object().activeSelf());
  // Five times the fixture's usual 100 s limit: with a limit of 0 the clock must never end the
  // game.
  runSeconds(500);
  EXPECT_FALSE(s.lose->activeSelf());
}

TEST_F(Controller, TimeRunningOutShowsTheLosePanelAndForgetsTheBoard) {
  PuzzleController& b = board(3, 3);
  Screen s = screen();
  GameController& c = controller(&b, s, 5);
  // The drag takes 6 frames, a tenth of a second, so the 5 s limit is still running when the save
  // is checked.
  drag(place(b, 4), place(b, 4) + Vec2{0.6f, 0});  // some progress, saved on the drop
  EXPECT_TRUE(store().hasKey("TestBoard"));
  runSeconds(5.2);
  EXPECT_TRUE(s.lose->activeSelf());
  EXPECT_TRUE(c.finished());
  EXPECT_FALSE(store().hasKey("TestBoard")) << "reopening must not end it at once";
}

TEST_F(Controller, ARealDragOfAPieceToItsHomeSnapsIt) {
  PuzzleController& b = board(3, 3);
  Screen s = screen();
  GameController& c = controller(&b, s);
  const int piece = 4;
  const Vec2 from = place(b, piece);
  // place() gives board coordinates and screenAt() takes world ones; they agree because the
  // fixture leaves the board where it was created.
  world.input().moveMouse(screenAt(from));
  world.input().pressMouse(0);
  run(1);
  ASSERT_EQ(c.heldPiece(), piece);
  for (int i = 1; i <= 5; ++i) {
    // The last of the five steps ends 0.15 and 0.1 off home, about 0.18 units away and so inside
    // the fixture's snap tolerance of 0.35. The piece must then land exactly on its home, not
    // merely near it.
    world.input().moveMouse(screenAt(from + (home(b, piece) + Vec2{0.15f, -0.1f} - from) * (static_cast<float>(i) / 5)));
    run(1);
  }
  EXPECT_FALSE(b.isPlaced(piece)) << "not while it is held";
  world.input().releaseMouse(0);
  run(1);
  EXPECT_TRUE(b.isPlaced(piece));
  EXPECT_EQ(place(b, piece), home(b, piece));
  // One digit per piece in index order: only piece 4 is placed, so only the fifth digit is 1.
  EXPECT_EQ(store().getString("TestBoard"), "000010000") << "saved on the drop";
}

TEST_F(Controller, NoPieceIsTakenWhileTheCameraPansAndTheCameraRestsWhileOneIsHeld) {
  PuzzleController& b = board(3, 3);
  auto* panning = SceneObject::create("Panning").addComponent<FakePanning>();
  Screen s = screen();
  GameController& c = controller(&b, s);
  // The camera counts as moving before the press arrives, and stays so for the whole drag, so no
  // frame of it may pick the piece up.
  panning->moving = true;
  const Vec2 at = place(b, 2);
  drag(at, at + Vec2{1, 1});
  EXPECT_EQ(place(b, 2), at) << "the press was the camera's";
  panning->moving = false;
  // The refused drag left the pointer one unit right of and above the piece, so it has to go back
  // before the new press.
  world.input().moveMouse(screenAt(at));
  world.input().pressMouse(0);
  run(1);
  EXPECT_EQ(c.heldPiece(), 2);
  // The panning component itself is switched off during the hold, so that one pointer movement
  // cannot drag a piece and the view together; the release must switch it on again.
  EXPECT_FALSE(panning->enabled());
  world.input().releaseMouse(0);
  run(1);
  EXPECT_TRUE(panning->enabled());
}

TEST_F(Controller, ACompleteBoardWinsAfterTwoSecondsWithTheStoreToldFirst) {
  Screen s = screen();
  auto* b = &board(3, 3);
  // No board is passed, so the controller has to ask the source. The inner lambda copies the
  // pointer b because the source keeps it after this set-up call has returned.
  GameController& c = controller(nullptr, s, 100, 2, [&](SceneObject& o) {
    auto* source = o.addComponent<FakeSource>();
    source->make = [b] { return b; };
    source->winPanel = s.win;
  });
  auto* source = c.getComponent<FakeSource>();
  EXPECT_EQ(c.hintsLeft(), 4) << "the source's limits";
  // Eight of the nine pieces are placed directly; the ninth goes home by a real drag, so the game
  // is finished by a drop.
  for (int i = 0; i < 8; ++i) b->Place(i);
  drag(place(*b, 8), home(*b, 8));
  EXPECT_TRUE(c.finished());
  // The win step is due 2.2 s after the finish: 2.0 s is still too early, and another 0.3 s brings
  // the total to 2.3 s, just past it.
  runSeconds(2.0);
  EXPECT_FALSE(s.win->activeSelf());
  EXPECT_EQ(source->wins, 0);
  runSeconds(0.3);
  EXPECT_TRUE(s.win->activeSelf());
  EXPECT_EQ(source->wins, 1);
  EXPECT_FALSE(source->panelShownAtWin) << "the store is written before the panel shows";
  EXPECT_FALSE(store().hasKey("TestBoard"));
}

TEST_F(Controller, HintsPlacePiecesUntilNoneAreLeft) {
  PuzzleController& b = board(3, 3);
  Screen s = screen();
  GameController& c = controller(&b, s, 100, 2);
  c.ShowHint();
  EXPECT_EQ(b.placedCount(), 1);
  EXPECT_EQ(s.hints->text, "1");
  c.ShowHint();
  // Two hints were given, so this third call must change nothing: the count stays at 0 and no
  // further piece is placed.
  c.ShowHint();
  EXPECT_EQ(b.placedCount(), 2) << "no third hint";
  EXPECT_EQ(c.hintsLeft(), 0);
  EXPECT_FALSE(s.hints->object().activeSelf());
}

TEST_F(Controller, PauseFreezesTheGameAndEscapeAsksForIt) {
  PuzzleController& b = board(3, 3);
  Screen s = screen();
  GameController& c = controller(&b, s);
  c.Pause();
  EXPECT_EQ(world.timeScale(), 0);
  EXPECT_TRUE(s.pause->activeSelf());
  const Vec2 at = place(b, 1);
  // The frames of this drag still run with the time scale at 0, so the press does reach the
  // controller, which has to ignore it.
  drag(at, at + Vec2{1, 0});
  EXPECT_EQ(place(b, 1), at) << "nothing moves while paused";
  world.input().pressKey("Escape");
  run(1);
  // The game resumes on the release of the key, not on the press, hence a frame for each. The
  // earlier direct Pause() froze it, so this second call is the one that thaws it.
  world.input().releaseKey("Escape");
  run(1);
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_FALSE(s.pause->activeSelf());
}

TEST_F(Controller, LeavingWhilePausedGivesTheGameItsTimeBack) {
  Screen s = screen();
  GameController& c = controller(&board(3, 3), s);
  c.Pause();
  ASSERT_EQ(world.timeScale(), 0);
  // The frame after destroy() lets the removal reach the controller, which has to undo its own
  // freeze on the way out.
  world.destroy(c.object());
  run(1);
  EXPECT_EQ(world.timeScale(), 1);
}

TEST_F(Controller, ABoardLeftHalfDoneComesBackWithItsPiecesHintsAndTime) {
  {
    // The scope ends the first visit: its references die with the objects. Progress is stored
    // under the board's name, so the second board must be called Kept as well to find it.
    PuzzleController& b = board(3, 3, "Kept");
    Screen s = screen();
    GameController& c = controller(&b, s, 100, 3);
    c.ShowHint();
    runSeconds(1);
    b.MoveGroup(b.groupOf(5), Vec2{4, 3} - place(b, 5));
    runSeconds(20);
    world.destroy(c.object());
    world.destroy(b.object());
    run(1);
  }
  PuzzleController& b = board(3, 3, "Kept");
  Screen s = screen();
  GameController& c = controller(&b, s, 100, 3);
  EXPECT_TRUE(b.isPlaced(0));
  EXPECT_EQ(b.placedCount(), 1);
  // Positions are kept as text, so the loose piece is compared with a small tolerance.
  EXPECT_NEAR(glm::distance(place(b, 5), Vec2{4, 3}), 0, 1e-3);
  EXPECT_EQ(c.hintsLeft(), 2);
  // The first visit ran 1 + 20 s of its 100, leaving 79, or 1:19. The tolerance covers the few
  // frames spent on leaving and starting again.
  EXPECT_NEAR(c.timeLeft(), 79, 0.1);
  EXPECT_EQ(s.timer->text, "1:19");
}

TEST_F(Controller, ASaveThatCannotBeRestoredIsDiscardedAndTheLevelStartsFresh) {
  // Each case breaks one thing only: four digits for nine pieces, a clock at zero, or a board with
  // every piece placed. The reason logged must be the one that fits.
  struct Case {
    const char* placed;
    float timer;
    const char* why;
  } cases[] = {{"0000", 50, "do not fit a board of 9 pieces"}, {"000000000", 0, "no time left"}, {"111111111", 50, "already complete"}};
  std::string positions;
  // Builds nine well-formed triples, 0,0,0;1,0,1; and so on, so the positions are never what makes
  // the save fail.
  for (int i = 0; i < 9; ++i) positions += (i ? ";" : "") + std::to_string(i) + ",0," + std::to_string(i);
  int n = 0;
  for (const Case& k : cases) {
    const std::string name = "Broken" + std::to_string(n++);
    store().setString(name, k.placed);
    store().setString(name + "_Positions", positions);
    store().setInt(name + "_hints", 1);
    store().setFloat(name + "_timer", k.timer);
    // Cleared for each case, so a line logged for an earlier board cannot satisfy the checks
    // below.
    engine::clearLoggedLines();
    PuzzleController& b = board(3, 3, name);
    Screen s = screen();
    GameController& c = controller(&b, s, 100, 3);
    EXPECT_TRUE(logged("the saved board " + name + " cannot be restored")) << k.why;
    EXPECT_TRUE(logged(k.why)) << k.why;
    EXPECT_EQ(b.placedCount(), 0);
    // The save held 1 hint and at most 50 s, so 3 hints and 100 s prove that nothing of it was
    // taken over.
    EXPECT_EQ(c.hintsLeft(), 3);
    EXPECT_NEAR(c.timeLeft(), 100, 0.1);
    EXPECT_FALSE(store().hasKey(name + "_timer"));
  }
}

TEST_F(Controller, WithoutABoardItWarnsAndDisablesItself) {
  Screen s = screen();
  // Neither a board nor a source is given, so the controller has nothing to play and must switch
  // itself off.
  GameController& c = controller(nullptr, s);
  EXPECT_FALSE(c.enabled());
  EXPECT_TRUE(logged("PuzzleController should be assigned to puzzle property of GameController - check Game"));
}

TEST_F(Controller, TheMusicAndSoundSwitchesAreTheSharedStoredKeys) {
  // A missing key means on, 0 means off, and another number such as 5 also means on.
  struct Case {
    std::optional<int> music, sound;
    bool musicOn, soundOn;
  } cases[] = {{std::nullopt, std::nullopt, true, true}, {0, 1, false, true}, {1, 0, true, false}, {5, 0, true, false}};
  for (const Case& k : cases) {
    store().deleteKey(jigsaw::kMusicKey);
    store().deleteKey(jigsaw::kSoundKey);
    // The keys are spelled out here while the deletes above use the constants, so the test fails
    // if a constant stops matching the stored name.
    if (k.music) store().setInt("MusicPlayer", *k.music);
    if (k.sound) store().setInt("SoundPlayer", *k.sound);
    Screen s = screen();
    GameController& c = controller(&board(3, 3, "Audio"), s, 100, 2, [](SceneObject& o) {
      auto* music = o.addComponent<engine::AudioSource>();
      auto* sound = o.addComponent<engine::AudioSource>();
      auto* game = o.getComponent<GameController>();
      game->musicPlayer = engine::Ref<engine::AudioSource>(music);
      game->soundPlayer = engine::Ref<engine::AudioSource>(sound);
    });
    EXPECT_EQ(c.musicPlayer->enabled(), k.musicOn);
    EXPECT_EQ(c.soundPlayer->enabled(), k.soundOn);
    c.SetMusicActive(!k.musicOn);
    c.SetSoundActive(!k.soundOn);
    // The switch was just flipped, so a player that was on must now be stored as 0. The default of
    // -1 makes a key that was never written fail.
    EXPECT_EQ(store().getInt("MusicPlayer", -1), k.musicOn ? 0 : 1);
    EXPECT_EQ(store().getInt("SoundPlayer", -1), k.soundOn ? 0 : 1);
    // Removed at once, so this controller is gone before the next case changes the stored
    // switches.
    world.destroyImmediate(c.object());
  }
}

}  // namespace
}  // namespace jigsaw_test
