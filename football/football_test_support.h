/*
 * Lets a test play the football game frame by frame without a window, a sound device or real time.
 * FootballTest resets the state that outlives a test (statics, log, screen size, current store)
 * and owns the world; PitchTest fills that world with a pitch and wires the match manager to it. A
 * test then starts a match, steps frames until playerController::canShoot is true, moves the
 * pointer through world positions and reads the outcome from the manager, the store or the play
 * log. Time passes only in world.frame, so whatever a test waits for needs run, runSeconds or
 * runUntil.
 */
#pragma once
// Shared by the football tests: a world on a virtual clock with physics
// installed, a progress store in a fresh folder made current, fixed random
// draws, and code-built pieces of a pitch (a level template with figures,
// a ball and a goal, a preset, a match manager with its lives row).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/test_files.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "football/shot_search.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_view.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/text/text_types.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "football/ball_manager.h"
#include "football/football_level.h"
#include "football/football_random.h"
#include "football/football_types.h"
#include "football/global_game_manager.h"
#include "football/level_preset.h"
#include "football/life_system.h"
#include "football/master_level_manager.h"
#include "football/pitch_objects.h"
#include "football/player_controller.h"

namespace football_test {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

// A fresh folder per test, removed afterwards.
class TempFolder : public engine::test::TempDir {
 public:
  TempFolder() : TempDir("tavi-football") {}
};

// Random draws taken from a list in order; once it is empty every draw is 0.75.
class FixedDraws {
 public:
  // The installed function holds this object's address, so the object must stay where it is until
  // its destructor removes the function.
  FixedDraws() {
    football::setRandomSource([this] {
      // The content tests expect an unmirrored x scale for a draw above 0.5, so with 0.75 a level
      // keeps its authored left and right, and positions such as kFigure hold on screen.
      if (values_.empty()) return 0.75f;
      float v = values_.front();
      values_.pop_front();
      return v;
    });
  }
  ~FixedDraws() { football::setRandomSource({}); }
  // Each draw uses up one value, whatever it is for, so values must be pushed in the order the
  // game asks for them: for a level's orientation x, then y.
  void push(std::initializer_list<float> values) { values_.insert(values_.end(), values); }
  size_t left() const { return values_.size(); }

 private:
  std::deque<float> values_;
};

// A detached template tree: the caller builds it, the tests copy it.
inline std::shared_ptr<SceneObject> detached(const std::string& name) { return SceneObject::createDetached(name); }

inline SceneObject& childOf(SceneObject& parent, const std::string& name, Vec3 position = {0, 0, 0},
                            const std::string& tag = "Untagged") {
  auto child = SceneObject::createDetached(name);
  child->setTag(tag);
  child->setLocalPosition(position);
  // The local pointer ends with this function, so the returned reference is good only as long as
  // the parent keeps the child.
  child->setParent(&parent, false);
  return *child;
}

class FootballTest : public ::testing::Test {
 protected:
  FootballTest() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    football::registerTypesForShotSearch();
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    // The screen size is shared by all worlds and a test may change it, so each test starts by
    // setting it again; pointer positions depend on it.
    engine::Screen::setSize(1920, 1080);
    store_ = engine::ProgressStore::open(folder_.path());
    engine::ProgressStore::setCurrent(store_.get());
    resetStatics();
    engine::PhysicsWorld::install(world);
  }
  ~FootballTest() override {
    resetStatics();
    engine::setLogEcho(true);
  }

  // Called before and after each test. canShoot must start false, or a wait for the next level
  // would end at once on the value left by the previous test.
  static void resetStatics() {
    MasterLevelManager::LevelPreset = nullptr;
    playerController::canShoot = false;
    playerController::showPlayerGlow = true;
    CameraShake::instance.reset();
  }

  engine::ProgressStore& store() { return *store_; }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  // Whole frames covering `seconds` of the virtual clock.
  void runSeconds(double seconds) { run(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }
  template <class F>
  int runUntil(F&& done, int maxFrames) {
    // The condition is checked before each frame and once more after the last, so the result is
    // the number of frames run: 0 if it already held, maxFrames if the last frame brought it
    // about, -1 if it never came. Callers therefore test for >= 0.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i;
      world.frame(kFrame);
    }
    return done() ? maxFrames : -1;
  }

  // Finds the text anywhere within a line; the constructor clears the log, so only this test's
  // lines count.
  static bool logged(const std::string& part) {
    for (auto& line : engine::loggedLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  // The order of the members matters, since they are destroyed from last to first: the world goes
  // while the fixed draws and the store are still in place, then the draws, then the current store
  // is unset before the store closes, and the folder goes last.
  TempFolder folder_;
  std::unique_ptr<engine::ProgressStore> store_;
  struct ClearStore {
    ~ClearStore() { engine::ProgressStore::setCurrent(nullptr); }
  } clearStore_;

 protected:
  FixedDraws draws;
  engine::World world;
};

}  // namespace football_test

namespace football_test {

// A sound made by code, named so the play log can tell it apart.
inline engine::AssetRef<engine::AudioClip> clip(const std::string& path, double seconds = 0.5) {
  // The clip has no audio data, only a length; its path is what the play log counts by.
  auto c = std::make_shared<engine::AudioClip>(nullptr, seconds);
  c->setResourcePath(path);
  return {c, path};
}

inline int plays(const std::string& path) { return engine::AudioSystem::playCount(path); }

// A whole pitch built by code: camera, pointer helpers, level builder,
// match manager with its lives row and banners, and a preset of level
// templates. Each level: the user's figure at (-4, 0), the ball at (-2.5, 0)
// and the goal area around (6, 0), all at depth -0.5; the figure and the
// ball are turned a quarter about x, as figures seen from above are.
class PitchTest : public FootballTest {
 protected:
  // Figure and ball lie 1.5 apart; with radii of 0.4 and 0.25 that leaves a gap of 0.85 between
  // their edges.
  static constexpr Vec3 kFigure{-4, 0, -0.5f};
  static constexpr Vec3 kBall{-2.5f, 0, -0.5f};
  static constexpr Vec3 kGoal{6, 0, -0.5f};

  PitchTest() {
    // The play log is shared by all tests, so without this plays() would include sounds from
    // earlier ones.
    engine::AudioSystem::resetPlayLog();
    SceneObject& eye = SceneObject::create("Camera");
    eye.setLocalPosition({0, 0, -10});
    camera = eye.addComponent<engine::Camera>();
    // Half the visible height: 10 units fill 1080 px, so one unit is 108 px and the figure stands
    // 162 px from the ball.
    camera->orthographicSize = 5;
    eye.addComponent<CameraShake>();

    SceneObject& begin = SceneObject::create("DragPoint");
    begin.setTag("mouseHelperBegin");
    begin.addComponent<mouseFollow>();
    SceneObject& end = SceneObject::create("MirrorPoint");
    end.setTag("mouseHelperEnd");
    arrow = &SceneObject::create("Arrow");
    arrow->setTag("helperArrow");
    arrowView = arrow->addComponent<engine::SpriteView>();
    circle = &SceneObject::create("Circle");
    circle->setTag("shootCircle");
    circleView = circle->addComponent<engine::SpriteView>();

    SceneObject& builderObject = SceneObject::create("Builder");
    builder = builderObject.addComponent<MasterLevelManager>();
    cones = &SceneObject::create("Cones", &builderObject);
    cones->setActive(false);
    goalLight = &SceneObject::create("GoalLight", &builderObject);
    goalLight->addComponent<engine::SpriteView>()->color = {1, 1, 1, 0};
    goalLight->addComponent<GoalLightFx>();
    builder->coneHolder = engine::Ref<SceneObject>(cones);
    builder->goalLightHelper = engine::Ref<SceneObject>(goalLight);
    standard = makePreset(10, 3);
    builder->standartPreset = {standard, "Football/Presets/Standard"};

    // The icon and the banners are templates outside the world; the fixture keeps them alive, and
    // copiesNamed counts the copies made from them.
    lifeIcon = detached("LifeIcon");
    lifeIcon->addComponent<engine::Image>();
    auto* icon = lifeIcon->addComponent<Life>();
    icon->image = engine::Ref<engine::Image>(lifeIcon->getComponent<engine::Image>());
    goalBanner = detached("GoalBanner");
    goalBanner->addComponent<engine::SpriteView>();
    tryAgainBanner = detached("TryAgainBanner");
    tryAgainBanner->addComponent<engine::SpriteView>();

    SceneObject& managerObject = SceneObject::create("Match");
    manager = managerObject.addComponent<GlobalGameManager>();
    SceneObject& livesObject = SceneObject::create("Lives");
    lives = livesObject.addComponent<LifeSystem>();
    lives->prefab = football::ObjectTemplate<Life>(lifeIcon, "Football/LifeIcon");
    manager->lifeSystem = engine::Ref<LifeSystem>(lives);
    SceneObject& label = SceneObject::create("LevelLabel");
    levelLabel = label.addComponent<engine::Label>();
    manager->uiGameLevel = engine::Ref<engine::Label>(levelLabel);
    source = managerObject.addComponent<engine::AudioSource>();
    source->playOnAwake = false;
    manager->_source = engine::Ref<engine::AudioSource>(source);
    manager->goalPlane = football::ObjectTemplate<>(goalBanner, "Football/GoalBanner");
    manager->tryAgainPlane = football::ObjectTemplate<>(tryAgainBanner, "Football/TryAgainBanner");
    manager->generalTap = clip("Sounds/tap");
    manager->startWistle = clip("Sounds/whistle");
    manager->healthPlus = clip("Sounds/lifeUp");
    manager->healthMinus = clip("Sounds/lifeDown");
    manager->goalSfx = {clip("Sounds/goalA"), clip("Sounds/goalB")};
    manager->goalHappenedSfx = {clip("Sounds/cheer")};
    manager->crowdChants = {clip("Sounds/chant")};
    // The counters have their starting values from the member initializers, which run before this
    // body.
    manager->OnWin.addListener([this] { ++wins; });
    manager->OnLose.addListener([this] { ++losses; });
    // One frame passes with all references set, so a test's body starts on a pitch that has
    // already been through its first update.
    run(1);
  }

  // A level: root, the user's figure, the ball and the goal area.
  std::shared_ptr<SceneObject> makeLevel(const std::string& name) {
    // Builds a tree outside the world. Its piece names are what piece() looks up, and its tags are
    // the ones the shipped levels carry.
    auto root = detached(name);
    root->addComponent<FootballLevel>();

    SceneObject& figure = childOf(*root, "Figure", kFigure, "Player");
    figure.setLocalEulerAngles({90, 0, 0});
    auto* figureBody = figure.addComponent<engine::Body2D>();
    figureBody->setMass(1);
    // Bullet bodies are checked along their whole path, so a hard shot can't jump over a thin
    // collider between two steps.
    figureBody->setBullet(true);
    figure.addComponent<engine::CircleCollider2D>()->setRadius(0.4f);
    figure.addComponent<engine::AudioSource>()->playOnAwake = false;
    auto* control = figure.addComponent<playerController>();
    SceneObject& glow = childOf(figure, "Glow");
    control->selectionCircle = engine::Ref<engine::WorldDrawable>(glow.addComponent<engine::SpriteView>());
    auto* sounds = figure.addComponent<playerColliderManager>();
    sounds->unitsBallHit = clip("Sounds/figureBall");
    sounds->unitsGeneralHit = clip("Sounds/figureFigure");
    sounds->unitsBorderHit = clip("Sounds/figureBorder");

    SceneObject& ball = childOf(*root, "Ball", kBall, "ball");
    ball.setLocalEulerAngles({90, 0, 0});
    ball.addComponent<engine::Body2D>()->setBullet(true);
    ball.addComponent<engine::CircleCollider2D>()->setRadius(0.25f);
    ball.addComponent<engine::AudioSource>()->playOnAwake = false;
    auto* behaviour = ball.addComponent<BallManager>();
    behaviour->shadow = engine::Ref<SceneObject>(&childOf(ball, "Shadow"));
    behaviour->ballHitPost = clip("Sounds/post");

    SceneObject& goal = childOf(*root, "Goal", kGoal, "opponentGoalTrigger");
    auto* area = goal.addComponent<engine::BoxCollider2D>();
    // One unit wide and four high around (6, 0): the ball scores between x 5.5 and 6.5, y -2 and
    // 2.
    area->setSize({1, 4});
    area->setTrigger(true);
    return root;
  }

  std::shared_ptr<FootballLevelPreset> makePreset(int levels, int lives) {
    auto preset = std::make_shared<FootballLevelPreset>();
    preset->maxHealth = lives;
    for (int i = 0; i < levels; ++i) {
      // Names count from 1 and indices from 0, so StartGame(1) shows Level_2. Unlike the shipped
      // levels, single digits get no leading zero.
      std::string name = "Level_" + std::to_string(i + 1);
      preset->LevelPrefabs.emplace_back(makeLevel(name), "Football/Levels/" + name);
    }
    return preset;
  }

  // ---- the level on screen
  SceneObject* level() const {
    // Null before a match starts and after its level has been removed.
    FootballLevel* l = builder->currentLevel();
    return l ? &l->object() : nullptr;
  }
  // Needs a level on screen that has a child of this name, as neither pointer is checked; the four
  // shortcuts below need the same.
  SceneObject& piece(const char* name) const { return *level()->findChild(name); }
  playerController& figure() const { return *piece("Figure").getComponent<playerController>(); }
  engine::Body2D& figureBody() const { return *piece("Figure").getComponent<engine::Body2D>(); }
  BallManager& ball() const { return *piece("Ball").getComponent<BallManager>(); }
  engine::Body2D& ballBody() const { return *piece("Ball").getComponent<engine::Body2D>(); }

  // Starts a match at `levelIndex` and waits until the level may be shot.
  void startAndWaitForShot(int levelIndex = 0) {
    // The limit is one second of virtual time. A failed ASSERT leaves only this helper, so the
    // calling test goes on.
    manager->StartGame(levelIndex);
    ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0) << "the level was never shown";
  }

  // Restarts the match and waits until its new level may be shot.
  void restartAndWaitForShot() {
    // Taken before the restart, because the old level may still be up with canShoot true; waiting
    // until it is gone keeps the test from shooting at the wrong one.
    engine::Ref<SceneObject> old(level());
    manager->RestartGame();
    ASSERT_GE(runUntil([&] { return !old.alive() && level() && playerController::canShoot; }, 120), 0)
        << "the level was never built again";
  }

  // ---- the pointer
  Vec2 screenAt(Vec3 world) const { return camera->worldToScreen(world); }
  // Move and press fall in the same frame, so the press is seen at the new position.
  void press(Vec3 at) {
    world.input().moveMouse(screenAt(at));
    world.input().pressMouse(0);
    run(1);
  }
  void moveTo(Vec3 at, int steps = 4) {
    // The pointer travels in equal steps with a frame for each, so the drag is seen on its way: 2
    // units are 216 px, or 54 px a frame with 4 steps.
    Vec2 from = world.input().mousePosition();
    Vec2 to = screenAt(at);
    for (int i = 1; i <= steps; ++i) {
      world.input().moveMouse(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      run(1);
    }
  }
  void release() {
    world.input().releaseMouse(0);
    run(1);
  }
  // Presses on the figure, drags `offset` away and lets go.
  void shoot(Vec3 offset) {
    // The shot goes opposite to the offset, as when drawing a bow: {-2, 0, 0} sends the figure
    // right, towards the ball. The whole gesture takes 6 frames.
    Vec3 at = piece("Figure").position();
    press(at);
    moveTo(at + offset);
    release();
  }

  size_t copiesNamed(const std::string& name) const {
    size_t n = 0;
    world.forEachObject([&](SceneObject& o) {
      // Destroyed objects can still be visited, so they are left out of the count.
      if (o.name() == name && !o.isDestroyed()) ++n;
    });
    return n;
  }

  engine::Camera* camera = nullptr;
  SceneObject* arrow = nullptr;
  SceneObject* circle = nullptr;
  engine::SpriteView* arrowView = nullptr;
  engine::SpriteView* circleView = nullptr;
  MasterLevelManager* builder = nullptr;
  SceneObject* cones = nullptr;
  SceneObject* goalLight = nullptr;
  std::shared_ptr<FootballLevelPreset> standard;
  std::shared_ptr<SceneObject> lifeIcon, goalBanner, tryAgainBanner;
  GlobalGameManager* manager = nullptr;
  LifeSystem* lives = nullptr;
  engine::Label* levelLabel = nullptr;
  engine::AudioSource* source = nullptr;
  int wins = 0;
  int losses = 0;
};

}  // namespace football_test
