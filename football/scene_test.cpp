// The football scene as shipped: the level list starts a match, a goal
// passes the level, the panels answer the win and the loss.

#include <string>

#include "engine/core/scene_helpers.h"
#include "engine/files/json_file.h"
#include "engine/files/object_reader.h"
#include "engine/files/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "football/football_test_support.h"
#include "hub/hub_types.h"
#include "hub/level_button.h"
#include "shell/shell_types.h"

namespace football_test {
namespace {

// Each test loads the scene file into its own fixture and plays it through simulated mouse input,
// stepping the world itself. The helpers look the level up again on each call, because a match
// replaces it.
class FootballScene : public FootballTest {
 protected:
  // The types are registered before the file is read, so that the reader knows the components it
  // names, and the UI is installed before the objects are attached. The manager is fetched last,
  // once the scene has run two steps.
  FootballScene() {
    engine::registerSceneHelperTypes();
    engine::AudioSystem::registerFileTypes();
    registerShellTypes();
    registerHubTypes();
    registerFootballTypes();
    ui.install(world);
    const auto file = engine::Resources::root() / "scenes" / "Football.json";
    for (auto& root : engine::readObjects(engine::readJsonFile(file)["objects"], file.string())) world.attach(root);
    run(2);
    manager = &GlobalGameManager::Instance();
  }

  SceneObject& at(const std::string& path) {
    SceneObject* o = world.findPath(path);
    // Throws instead of returning null, so a path changed in the scene fails the test with that
    // path in the message.
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  // A press and release over the object's rectangle, as a finger gives it.
  void tap(const std::string& path) {
    // The rectangle is read after a fresh layout, since a panel may have been shown or hidden
    // since the last one.
    engine::UiSystem::layoutNow(world);
    auto* r = at(path).getComponent<engine::RectTransform>();
    const engine::Rect rect = r->screenRect();
    world.input().moveMouse({rect.x + rect.width / 2, rect.y + rect.height / 2});
    world.input().pressMouse(0);
    // The press gets a step of its own, so that press and release are seen in different frames.
    run(1);
    world.input().releaseMouse(0);
    run(1);
  }
  SceneObject* level() {
    FootballLevel* l = MasterLevelManager::Instance().currentLevel();
    return l ? &l->object() : nullptr;
  }
  void waitForShot(const std::string& levelName) {
    // The name is part of the condition because the level before it may still be the current one.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(runUntil([&] { return playerController::canShoot && level() && level()->name() == levelName; }, 240), 0)
        << levelName << " was never shown";
  }
  Vec2 screenAt(Vec3 p) { return engine::Camera::main()->worldToScreen(p); }
  // The strongest shot from the first figure straight through the ball.
  void shootAtTheBall() {
    const Vec3 from = level()->findChild("Figure_1")->position();
    Vec3 toward = level()->findChild("Ball")->position() - from;
    toward.z = 0;
    // The drag goes 3.5 units to the side away from the ball: a figure at y = -2 and a ball at y =
    // 1 on the same x give a drag to y = -5.5 and a shot upwards.
    const Vec3 to = from - glm::normalize(toward) * 3.5f;
    world.input().moveMouse(screenAt(from));
    world.input().pressMouse(0);
    run(1);
    // The step above lets the figure take the press while the pointer is on it; four moves then
    // pull out 0.875 units each.
    for (int i = 1; i <= 4; ++i) {
      world.input().moveMouse(screenAt(from + (to - from) * (static_cast<float>(i) / 4)));
      run(1);
    }
    world.input().releaseMouse(0);
    run(1);
  }
  void shootAway() {
    const Vec3 from = level()->findChild("Figure_1")->position();
    world.input().moveMouse(screenAt(from));
    world.input().pressMouse(0);
    run(1);
    // Pulls 2 units further from y = 0, well over the 0.75 shot threshold: a figure at y = 3 is
    // dragged to 5 and flies towards smaller y.
    world.input().moveMouse(screenAt(from + Vec3{0, from.y > 0 ? 2.0f : -2.0f, 0}));
    run(1);
    world.input().releaseMouse(0);
    run(1);
  }

  engine::UiSystem ui;
  GlobalGameManager* manager = nullptr;
};

TEST_F(FootballScene, TheLevelListStartsAMatchAndAGoalPassesTheLevel) {
  EXPECT_EQ(engine::Screen::orientation(), engine::Orientation::LandscapeLeft);
  EXPECT_TRUE(at("/Canvas/LevelPanel").activeSelf());
  // These pointers are used again after the match, which works because the panel is deactivated
  // and shown again, not rebuilt.
  auto* first = at("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_1").getComponent<LevelButton>();
  auto* second = at("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_2").getComponent<LevelButton>();
  auto* ninth = at("/Canvas/LevelPanel/Pager/Viewport/Content/Page_2/Grid/Level_9").getComponent<LevelButton>();
  EXPECT_EQ(first->CurrentState(), LevelButton::State::Opened);
  EXPECT_FALSE(second->button->interactable);
  EXPECT_EQ(ninth->CurrentState(), LevelButton::State::Closed);

  tap("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_2");  // not open yet: nothing happens
  EXPECT_TRUE(at("/Canvas/LevelPanel").activeSelf());
  tap("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_1");
  EXPECT_FALSE(at("/Canvas/LevelPanel").activeSelf());
  waitForShot("Level_01");
  // No preset was chosen: the first match has one life and makes the
  // standard preset current for the next ones.
  EXPECT_EQ(manager->PlayerHealth(), 1);
  EXPECT_EQ(at("/Canvas/Hud/Lives").getComponent<LifeSystem>()->shownLives().size(), 1u);
  EXPECT_EQ(MasterLevelManager::LevelPreset->MaxHealth(), 3);
  EXPECT_EQ(at("/Canvas/Hud/LevelNumber").getComponent<engine::Label>()->text, "1");
  EXPECT_TRUE(at("/Builder/Cones").activeSelf());

  shootAtTheBall();
  ASSERT_GE(runUntil([&] { return manager->goalHappened; }, 300), 0);
  EXPECT_EQ(store().getString("FootballLevel_1"), "passed");
  // Nothing is tapped here: the goal alone must bring the next level.
  waitForShot("Level_02");
  EXPECT_EQ(at("/Canvas/Hud/LevelNumber").getComponent<engine::Label>()->text, "2");

  // Back to the list: the first level shows passed, the second opens.
  tap("/Canvas/Hud/LevelsButton");
  EXPECT_TRUE(at("/Canvas/LevelPanel").activeSelf());
  EXPECT_EQ(first->CurrentState(), LevelButton::State::Passed);
  EXPECT_TRUE(second->button->interactable);
  // The level need not vanish with the tap; it has half a second to go.
  runSeconds(0.5);
  EXPECT_EQ(level(), nullptr) << "the level on screen was removed";
}

TEST_F(FootballScene, TheHardPresetLosesAtTheFirstMissAndTheLosePanelRestarts) {
  tap("/Canvas/LevelPanel/HardButton");
  ASSERT_NE(MasterLevelManager::LevelPreset, nullptr);
  EXPECT_EQ(MasterLevelManager::LevelPreset->MaxHealth(), 1);
  tap("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_1");
  waitForShot("Level_01");
  shootAway();
  // The loss may come some time after the shot, so the lives are looked at only after just over
  // five seconds.
  runSeconds(5.1);
  EXPECT_EQ(manager->PlayerHealth(), 0);
  EXPECT_TRUE(at("/Canvas/LosePanel").activeSelf());
  tap("/Canvas/LosePanel/RestartButton");
  EXPECT_FALSE(at("/Canvas/LosePanel").activeSelf());
  // Waits for both the restored life and the open shot, since the restarted level need not be
  // ready at once.
  ASSERT_GE(runUntil([&] { return manager->PlayerHealth() == 1 && playerController::canShoot; }, 240), 0);
  EXPECT_EQ(level()->name(), "Level_01");
}

TEST_F(FootballScene, WinningTheLastOpenLevelShowsTheWinPanel) {
  for (int n = 1; n <= 7; ++n) store().setString("FootballLevel_" + std::to_string(n), "passed");
  auto* eighth = at("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_8").getComponent<LevelButton>();
  // The buttons took their state before the passes were stored; hiding and showing the panel makes
  // them take it from the store again, which opens level 8.
  at("/Canvas/LevelPanel").setActive(false);
  at("/Canvas/LevelPanel").setActive(true);
  ASSERT_TRUE(eighth->button->interactable);
  tap("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_8");
  waitForShot("Level_08");
  shootAtTheBall();
  ASSERT_GE(runUntil([&] { return at("/Canvas/WinPanel").activeSelf(); }, 300), 0) << "no card: 8 levels open";
  // Winning with no further level to play also puts the manager's level number back to 0.
  EXPECT_EQ(manager->Level(), 0);
  tap("/Canvas/WinPanel/LevelsButton");
  EXPECT_TRUE(at("/Canvas/LevelPanel").activeSelf());
  EXPECT_EQ(eighth->CurrentState(), LevelButton::State::Passed) << "shown again: level 8 is passed";
}

}  // namespace
}  // namespace football_test
