// The memory game in the real app, driven in this process so the cards can
// be told apart: from the games tab and back, the panel's "Play" and pair
// slider, boards solved in more or fewer moves and the best they keep, a
// third card while two are up, and the music and sound switches the jigsaw
// game shares. Each screen is also drawn to a picture; set
// TAVI_SCREENSHOT_DIR to keep them for looking at.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/e2e_in_process.h"
#include "app/e2e_support.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_view.h"
#include "engine/render/texture.h"
#include "engine/store/progress_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "memory/card_properties.h"
#include "memory/game_controller.h"
#include "memory/main_menu.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

class MemoryGame : public tavi::e2e::InProcessApp {
 protected:
  MemoryGame() { start(); }

  void openMemory() {
    world().loadScene("Memory");
    app_->runFrames(3);
  }
  memo::GameController& game() {
    auto* g = world().findObjectOfType<memo::GameController>();
    if (!g) throw std::runtime_error("the memory scene has no game controller");
    return *g;
  }

  // A point of the panel, given from the panel's top-left corner (the panel
  // sits at (32, 32) from the screen's top left), in our screen pixels.
  static Vec2 panel(float x, float y) { return {32 + x, static_cast<float>(engine::Screen::height()) - (32 + y)}; }
  void play() {
    app_->tap(panel(80, 40));
    for (int i = 0; i < 100000 && game().IsDealing(); ++i) app_->runFrames(1);
    app_->runFrames(2);
  }
  // Drags the pair slider's grab (16, 112, 128, 32) past one of its ends.
  void slideTo(bool right) {
    const float x = 16 + 128.0f * static_cast<float>(game().PairCount() - 2) / std::max(1, 35 - 2);
    app_->drag(panel(x, 128), panel(right ? 200 : -40, 128), 0.3);
  }

  std::vector<SceneObject*> cards() { return world().findAllWithTag("Card"); }
  std::vector<SceneObject*> pairCards(int p) {
    std::vector<SceneObject*> out;
    for (SceneObject* c : cards())
      if (c->getComponent<memo::CardProperties>()->Pair() == p) out.push_back(c);
    return out;
  }
  static bool faceUp(SceneObject* card) {
    return card->child(0).getComponent<engine::SpriteView>()->sortingOrder >
           card->child(1).getComponent<engine::SpriteView>()->sortingOrder;
  }
  void clickCard(SceneObject* card) { app_->tap(engine::Camera::main(world())->worldToScreen(card->position())); }
  // Turns a card and waits until its turn (and the pair's check) is over.
  void turn(SceneObject* card) {
    clickCard(card);
    seconds(1.2);
  }
  // Solves a 2-pair board in `moves` moves (2 or 3: one miss first).
  void solveTwoPairs(int moves) {
    auto a = pairCards(0), b = pairCards(1);
    if (moves == 3) {
      turn(a[0]);
      turn(b[0]);
    }
    for (SceneObject* c : {a[0], a[1], b[0], b[1]}) turn(c);
    ASSERT_TRUE(game().IsSolved());
    ASSERT_EQ(game().TotalMoves(), moves);
  }
  int best(int pairs) { return store().getInt(memo::GameController::bestKey(pairs), 0); }
  static bool drawFailureLogged() {
    for (auto& line : engine::loggedLines())
      if (line.find("could not be drawn") != std::string::npos || line.find("refused") != std::string::npos) return true;
    return false;
  }

};

TEST_F(MemoryGame, TheGamesTabOpensItAndItsBackButtonReturnsToTheGamesTab) {
  for (const char* key : {"Plicity", "Tutorial"}) store().setString(key, "true");
  world().loadScene("MainMenu");
  app_->runFrames(2);
  click("/Canvas/Header/GamesTab");
  app_->runFrames(2);
  click("/Canvas/GamesPanel/MemoryButton");
  app_->runFrames(3);
  EXPECT_EQ(world().activeScene().name(), "Memory");
  EXPECT_EQ(game().PairCount(), 4);
  picture("memory_idle.png");
  // The panel is drawn at its rectangles: the box down the left, "Play" in it.
  auto shot = engine::Texture::loadFile((pictures_ / "memory_idle.png").string());
  const engine::Color32 box = shot->pixel(40, 600), button = shot->pixel(60, 60), outside = shot->pixel(16, 600);
  EXPECT_LT(box.r + box.g + box.b, outside.r + outside.g + outside.b) << "the panel's box is darker than the floor";
  EXPECT_GT(button.g, button.r + 60) << "the Play button is green";
  click("/Canvas/BackButton");
  app_->runFrames(3);
  EXPECT_EQ(world().activeScene().name(), "MainMenu");
  EXPECT_TRUE(at("/Canvas/GamesPanel").activeInHierarchy()) << "back in the games tab";
}

TEST_F(MemoryGame, TheSlidersEndsGiveTwoPairsAndAsManyPairsAsFaces) {
  openMemory();
  slideTo(false);
  EXPECT_EQ(game().PairCount(), 2);
  play();
  EXPECT_EQ(cards().size(), 4u);
  slideTo(true);
  EXPECT_EQ(game().PairCount(), 35) << "one face per player of the series";
  EXPECT_EQ(cards().size(), 4u) << "the board on the table stays as it was built";
  play();
  EXPECT_EQ(cards().size(), 70u);
  picture("memory_dealt_35.png");
  EXPECT_FALSE(drawFailureLogged());
}

TEST_F(MemoryGame, TheBestForTwoPairsIsKeptAcrossBoardsAndRuns) {
  openMemory();
  slideTo(false);
  // No best yet: any result is kept; fewer moves replace it; more leave it.
  const struct {
    int moves, best;
  } boards[] = {{3, 3}, {2, 2}, {3, 2}};
  for (const auto& b : boards) {
    SCOPED_TRACE(std::to_string(b.moves) + " moves");
    play();
    EXPECT_EQ(game().TotalMoves(), 0);
    solveTwoPairs(b.moves);
    EXPECT_EQ(best(2), b.best);
    EXPECT_EQ(game().BestMoves(), b.best);
  }
  picture("memory_solved.png");
  start();
  EXPECT_EQ(best(2), 2) << "kept after the program ends";
  openMemory();
  slideTo(false);
  app_->runFrames(2);
  EXPECT_EQ(game().BestMoves(), 2) << "the panel shows the kept best";
}

TEST_F(MemoryGame, AThirdCardCannotBeTurnedWhileTwoAreUp) {
  openMemory();
  play();  // 4 pairs
  picture("memory_dealt.png");
  auto a = pairCards(0), b = pairCards(1), c = pairCards(2);
  clickCard(a[0]);
  seconds(0.4);
  clickCard(b[0]);
  app_->runFrames(3);
  clickCard(c[0]);
  seconds(0.2);
  picture("memory_in_play.png");
  EXPECT_FALSE(c[0]->getComponent<memo::CardProperties>()->Selected());
  EXPECT_FALSE(faceUp(c[0]));
  EXPECT_EQ(game().UncoveredCards(), 2);
  seconds(1.5);
  EXPECT_FALSE(faceUp(a[0]));
  EXPECT_FALSE(faceUp(b[0]));
  EXPECT_EQ(game().TotalMoves(), 1);
}

TEST_F(MemoryGame, TheMusicAndSoundSwitchesAreTheOnesTheJigsawGameReads) {
  openMemory();
  auto* menu = world().findObjectOfType<menu::MainMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->musicPlayer.alive());
  EXPECT_TRUE(menu->musicPlayer->isPlaying()) << "the music starts with the scene";
  EXPECT_FALSE(store().hasKey("MusicPlayer"));
  click("/Canvas/MusicToggle");
  click("/Canvas/SoundToggle");
  EXPECT_EQ(store().getInt("MusicPlayer", -1), 0);
  EXPECT_EQ(store().getInt("SoundPlayer", -1), 0);
  EXPECT_FALSE(game().getComponent<engine::AudioSource>()->enabled()) << "the game's sounds play on the switched source";

  // What the jigsaw game stores is what the memory scene shows, after a restart too.
  start();
  store().setInt("SoundPlayer", 1);
  openMemory();
  menu = world().findObjectOfType<menu::MainMenu>();
  EXPECT_FALSE(menu->musicPlayer->enabled());
  EXPECT_FALSE(at("/Canvas/MusicToggle").getComponent<engine::Toggle>()->isOn);
  EXPECT_TRUE(menu->soundPlayer->enabled());
  EXPECT_TRUE(at("/Canvas/SoundToggle").getComponent<engine::Toggle>()->isOn);
  click("/Canvas/MusicToggle");
  EXPECT_EQ(store().getInt("MusicPlayer", -1), 1);
  EXPECT_TRUE(menu->musicPlayer->isPlaying());
}

}  // namespace
