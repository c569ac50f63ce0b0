// The football screens in the real app, driven in this process so a drag can
// be held: the aiming display while the pointer is down, a goal with its
// banner, and the lose panel. Each screen is also drawn to a picture; set
// TAVI_SCREENSHOT_DIR to keep them for looking at (by default they go with
// the test's data folder and are removed).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <string>

#include "app/app.h"
#include "app/e2e_in_process.h"
#include "app/e2e_support.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/files/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "football/global_game_manager.h"
#include "football/master_level_manager.h"
#include "football/player_controller.h"
#include "football/shot_search.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

class FootballScreens : public tavi::e2e::InProcessApp {
 protected:
  FootballScreens() {
    start();
  }

  // Opens the football scene and starts level `number` from the list.
  void startLevel(int number, const char* presetButton = nullptr) {
    world().loadScene("Football");
    app_->runFrames(2);
    if (presetButton) click(std::string("/Canvas/LevelPanel/") + presetButton);
    // The list opens on the page of the next level to play; the first
    // page's levels are the ones these screens start.
    ASSERT_LE(number, 8) << "page the list to the level first";
    click("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_" + std::to_string(number));
    seconds(0.6);
    ASSERT_TRUE(playerController::canShoot) << "the level was never shown";
  }
  SceneObject& level() { return MasterLevelManager::Instance().currentLevel()->object(); }
  SceneObject& figure() { return *level().findChild("Figure_1"); }
  football::Mirroring shownMirroring() {
    const Vec3 s = level().localScale();
    return {s.x < 0 ? -1 : 1, s.y < 0 ? -1 : 1};
  }
  Vec2 screenAt(Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); }

  void press(Vec3 p) {
    world().input().moveMouse(screenAt(p));
    world().input().pressMouse(0);
    app_->runFrames(1);
  }
  void moveTo(Vec3 p) {
    world().input().moveMouse(screenAt(p));
    app_->runFrames(2);
  }
  void release() {
    world().input().releaseMouse(0);
    app_->runFrames(1);
  }
  // A shot that misses: the figure runs away from the ball.
  void shootAwayFromTheBall() {
    const Vec3 from = figure().position();
    Vec3 towardBall = level().findChild("Ball")->position() - from;
    towardBall.z = 0;
    press(from);
    moveTo(from + glm::normalize(towardBall) * 2.0f);
    release();
  }

  bool shown(const char* path) {
    auto* view = at(path).getComponent<engine::SpriteView>();
    return view && view->enabled() && at(path).activeInHierarchy();
  }

};

TEST_F(FootballScreens, AHeldDragShowsTheArrowAndTheCircleAndLettingGoScores) {
  // The winning shots of the four orientations, found on copies of the
  // template before the match manager exists (the search needs its own).
  auto template1 = engine::Resources::loadTemplate("Football/Levels/Level_01");
  ASSERT_NE(template1, nullptr);
  std::map<std::pair<int, int>, football::SearchResult> shots;
  for (const football::Mirroring& m : football::allMirrorings())
    shots[{m.x, m.y}] = football::findWinningShot(*template1, m);

  startLevel(1);
  picture("football-level.png");
  EXPECT_TRUE(shown("/Builder/GoalLight")) << "the goal light shows while a shot may be taken";

  const football::SearchResult& found = shots[{shownMirroring().x, shownMirroring().y}];
  ASSERT_TRUE(found.shot);
  const Vec3 from = figure().position();
  const Vec3 to = from + Vec3{found.shot->drag.x, found.shot->drag.y, 0};
  press(from);
  moveTo(from + (to - from) * 0.5f);
  moveTo(to);
  EXPECT_TRUE(shown("/Arrow"));
  EXPECT_TRUE(shown("/ShootCircle"));
  EXPECT_FALSE(figure().findChild("Glow")->getComponent<engine::SpriteView>()->enabled())
      << "the glow gives way to the arrow";
  const Vec3 arrowAt = at("/Arrow").position();
  EXPECT_NEAR(arrowAt.x, from.x, 1e-3);
  EXPECT_NEAR(arrowAt.y, from.y, 1e-3);
  picture("football-aiming.png");

  release();
  EXPECT_FALSE(shown("/Arrow"));
  EXPECT_FALSE(shown("/ShootCircle"));
  app_->runFrames(1);  // the light reads the shooting flag in the frame after the release
  EXPECT_FALSE(shown("/Builder/GoalLight")) << "no blinking once the shot is taken";
  seconds(found.best.seconds + 0.2);
  EXPECT_TRUE(GlobalGameManager::Instance().goalHappened);
  seconds(1.0);  // the banner appears 0.5 s after the goal and grows for 1 s
  SceneObject* banner = world().findPath("/GoalBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_GT(banner->localScale().x, 0.4f);
  picture("football-goal.png");
}

TEST_F(FootballScreens, TheLosePanelComesAfterTheOnlyLifeOfTheHardPreset) {
  startLevel(1, "HardButton");
  shootAwayFromTheBall();
  seconds(5.2);
  EXPECT_TRUE(at("/Canvas/LosePanel").activeInHierarchy());
  EXPECT_EQ(GlobalGameManager::Instance().PlayerHealth(), 0);
  picture("football-lost.png");
}

// The try-again banner, at its full size while the same level is built
// again under it, leaves the figures and the ball in view.
TEST_F(FootballScreens, TheTryAgainBannerLeavesTheRebuiltLevelInView) {
  startLevel(1, "EasyButton");
  ASSERT_GT(GlobalGameManager::Instance().PlayerHealth(), 1) << "a preset with a life to spare";
  shootAwayFromTheBall();
  SceneObject* banner = nullptr;
  for (int frame = 0; frame < 600 && !banner; ++frame) {  // the 5 s window runs out
    app_->runFrames(1);
    banner = world().findPath("/TryAgainBanner");
  }
  ASSERT_NE(banner, nullptr);
  seconds(1.5);  // it grows for 1 s and holds for 1 s; the level is built again after 1 s
  ASSERT_NEAR(banner->localScale().x, 1.0f, 1e-3) << "the banner at its full size";
  // Where its picture is drawn, whichever object of the copy carries it.
  std::vector<SceneObject*> drawn = {banner};
  for (const auto& child : banner->children()) drawn.push_back(child.get());
  const engine::Sprite* sprite = nullptr;
  Vec2 middle{0, 0};
  for (SceneObject* o : drawn)
    if (auto* view = o->getComponent<engine::SpriteView>(); view && view->sprite.get()) {
      sprite = view->sprite.get();
      middle = Vec2(o->position());
    }
  ASSERT_NE(sprite, nullptr);
  const Vec2 half = sprite->worldSize() * 0.5f;
  int pieces = 0;
  for (const auto& child : level().children()) {
    const std::string& name = child->name();
    if (name != "Ball" && name.rfind("Figure_", 0) != 0) continue;
    ++pieces;
    const Vec2 p = Vec2(child->position());
    const bool covered = std::abs(p.x - middle.x) < half.x + 0.5f && std::abs(p.y - middle.y) < half.y + 0.5f;
    EXPECT_FALSE(covered) << name << " at (" << p.x << ", " << p.y << ") is under the banner";
  }
  EXPECT_GE(pieces, 2) << "the ball and at least one figure";
  picture("football-try-again.png");
}

}  // namespace
