// The jigsaw game in the real app, driven in this process so drags can be
// held: a level chosen in the hub's puzzle panel, pieces dragged home by
// the pointer, the win and its next buttons, the tip, pause and Escape, and
// a board left half-done that comes back as it was. Each screen is drawn to
// a picture; set TAVI_SCREENSHOT_DIR to keep them for looking at.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/e2e_in_process.h"
#include "app/e2e_support.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/text/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "jigsaw/game_controller.h"
#include "jigsaw/puzzle_controller.h"
#include "puzzle/puzzle_level.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

const std::string kPanel = "/Canvas/PuzzlePanel";

class PuzzleGame : public tavi::e2e::InProcessApp {
 protected:
  PuzzleGame() {
    start();
    PuzzleLoader::CurrentPuzzle = nullptr;
    PuzzleLoader::CurrentLevel = 0;
  }
  ~PuzzleGame() override {
    PuzzleLoader::CurrentPuzzle = nullptr;
    PuzzleLoader::CurrentLevel = 0;
  }

  bool active(const std::string& path) { return at(path).activeInHierarchy(); }
  // A tap and the frame that acts on it.
  void click(const std::string& path) {
    InProcessApp::click(path);
    app_->runFrames(1);
  }

  // The main menu opened on the puzzle panel, as after a return from the game.
  void openPanel(int cards, int completed) {
    store().setString("Tutorial", "true");
    for (int milestone : {10, 20, 30, 35}) store().setInt("Notif_" + std::to_string(milestone), milestone);  // notices seen
    store().setInt("CardOpen", cards);
    store().setInt("LevelPuzzleComplete", completed);
    store().setString("Games", "true");
    store().setString("Puzzle", "true");
    world().loadScene("MainMenu");
    app_->runFrames(3);
  }
  // Level `number` (1-based) started from the hub's panel.
  void startLevel(int number, int cards = 0, int completed = 0) {
    openPanel(cards, completed);
    click(kPanel + "/Levels/Level_" + std::string(number < 10 ? "0" : "") + std::to_string(number));
    app_->runFrames(3);
    ASSERT_EQ(world().activeScene().name(), "Puzzle") << "level button " << number;
  }
  PuzzleController& board() {
    auto* b = world().findObjectOfType<PuzzleController>();
    if (!b) throw std::runtime_error("no board in the scene");
    return *b;
  }
  jigsaw::GameController& game() { return *world().findObjectOfType<jigsaw::GameController>(); }

  Vec2 screenOf(Vec2 boardPoint) {
    const Vec3 world3 = board().object().position() + Vec3{boardPoint, 0};
    return engine::Camera::main(world())->worldToScreen(world3);
  }
  Vec2 place(int i) { return Vec2(board().piece(i).transform->localPosition()); }
  Vec2 home(int i) { return Vec2(board().piece(i).startPosition); }
  // A pointer drag of piece i to `to` (board coordinates), in small steps.
  void dragPiece(int i, Vec2 to) {
    engine::Input& input = world().input();
    const Vec2 from = place(i);
    input.moveMouse(screenOf(from));
    input.pressMouse(0);
    app_->runFrames(1);
    for (int step = 1; step <= 6; ++step) {
      input.moveMouse(screenOf(from + (to - from) * (static_cast<float>(step) / 6)));
      app_->runFrames(1);
    }
    input.releaseMouse(0);
    app_->runFrames(1);
  }

};

TEST_F(PuzzleGame, TheHubOffersLevelsByCardTierAndProgress) {
  struct Case {
    int cards, completed;
    const char* tierText;
    int pressable;  // list buttons (levels 2 to 20) that can be pressed
    float stars[3];
  } cases[] = {
      {0, 0, "Niveau 1 : Tu as 5 puzzles disponibles", 0, {0, 0, 0}},
      {9, 19, "Niveau 1 : Tu as 5 puzzles disponibles", 4, {0.9f, 0, 0}},
      {10, 19, "Niveau 2 : Tu as 10 puzzles disponibles", 10, {1, 0, 0}},
      {20, 19, "Niveau 3 : Tu as 15 puzzles disponibles ", 14, {1, 1, 0}},
      {30, 19, "Niveau 4 : Tu as 20 puzzles disponibles ", 19, {1, 1, 10.0f / 15}},
      {35, 2, "Niveau 4 : Tu as 20 puzzles disponibles ", 2, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    openPanel(c.cards, c.completed);
    ASSERT_TRUE(active(kPanel)) << "the return mark opens the puzzle panel";
    EXPECT_EQ(at(kPanel + "/Tier/Info").getComponent<engine::Label>()->text, c.tierText) << c.cards;
    int pressable = 0;
    for (int level = 2; level <= 20; ++level) {
      const std::string n = (level < 10 ? "0" : "") + std::to_string(level);
      pressable += at(kPanel + "/Levels/Level_" + n).getComponent<engine::Button>()->interactable ? 1 : 0;
    }
    EXPECT_EQ(pressable, c.pressable) << c.cards << " cards";
    EXPECT_TRUE(at(kPanel + "/Levels/Level_01").getComponent<engine::Button>()->interactable) << "the first level is always open";
    for (int s = 0; s < 3; ++s)
      EXPECT_NEAR(at(kPanel + "/Tier/Stars/Star" + std::to_string(s + 1) + "/Fill").getComponent<engine::Image>()->fillAmount, c.stars[s], 1e-4)
          << c.cards << " cards, star " << s;
  }
  openPanel(14, 4);
  picture("puzzle-panel.png");
}

TEST_F(PuzzleGame, ThePuzzleCardOfTheGamesTabOpensThePanelAndItsBackButtonCloses) {
  store().setString("Tutorial", "true");
  store().setString("Games", "true");
  world().loadScene("MainMenu");
  app_->runFrames(3);
  ASSERT_TRUE(active("/Canvas/GamesPanel"));
  ASSERT_FALSE(active(kPanel));
  click("/Canvas/GamesPanel/PuzzleButton");
  EXPECT_TRUE(active(kPanel));
  EXPECT_FALSE(active("/Canvas/Header"));
  click(kPanel + "/BackButton");
  EXPECT_FALSE(active(kPanel));
  EXPECT_TRUE(active("/Canvas/Header"));
}

TEST_F(PuzzleGame, ABoardSolvedByDragsWinsAndOffersTheNextLevels) {
  startLevel(1);
  PuzzleController& b = board();
  EXPECT_EQ(b.object().name(), "JigsawBoard_01");
  ASSERT_EQ(b.pieceCount(), 9);
  EXPECT_EQ(at("/Canvas/Hud/Timer/Text").getComponent<engine::Label>()->text, "2:30");
  picture("puzzle-scattered.png");

  // A real drag of one piece to its home snaps it.
  dragPiece(4, home(4) + Vec2{0.2f, -0.15f});
  EXPECT_TRUE(b.isPlaced(4));
  EXPECT_EQ(place(4), home(4));
  for (int i : {0, 1, 3}) dragPiece(i, home(i));
  EXPECT_EQ(b.placedCount(), 4);
  picture("puzzle-half-done.png");

  for (int i : {2, 5, 6, 7, 8}) dragPiece(i, home(i) + Vec2{-0.1f, 0.1f});
  EXPECT_TRUE(b.IsComplete());
  EXPECT_TRUE(game().finished());
  picture("puzzle-finished.png");
  seconds(2.0);
  EXPECT_FALSE(active("/Canvas/WinPanel"));
  seconds(0.4);
  ASSERT_TRUE(active("/Canvas/WinPanel"));
  EXPECT_EQ(store().getInt("LevelPuzzleComplete"), 1);
  EXPECT_TRUE(at("/Canvas/WinPanel/Window/Next1").getComponent<engine::Button>()->interactable);
  EXPECT_FALSE(at("/Canvas/WinPanel/Window/Next2").getComponent<engine::Button>()->interactable) << "level 3 is not reached yet";
  EXPECT_TRUE(active("/Canvas/WinPanel/Window/Next2/Lock"));
  EXPECT_FALSE(store().hasKey("JigsawBoard_01")) << "a won board is not saved";
  picture("puzzle-won.png");

  click("/Canvas/WinPanel/Window/Next1");
  app_->runFrames(3);
  EXPECT_EQ(board().object().name(), "JigsawBoard_02");
  EXPECT_EQ(PuzzleLoader::CurrentLevel, 1);
}

TEST_F(PuzzleGame, WinningStoresTheNextLevelOnlyWhenHigher) {
  struct Case {
    int number, before, after;  // the button's number is the level's plus 1
  } cases[] = {{2, 1, 2}, {4, 9, 9}, {5, 4, 5}, {1, 0, 1}};
  for (const Case& c : cases) {
    startLevel(c.number, 35, c.before);
    for (int i = 0; i < board().pieceCount(); ++i) board().Place(i);
    seconds(2.5);
    ASSERT_TRUE(active("/Canvas/WinPanel")) << c.number;
    EXPECT_EQ(store().getInt("LevelPuzzleComplete"), c.after) << "button " << c.number << " won with " << c.before;
  }
}

TEST_F(PuzzleGame, AfterTheLastLevelOfTheFirstTierBothNextButtonsStayLocked) {
  startLevel(5, 9, 9);
  for (int i = 0; i < board().pieceCount(); ++i) board().Place(i);
  seconds(2.5);
  for (const char* next : {"Next1", "Next2"}) {
    EXPECT_FALSE(at(std::string("/Canvas/WinPanel/Window/") + next).getComponent<engine::Button>()->interactable) << next;
    EXPECT_TRUE(active(std::string("/Canvas/WinPanel/Window/") + next + "/Lock")) << next;
  }
}

TEST_F(PuzzleGame, TheTipButtonHidesAndShowsTheFinishedPicture) {
  startLevel(1);
  EXPECT_TRUE(active("/BackgroundTip"));
  EXPECT_NE(at("/BackgroundTip").getComponent<engine::SpriteView>()->sprite.get(), nullptr) << "the level's picture";
  click("/Canvas/Hud/TipButton");
  EXPECT_FALSE(active("/BackgroundTip"));
  click("/Canvas/Hud/TipButton");
  EXPECT_TRUE(active("/BackgroundTip"));
}

TEST_F(PuzzleGame, PauseStopsTheClockAndEscapeResumes) {
  startLevel(2, 0, 1);
  click("/Canvas/Hud/PauseButton");
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_TRUE(active("/Canvas/PausePanel"));
  const std::string before = at("/Canvas/Hud/Timer/Text").getComponent<engine::Label>()->text;
  seconds(3);
  EXPECT_EQ(at("/Canvas/Hud/Timer/Text").getComponent<engine::Label>()->text, before);
  app_->pressKey("Escape");
  app_->runFrames(2);
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_FALSE(active("/Canvas/PausePanel"));
  // Leaving through the pause panel's menu button: the app runs on, back on the puzzle panel.
  click("/Canvas/Hud/PauseButton");
  click("/Canvas/PausePanel/Window/MenuButton");
  app_->runFrames(3);
  EXPECT_EQ(world().activeScene().name(), "MainMenu");
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_TRUE(active(kPanel));
}

TEST_F(PuzzleGame, RestartingForgetsTheBoardAndScattersItAgain) {
  startLevel(1);
  dragPiece(3, home(3));
  ASSERT_TRUE(store().hasKey("JigsawBoard_01"));
  seconds(5);
  click("/Canvas/Hud/PauseButton");
  click("/Canvas/PausePanel/Window/RestartButton");
  app_->runFrames(3);
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(board().placedCount(), 0);
  EXPECT_NEAR(game().timeLeft(), 150, 0.1) << "the level's whole time";
  EXPECT_EQ(game().hintsLeft(), 4);
  EXPECT_FALSE(store().hasKey("JigsawBoard_01"));
}

TEST_F(PuzzleGame, ABoardLeftHalfDoneComesBackWithItsPiecesHintsAndTime) {
  startLevel(3, 0, 2);
  const int pieces = board().pieceCount();
  dragPiece(2, home(2));
  dragPiece(5, home(5));
  click("/Canvas/Hud/HintButton");
  seconds(20);
  const int placed = board().placedCount();
  ASSERT_EQ(placed, 3);
  const int hints = game().hintsLeft();
  const Vec2 loose = place(7);
  const float timeLeft = game().timeLeft();
  picture("puzzle-before-leaving.png");
  click("/Canvas/Hud/PauseButton");
  click("/Canvas/PausePanel/Window/MenuButton");
  app_->runFrames(3);
  ASSERT_EQ(world().activeScene().name(), "MainMenu");

  click(kPanel + "/Levels/Level_01");  // another level first: its board is its own
  app_->runFrames(3);
  EXPECT_EQ(board().placedCount(), 0);
  click("/Canvas/Hud/PauseButton");
  click("/Canvas/PausePanel/Window/MenuButton");
  app_->runFrames(3);
  ASSERT_TRUE(active(kPanel));
  click(kPanel + "/Levels/Level_03");
  app_->runFrames(3);
  ASSERT_EQ(board().object().name(), "JigsawBoard_03");
  EXPECT_EQ(board().pieceCount(), pieces);
  EXPECT_EQ(board().placedCount(), placed);
  EXPECT_TRUE(board().isPlaced(2));
  EXPECT_TRUE(board().isPlaced(5));
  EXPECT_NEAR(glm::distance(place(7), loose), 0, 1e-3);
  EXPECT_EQ(game().hintsLeft(), hints);
  EXPECT_NEAR(game().timeLeft(), timeLeft, 0.2);
}

}  // namespace
