// The names scene, template and asset files use for the football game's
// types, and the developer commands the automation protocol calls by name.

#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "football/football_test_support.h"

namespace football_test {
namespace {

// Guards the names that files and commands rely on: renaming, adding, removing or reordering a
// described field or method fails here until the table agrees.
TEST(FootballTypes, EachTypeIsKnownByNameWithItsFieldsAndMethods) {
  registerFootballTypes();
  registerFootballTypes();  // again: harmless
  using Kind = engine::TypeInfo::Kind;
  // One row per type. An empty list is a claim too: the type must describe nothing of that sort.
  struct Case {
    const char* name;
    Kind kind;
    std::vector<std::string> fields, methods;
  };
  const Case cases[] = {
      {"FootballLevelPreset", Kind::Asset, {"maxHealth", "LevelPrefabs"}, {}},
      {"FootballPresetSetter", Kind::Component, {}, {"SetPreset"}},
      {"FootballLevel", Kind::Component, {}, {}},
      {"MasterLevelManager", Kind::Component, {"coneHolder", "goalLightHelper", "standartPreset"}, {}},
      {"GlobalGameManager", Kind::Component,
       {"level", "_playerHealth", "goalHappened", "shootCheckWait", "goalPlane", "tryAgainPlane", "uiGameLevel",
        "lifeSystem", "_source", "generalTap", "startWistle", "healthPlus", "healthMinus", "goalSfx",
        "goalHappenedSfx", "crowdChants", "OnWin", "OnLose", "_maxHealth", "_isDisabled"},
       {"StartGame", "StopGame", "RestartGame", "Eat1Up", "ManagePostGoal", "CheckGameover"}},
      {"Life", Kind::Component, {"image", "fullyLife", "emptyLife"}, {}},
      {"LifeSystem", Kind::Component, {"prefab"}, {}},
      {"BallManager", Kind::Component,
       {"rotationSpeed", "shadow", "isUntouched", "ballHitPost", "ballHit1Up", "ballSpeed", "frFlag"}, {}},
      {"OpponentUnitController", Kind::Component, {"unitsBallHit", "unitsBorderHit", "source"}, {}},
      {"OneUpManager", Kind::Component, {"circleEffect"}, {"OnCollide"}},
      {"GoalLightFx", Kind::Component, {}, {}},
      {"CameraShake", Kind::Component, {}, {}},
      {"playerController", Kind::Component,
       {"selectionCircle", "currentDistance", "safeDistance", "pwr", "shootDirectionVector", "pressRadius"}, {}},
      {"playerColliderManager", Kind::Component, {"unitsBallHit", "unitsGeneralHit", "unitsBorderHit"}, {}},
      {"mouseFollow", Kind::Component, {"tmpPosition"}, {}},
      {"LevelStructure", Kind::Record, {"LevelAlignment", "LevelPrefab"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::TypeInfo* type = engine::TypeRegistry::global().find(c.name);
    // Stops at an unknown name, since the checks below read through the pointer.
    ASSERT_TRUE(type);
    EXPECT_EQ(type->kind, c.kind);
    std::vector<std::string> fields, methods;
    for (auto& f : type->fields) fields.push_back(f.name);
    for (auto& m : type->methods) methods.push_back(m.name);
    // Vectors are equal only with the same entries in the same order, so the table follows the
    // order of description.
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(methods, c.methods);
  }
  // A caller by name has to know which kind of argument to pass: a level index here, an asset for
  // SetPreset.
  const auto* start = engine::TypeRegistry::global().find("GlobalGameManager")->method("StartGame");
  EXPECT_EQ(start->argumentType, "int");
  EXPECT_EQ(engine::TypeRegistry::global().find("FootballPresetSetter")->method("SetPreset")->argumentType, "asset");
}

using DeveloperCommands = PitchTest;

// Goes through one match in order, each step resting on the one before: a miss takes the lives
// from 3 to 2, Eat1Up brings them back to 3, the goal is recorded, and stopping clears the pitch.
TEST_F(DeveloperCommands, TheMatchCanBeDrivenByName) {
  MasterLevelManager::LevelPreset = makePreset(3, 3);
  engine::callMethod(*manager, "StartGame", 1);
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  EXPECT_EQ(level()->name(), "Level_2");
  // Dragging straight up sends the figure straight down, at right angles to the line to the ball,
  // so the shot misses.
  shoot({0, 2, 0});
  // Five seconds leave time for the miss to be noticed and the life to be taken.
  run(5 * 60);
  ASSERT_EQ(manager->PlayerHealth(), 2);
  engine::callMethod(*manager, "Eat1Up");
  EXPECT_EQ(manager->PlayerHealth(), 3);
  engine::callMethod(*manager, "ManagePostGoal");
  // The key counts levels from 1, so index 1 is stored as FootballLevel_2.
  EXPECT_EQ(store().getString("FootballLevel_2"), "passed");
  engine::callMethod(*manager, "StopGame");
  // Longer than the 0.3 s a level takes to shrink, after which it is removed.
  runSeconds(2);
  EXPECT_EQ(level(), nullptr);
}

TEST_F(DeveloperCommands, ASecondMatchManagerLeavesTheFirstRegistered) {
  SceneObject& other = SceneObject::create("OtherMatch");
  other.addComponent<GlobalGameManager>();
  // Checked before a frame has run: the second manager must not take over even for a moment.
  EXPECT_EQ(&GlobalGameManager::Instance(), manager);
  run(1);
  // Only the component goes, and by the next frame; its object stays, along with anything else on
  // it.
  EXPECT_EQ(other.getComponent<GlobalGameManager>(), nullptr) << "the duplicate lost its component";
  EXPECT_FALSE(other.isDestroyed());
}

}  // namespace
}  // namespace football_test
