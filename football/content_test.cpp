// The football content as shipped: the presets, the 32 level templates and
// what the match expects of them, that a full-strength shot straight at the
// ball scores in the levels that teach the game, in every orientation, and
// that a figure answers a press wherever it shows.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/files/resources.h"
#include "football/football_test_support.h"

namespace football_test {
namespace {

class Content : public PitchTest {
 protected:
  Content() {
    engine::AudioSystem::registerFileTypes();
    store().setInt("CardOpen", 35);
  }
  static std::shared_ptr<const FootballLevelPreset> preset(const std::string& name) {
    return engine::Resources::load<FootballLevelPreset>("Football/Presets/" + name);
  }

  // Presses on the level's first figure and drags 3.5 units straight away
  // from the ball: the strongest shot, aimed through the ball's centre.
  void shootAtTheBall() {
    SceneObject* figure = level()->findChild("Figure_1");
    SceneObject* ballObject = level()->findChild("Ball");
    ASSERT_TRUE(figure && ballObject);
    const Vec3 at = figure->position();
    Vec3 towardBall = ballObject->position() - at;
    towardBall.z = 0;
    press(at);
    moveTo(at - glm::normalize(towardBall) * 3.5f);
    release();
  }
};

TEST_F(Content, ThePresetsHoldTheThirtyTwoLevelsWithTheirLives) {
  const std::map<std::string, int> lives = {{"Easy", 5}, {"Standard", 3}, {"Hard", 1}};
  for (const auto& [name, count] : lives) {
    SCOPED_TRACE(name);
    auto p = preset(name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->MaxHealth(), count);
    ASSERT_EQ(p->LevelPrefabs.size(), 32u);
    for (size_t i = 0; i < 32; ++i) {
      std::string expected = std::string("Level_") + (i < 9 ? "0" : "") + std::to_string(i + 1);
      EXPECT_EQ(p->LevelPrefabs[i].get()->name(), expected);
    }
  }
  for (const char* path : {"Football/Banners/GoalBanner", "Football/Banners/TryAgainBanner", "Football/UI/LifeIcon"})
    EXPECT_NE(engine::Resources::loadTemplate(path), nullptr) << path;
  EXPECT_NE(engine::Resources::loadTemplate("Football/UI/LifeIcon")->getComponent<Life>(), nullptr);
}

TEST_F(Content, EveryLevelHoldsThePiecesTheMatchExpectsAsDirectChildren) {
  auto standardPreset = preset("Standard");
  ASSERT_NE(standardPreset, nullptr);
  for (auto& entry : standardPreset->LevelPrefabs) {
    const SceneObject& root = *entry.get();
    SCOPED_TRACE(root.name());
    std::map<std::string, int> tags;
    for (auto& child : root.children()) {
      ++tags[child->tag()];
      const std::string& tag = child->tag();
      if (tag == "Player") {
        EXPECT_TRUE(child->getComponent<playerController>() && child->getComponent<playerColliderManager>() &&
                    child->getComponent<engine::Body2D>() && child->getComponent<engine::CircleCollider2D>() &&
                    child->getComponent<engine::AudioSource>())
            << child->name();
      } else if (tag == "Opponent") {
        EXPECT_NE(child->getComponent<OpponentUnitController>(), nullptr) << child->name();
      } else if (tag == "ball") {
        EXPECT_TRUE(child->getComponent<BallManager>() && child->getComponent<engine::Body2D>());
      } else if (tag == "opponentGoalTrigger") {
        auto* area = child->getComponent<engine::BoxCollider2D>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isTrigger());
      }
    }
    EXPECT_GE(tags["Player"], 1);
    EXPECT_EQ(tags["ball"], 1);
    EXPECT_EQ(tags["gatePost"], 2);
    EXPECT_EQ(tags["opponentGoalTrigger"], 1);
    EXPECT_GE(tags["Border"], 8);
  }
}

// The first page teaches: the obvious shot scores, level after level, in
// the match. (Later levels need other shots; the shot search plays them.)
TEST_F(Content, AFullShotStraightAtTheBallScoresInEveryLevelOfTheFirstPage) {
  MasterLevelManager::LevelPreset = preset("Standard");
  ASSERT_NE(MasterLevelManager::LevelPreset, nullptr);
  manager->StartGame(0);
  std::vector<std::string> missed;
  for (int n = 1; n <= 8; ++n) {
    std::string name = std::string("Level_") + (n < 10 ? "0" : "") + std::to_string(n);
    SCOPED_TRACE(name);
    ASSERT_GE(runUntil([&] { return playerController::canShoot && level() && level()->name() == name; }, 240), 0);
    const int livesBefore = manager->PlayerHealth();
    shootAtTheBall();
    if (runUntil([&] { return manager->goalHappened; }, 5 * 60) < 0) {
      missed.push_back(name);
      ASSERT_GE(runUntil([&] { return manager->PlayerHealth() < livesBefore; }, 60), 0);
      manager->goalHappened = false;
      manager->Level(n);  // on to the next level all the same
      ASSERT_GE(runUntil([&] { return playerController::canShoot; }, 240), 0);
      manager->StopGame();
      runSeconds(0.5);
      manager->StartGame(n);
    }
  }
  EXPECT_TRUE(missed.empty()) << "missed: " << ::testing::PrintToString(missed);
}

TEST_F(Content, MirroredLevelsPlayTheSameWay) {
  MasterLevelManager::LevelPreset = preset("Standard");
  for (int n : {1, 11, 18}) {  // levels whose straight shot wins, and not by a hair
    for (auto [x, y] : {std::pair{0.25f, 0.75f}, std::pair{0.75f, 0.25f}, std::pair{0.25f, 0.25f}}) {
      SCOPED_TRACE(std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y));
      if (level()) {
        manager->StopGame();
        runSeconds(2);
      }
      draws.push({x, y});
      manager->StartGame(n - 1);
      ASSERT_GE(runUntil([] { return playerController::canShoot; }, 120), 0);
      ASSERT_EQ(level()->localScale().x, x > 0.5f ? 1.0f : -1.0f);
      shootAtTheBall();
      EXPECT_GE(runUntil([&] { return manager->goalHappened; }, 5 * 60), 0);
    }
  }
}

// What shows as a figure takes the press: on the scene's view of a 960 x 540
// window a press 20 px from the figure's centre lies inside its glow (but
// outside its collider) and takes the figure; a press just outside the glow
// does not.
TEST_F(Content, APressInsideAFiguresGlowTakesTheFigure) {
  engine::Screen::setSize(960, 540);
  camera->object().setLocalPosition({0, 0.7f, -10});
  camera->orthographicSize = 8.8f;
  MasterLevelManager::LevelPreset = preset("Standard");
  manager->StartGame(0);
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 240), 0);
  SceneObject* figure = level()->findChild("Figure_1");
  ASSERT_NE(figure, nullptr);
  auto* control = figure->getComponent<playerController>();
  const auto* glow = figure->findChild("Glow")->getComponent<engine::SpriteView>();
  ASSERT_TRUE(glow && glow->sprite.get());
  const float glowRadius = glow->sprite.get()->worldSize().x / 2;
  const float pixelsPerUnit = 540 / (2 * 8.8f);
  ASSERT_GT(glowRadius * pixelsPerUnit, 20.0f) << "20 px from the centre is inside the glow";
  ASSERT_LT(figure->getComponent<engine::CircleCollider2D>()->radius() * pixelsPerUnit, 20.0f)
      << "and outside the collider";
  EXPECT_NEAR(control->pressRadius, glowRadius, 0.01f) << "the press area is the glow";

  const Vec2 centre = camera->worldToScreen(figure->position());
  struct Case {
    float pixels;
    bool takes;
  };
  for (Case c : {Case{20, true}, Case{glowRadius * pixelsPerUnit + 3, false}}) {
    SCOPED_TRACE(c.pixels);
    world.input().moveMouse(centre + Vec2{c.pixels, 0});
    world.input().pressMouse(0);
    run(1);
    EXPECT_EQ(control->isPressed(), c.takes);
    world.input().releaseMouse(0);
    run(1);
  }
}

}  // namespace
}  // namespace football_test
