#pragma once
// Shared by the runner's tests: a world with a progress store in a fresh
// folder, the runner's types, a landscape screen of 1920 x 1080 (so the
// swipe threshold is 10 pixels), frames of 1/50 s (one physics step each),
// and a vehicle standing under "Traffic" as the menu creates it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/store/progress_store.h"
#include "runner/player_controller.h"
#include "runner/runner_random.h"
#include "runner/runner_types.h"
#include "runner/score.h"
#include "runner/screens.h"
#include "runner/spawn_traffic.h"

namespace runner::test {

class RunnerTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;

  RunnerTest() {
    engine::Screen::setSize(1920, 1080);
    engine::registerAnimationTypes();
    registerRunnerTypes();
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    engine::ProgressStore::setCurrent(store.get());
    resetRunState();
  }
  ~RunnerTest() override {
    setRandomSource({}, {});
    engine::ProgressStore::setCurrent(nullptr);
    engine::setLogEcho(true);
  }

  // What a previous test (or run) may have left in the static state.
  static void resetRunState() {
    SpawnTraffic::increaseSpeed = 0;
    SpawnTraffic::passed = 0;
    SpawnTraffic::fullSpawning = false;
    Pause::pauseGame = false;
    Highscore::highscore = Highscore::kNotLoaded;
    Wallet::unload();
    Score::score = 0;
    MainMenu::restart = false;
    StartMenu::restarted = false;
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  // A vehicle of base speed `speed` under a "Traffic" object, started and driving.
  PlayerController& drivingVehicle(float speed = 10) {
    engine::SceneObject& traffic = engine::SceneObject::create("Traffic");
    engine::SceneObject::create("Road_Lane_0", &traffic);
    engine::SceneObject& car = engine::SceneObject::create("Car", &traffic);
    car.setLocalPosition({18, 5, 0});
    auto* p = car.addComponent<PlayerController>();
    p->speed = speed;
    frames();
    PlayerController::EnableControls();
    return *p;
  }

  engine::test::TempDir dir;
  std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::open(dir.path());
  engine::World world;
};

}  // namespace runner::test
