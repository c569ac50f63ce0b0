// The runner in the real app, driven in this process: menu waves, a run
// that speeds up and scores, fruit and boosts, pause, the crash and its
// end screen, playing again, changing vehicle and the rating prompt.
// Screens are drawn to pictures; set TAVI_SCREENSHOT_DIR to keep them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/e2e_in_process.h"
#include "app/e2e_support.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/platform.h"
#include "engine/text/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "runner/player_controller.h"
#include "runner/road_objects.h"
#include "runner/runner_random.h"
#include "runner/score.h"
#include "runner/screens.h"
#include "runner/spawn_traffic.h"
#include "runner/widgets.h"

namespace {

using engine::SceneObject;
using runner::PlayerController;
using runner::SpawnTraffic;

// Index 1 is the middle lane, where the vehicle drives until the player changes lane.
constexpr const char* kLanes[3] = {"/Traffic/Road_Lane_0", "/Traffic/Road_Lane_1", "/Traffic/Road_Lane_2"};

// Starts the app for a test and supplies the shared steps. The usual order is openRunner, play,
// then untouchable or emptyRoad, since those two act on the vehicle and the lanes of the loaded
// scene.
class RunnerScreens : public tavi::e2e::InProcessApp {
 protected:
  RunnerScreens() {
    // The store page must not open a real browser from a test.
    engine::platform::setLinkOpener("true");
    runner::seedRandom(15);  // the same waves whichever tests ran before
    start();
    // Cleared after the start, so a test that reads the log sees only what came later.
    engine::clearLoggedLines();
  }
  ~RunnerScreens() override {
    // The app goes first, so nothing it does while closing can reach the real link opener.
    app_.reset();
    engine::platform::setLinkOpener("xdg-open");
  }

  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }

  void openRunner() {
    world().loadScene("ZoroReruTavi");
    app_->runFrames(2);
  }
  // The play button, then the controls a second later.
  void play() {
    seconds(1.1);  // the vehicle has driven in
    click("/Canvas/Screens/Menu/PlayButton");
    seconds(1.5);
    // A failed ASSERT leaves this helper only; the calling test still runs on.
    ASSERT_TRUE(live().enableControls);
  }
  // Throws where a null pointer would crash the whole test program. Ask again after a vehicle
  // change or a reload, because both put another vehicle on the road.
  PlayerController& live() {
    PlayerController* p = PlayerController::live();
    if (!p) throw std::runtime_error("no live vehicle");
    return *p;
  }
  // Nothing on the road touches the vehicle.
  void untouchable() { live().getComponent<engine::BoxCollider2D>()->setEnabled(false); }
  // Traffic halted and cleared, so only what a test puts on the road moves.
  void emptyRoad() {
    // The routines stop before the lanes are cleared, so a wave under way cannot put a car back.
    if (SpawnTraffic* s = SpawnTraffic::live()) s->stopAllRoutines();
    for (const char* lane : kLanes)
      for (auto& child : at(lane).children()) child->setActive(false);
  }
  // Looks at each object's own switch: pooled objects stay children of their lane and are merely
  // inactive.
  std::vector<std::string> activeOn(const char* lane) {
    std::vector<std::string> out;
    for (auto& child : at(lane).children())
      if (child->activeSelf()) out.push_back(child->name());
    return out;
  }
  int vehiclesUnderTraffic() { return static_cast<int>(at("/Traffic").getComponentsInChildren<PlayerController>(true).size()); }

};

TEST_F(RunnerScreens, MenuWavesUseTheOuterLanesOnlyWithoutPickupsOrTraps) {
  openRunner();
  picture("runner-menu.png");
  std::vector<std::string> outer;
  // Looks after every one of 600 frames, ten seconds at 60 a second, so an object that is up only
  // briefly is still seen.
  for (int frame = 0; frame < 60 * 10; ++frame) {
    app_->runFrames(1);
    EXPECT_TRUE(activeOn(kLanes[1]).empty()) << "the vehicle's lane stays free in the menu";
    for (int lane : {0, 2})
      for (const std::string& name : activeOn(kLanes[lane])) {
        // rfind with position 0 tests for a prefix; pool members such as "Fruit" and "Boost" fail
        // it.
        EXPECT_EQ(name.rfind("Traffic_", 0), 0u) << name << " in a menu wave";
        outer.push_back(name);
      }
  }
  // Without this the loop would also pass on a road that stayed empty.
  EXPECT_FALSE(outer.empty()) << "menu waves bring traffic";
  EXPECT_EQ(runner::Score::GetScore(), 0);
  EXPECT_EQ(SpawnTraffic::increaseSpeed, 0);
  EXPECT_TRUE(shown("/Canvas/Screens/Menu"));
}

// Derives the number of waves from the speed gained and then holds the score to that number, so
// the test does not depend on how many waves the seed brings in 20 seconds.
TEST_F(RunnerScreens, EachFullWaveSpeedsTheRoadUpAndScoresAPoint) {
  openRunner();
  play();
  untouchable();
  seconds(20);
  picture("runner-traffic.png");
  const float base = live().speed;
  ASSERT_GT(SpawnTraffic::increaseSpeed, 0.15f) << "several waves in 20 s";
  // Each wave adds 0.1, so a gain of 0.5 means 5 waves; lround removes the float error of the
  // repeated additions.
  const int waves = static_cast<int>(std::lround(SpawnTraffic::increaseSpeed / 0.1f));
  EXPECT_NEAR(SpawnTraffic::increaseSpeed, 0.1f * waves, 1e-4);
  // A boost alters staticSpeed for as long as it lasts, so the sum holds only outside one.
  if (!PlayerController::boost) {
    EXPECT_NEAR(PlayerController::staticSpeed, base + 0.1f * waves, 1e-4);
  }
  EXPECT_EQ(runner::Score::GetScore(), waves) << "one point per two passes";
  EXPECT_EQ(text("/Canvas/Screens/Game/Score"), std::to_string(waves));
}

TEST_F(RunnerScreens, AFruitAddsItsPointsOnceAndABoostLastsAboutFourSeconds) {
  openRunner();
  play();
  emptyRoad();
  // Activated in the vehicle's own lane, the pickup is met without any steering.
  at(std::string(kLanes[1]) + "/Fruit").setActive(true);
  seconds(1.2);
  EXPECT_EQ(runner::Score::GetScore(), 5);
  EXPECT_FALSE(at(std::string(kLanes[1]) + "/Fruit").activeSelf()) << "back in its pool";

  at(std::string(kLanes[1]) + "/Boost").setActive(true);
  double started = -1, ended = -1;
  bool pictured = false;
  // Stops when the boost ends or after seven seconds. A boost that never ends leaves ended at -1,
  // which fails the duration check.
  for (int frame = 0; frame < 60 * 7 && ended < 0; ++frame) {
    app_->runFrames(1);
    // Both times are taken on the first frame that shows the change, so each is at most a frame
    // late, well inside the 0.15 s allowed.
    if (PlayerController::boost && started < 0) started = world().time();
    if (started >= 0 && !pictured && world().time() - started >= 0.5) {
      picture("runner-boost.png");  // the exhaust and the gusts under way
      pictured = true;
    }
    if (!PlayerController::boost && started >= 0) ended = world().time();
  }
  ASSERT_GE(started, 0) << "the boost pickup was taken";
  EXPECT_NEAR(ended - started, 4.1, 0.15);
  // After the boost the road is back at the vehicle's own speed plus what the waves have added.
  EXPECT_FLOAT_EQ(PlayerController::staticSpeed, live().speed + SpawnTraffic::increaseSpeed);
}

TEST_F(RunnerScreens, ACrashShowsTheEndScreenTwoSecondsLaterWithTheScoreAndTheRecord) {
  // The record is above the 7 scored below, so it must come through the crash unchanged.
  app_->store().setInt("Highscore", 12);
  openRunner();
  play();
  emptyRoad();
  runner::Score::score = 0;  // whatever a wave scored before the road was emptied
  runner::Score::Increase(7);
  PlayerController::Crash();
  PlayerController::Crash();  // a second contact in the same run
  EXPECT_EQ(PlayerController::staticSpeed, 0);
  // 1.9 s and then 0.2 s more look at the screen on either side of the two-second delay.
  seconds(1.9);
  EXPECT_FALSE(shown("/Canvas/Screens/End"));
  seconds(0.2);
  ASSERT_TRUE(shown("/Canvas/Screens/End"));
  picture("runner-end.png");
  EXPECT_EQ(text("/Canvas/Screens/End/Panel/Score"), "7");
  EXPECT_EQ(text("/Canvas/Screens/End/Panel/Best"), "Best: 12");
  EXPECT_EQ(app_->store().getInt("Highscore"), 12);
}

// Pauses between the crash and its end screen, where resuming could restart the road or lose the
// pending screen.
TEST_F(RunnerScreens, PausingAfterACrashNeitherCancelsTheEndScreenNorLetsTheWreckDriveOn) {
  openRunner();
  play();
  emptyRoad();
  PlayerController::Crash();
  seconds(0.5);
  click("/Canvas/Screens/Game/PauseButton");
  seconds(0.3);
  runner::Pause::instance->ResumeGame();
  // Resuming normally restores the speed; after a crash it must stay at zero.
  EXPECT_EQ(PlayerController::staticSpeed, 0);
  EXPECT_TRUE(PlayerController::stopPlayer);
  // 0.5, 0.3 and 1.5 make 2.3 s since the crash, past the delay even with the pause in between.
  seconds(1.5);
  EXPECT_TRUE(shown("/Canvas/Screens/End"));
}

TEST_F(RunnerScreens, APauseInTheFirstSecondIsNotUndoneByTheDelayedControls) {
  openRunner();
  seconds(1.1);
  click("/Canvas/Screens/Menu/PlayButton");
  // Play hands over the controls a second after the press, so this pause falls before that moment
  // and the wait below runs past it.
  seconds(0.5);
  runner::Pause::instance->PauseGame();
  seconds(1.5);
  EXPECT_TRUE(PlayerController::stopPlayer);
  EXPECT_EQ(PlayerController::staticSpeed, 0);
  runner::Pause::instance->ResumeGame();
  // Resuming sets the speed from the vehicle and the waves, although the pause began before the
  // controls were on.
  EXPECT_FLOAT_EQ(PlayerController::staticSpeed, live().speed + SpawnTraffic::increaseSpeed);
  runner::Pause::instance->ResumeGame();  // not paused: nothing happens
  EXPECT_FALSE(PlayerController::stopPlayer);
}

TEST_F(RunnerScreens, PauseFreezesTheRoad) {
  openRunner();
  play();
  untouchable();
  seconds(2);
  click("/Canvas/Screens/Game/PauseButton");
  seconds(0.5);
  // The raw pointers stay good because no scene is loaded before they are compared.
  std::vector<std::pair<SceneObject*, engine::Vec3>> before;
  world().forEachObject([&](SceneObject& o) {
    // Only active objects are kept: one resting in its pool would stand still without a pause too.
    if (o.activeInHierarchy() && (o.getComponent<runner::Traffic>() || o.getComponent<runner::Line>())) before.push_back({&o, o.localPosition()});
  });
  // An empty list would make the comparison below pass without checking anything.
  ASSERT_FALSE(before.empty());
  seconds(1);
  for (auto& [o, p] : before) EXPECT_EQ(o->localPosition(), p) << o->path();
  EXPECT_TRUE(shown("/Canvas/Screens/Game/Pause"));
  click("/Canvas/Screens/Game/Pause/Window/ResumeButton");
  seconds(0.2);
  EXPECT_GT(PlayerController::staticSpeed, 0);
}

// Follows two runs in one app, because static state outlives a scene reload and could carry the
// first crash into the second run.
TEST_F(RunnerScreens, PlayingAgainReloadsTheSceneSkipsTheMenuAndWorksLikeTheFirstLoad) {
  openRunner();
  play();
  emptyRoad();
  PlayerController::Crash();
  seconds(2.1);
  click("/Canvas/Screens/End/Panel/RestartButton");
  seconds(0.6);  // the curtain closes, the scene reloads
  // Both marks are static. Left set, they would still be there for the next load.
  EXPECT_FALSE(runner::MainMenu::restart) << "the restart mark is cleared once read";
  EXPECT_FALSE(runner::StartMenu::restarted);
  EXPECT_FALSE(shown("/Canvas/Screens/Menu"));
  seconds(1.7);
  EXPECT_FALSE(shown("/Canvas/Screens/Menu")) << "the menu is never shown";
  EXPECT_TRUE(shown("/Canvas/Screens/Game"));
  // Nobody pressed play this time; the controls come on by themselves within 2.3 s of the restart.
  ASSERT_TRUE(live().enableControls);
  // The wreck of the first run must not count against the new vehicle.
  EXPECT_FALSE(PlayerController::wrecked());
  untouchable();
  seconds(8);
  EXPECT_GT(runner::Score::GetScore(), 0) << "the new run's waves count";
  PlayerController::Crash();
  seconds(2.1);
  EXPECT_TRUE(shown("/Canvas/Screens/End")) << "the reloaded scene's end screen";
  click("/Canvas/Screens/End/Panel/MenuButton");
  seconds(1);
  EXPECT_TRUE(shown("/Canvas/Screens/Menu")) << "back to the menu";
  // Searches all that was logged since the start, since something still holding an object of the
  // first scene may show up only here.
  for (const auto& line : engine::loggedLines()) EXPECT_EQ(line.find("destroyed"), std::string::npos) << line;
}

TEST_F(RunnerScreens, AVehicleChangeIsStoredRefusedDuringTheDriveInAndLeavesNoOrphan) {
  openRunner();
  // The reference belongs to this scene and is not used after the reload below.
  auto& menu = *at("/Runner").getComponent<runner::MainMenu>();
  menu.ChangeCar(2);
  // The default of -1 tells "nothing stored" from a stored 0, which is the first vehicle.
  EXPECT_EQ(app_->store().getInt("SelectedVehicle", -1), -1) << "refused while the vehicle drives in";
  seconds(1.1);
  menu.ChangeCar(2);
  // The first call is accepted and starts a new drive-in, which is what refuses this one.
  menu.ChangeCar(3);  // in the same frame: refused, the new vehicle drives in
  EXPECT_EQ(app_->store().getInt("SelectedVehicle"), 2);
  seconds(1.2);
  EXPECT_EQ(vehiclesUnderTraffic(), 1) << "the old vehicle drove out and nothing else is left";
  EXPECT_FLOAT_EQ(live().speed, 12);
  const SpawnTraffic& spawner = *SpawnTraffic::live();
  // A change in the menu leaves the range at 0.6 to 1.4, while loading the scene with the same
  // vehicle gives 0.4 to 1.0 below. The range therefore depends on how the vehicle came in.
  EXPECT_FLOAT_EQ(spawner.randomMin, 0.6f);
  EXPECT_FLOAT_EQ(spawner.randomMax, 1.4f);
  world().reloadScene();
  app_->runFrames(2);
  EXPECT_FLOAT_EQ(live().speed, 12) << "the reloaded menu shows vehicle 2";
  EXPECT_FLOAT_EQ(SpawnTraffic::live()->randomMin, 0.4f);
  EXPECT_FLOAT_EQ(SpawnTraffic::live()->randomMax, 1.0f);
}

TEST_F(RunnerScreens, AStoredVehicleOutsideTheFourSelectsTheFirst) {
  // One value above and one below the valid 0 to 3. Each pass loads the scene again, so the stored
  // number is read afresh.
  for (int stored : {7, -1}) {
    SCOPED_TRACE(stored);
    app_->store().setInt("SelectedVehicle", stored);
    openRunner();
    EXPECT_FLOAT_EQ(live().speed, 10);
    EXPECT_EQ(at("/Runner").getComponent<runner::MainMenu>()->selectedVehicle, 0);
  }
}

// Covers the path with enough stars: rating, reward, wallet, and then a second opening that no
// longer asks.
TEST_F(RunnerScreens, TheRatingPromptRatesOnceThenLeadsToTheExitWindow) {
  openRunner();
  auto& exit = *at("/Runner").getComponent<runner::ExitMenu>();
  exit.OpenMenu();
  seconds(0.5);
  EXPECT_TRUE(shown("/Canvas/RateMenu"));
  EXPECT_EQ(text("/Canvas/RateMenu/Window/Badge/Coin/Amount"), "100");
  click("/Canvas/RateMenu/Window/Stars/Star_2");
  EXPECT_EQ(runner::ExitMenu::stars, 2);
  // A later press replaces the earlier choice. Three stars earn the reward, while the next test
  // shows that two do not.
  click("/Canvas/RateMenu/Window/Stars/Star_3");
  click("/Canvas/RateMenu/Window/RateButton");
  seconds(0.5);
  EXPECT_EQ(app_->store().getInt("RateGame"), 1);
  EXPECT_FALSE(shown("/Canvas/RateMenu"));
  ASSERT_TRUE(shown("/Canvas/RewardMenu"));
  EXPECT_EQ(text("/Canvas/RewardMenu/Window/Background/Reward"), "You got: 100");
  click("/Canvas/RewardMenu/Window/Background/CollectButton");
  seconds(0.6);
  // The wallet is read after the collect button, and holds the 100 that both windows announced.
  EXPECT_EQ(app_->store().getInt("Wallet"), 100);
  // RateGame is now 1, so the same call leads straight to the exit window.
  exit.OpenMenu();
  seconds(0.5);
  EXPECT_TRUE(shown("/Canvas/ExitMenu"));
  EXPECT_FALSE(shown("/Canvas/RateMenu"));
}

TEST_F(RunnerScreens, TooFewStarsLeadToTheExitWindowAndStillAnswerThePrompt) {
  openRunner();
  auto& exit = *at("/Runner").getComponent<runner::ExitMenu>();
  exit.OpenMenu();
  seconds(0.5);
  click("/Canvas/RateMenu/Window/Stars/Star_2");
  click("/Canvas/RateMenu/Window/RateButton");
  seconds(0.5);
  EXPECT_TRUE(shown("/Canvas/ExitMenu"));
  // The reward window counts as closed by its zero scale, not by its active flag.
  EXPECT_EQ(at("/Canvas/RewardMenu").localScale().x, 0) << "no reward window opens";
  // The answer is stored even without a reward, so the prompt counts as answered.
  EXPECT_EQ(app_->store().getInt("RateGame"), 1);
  EXPECT_EQ(app_->store().getInt("Wallet"), 0);
}

}  // namespace

namespace {

TEST_F(RunnerScreens, TheTutorialsLeadStepByStepBackToTheRunner) {
  world().loadScene("Tutorial");
  app_->runFrames(2);
  // Used only up to the second press of the next button, which replaces the scene it lives in.
  auto& tutorial = *at("/Canvas/Stage").getComponent<runner::Tutorial>();
  click("/Canvas/Stage/NextButton");
  EXPECT_EQ(tutorial.n, 1);
  EXPECT_EQ(at("/Canvas/Stage").getComponent<engine::Animation>()->currentClip(), "CircleGrow");
  click("/Canvas/Stage/NextButton");
  app_->runFrames(2);
  ASSERT_EQ(world().activeScene().name(), "Zoro Reru");

  click("/Canvas/Stage/Step1Button");
  // The new hint comes 1.5 s after the press: at 1.4 s the old text must still stand, and at 1.6 s
  // the next one.
  seconds(1.4);
  EXPECT_EQ(text("/Canvas/Stage/Hint"), "<b>Glisser le doigt vers le haut</b> pour changer de file") << "1.5 s later";
  seconds(0.2);
  EXPECT_EQ(text("/Canvas/Stage/Hint"), "<b>Glisser le doigt vers le bas</b> pour changer de file");
  click("/Canvas/Stage/Step2Button");
  seconds(1.6);
  EXPECT_EQ(text("/Canvas/Stage/Hint"), "<b>Taper</b> sur l'écran pour sauter un obstacle");
  click("/Canvas/Stage/Step3Button");
  seconds(1.6);
  EXPECT_EQ(world().activeScene().name(), "ZoroReruTavi");
}

}  // namespace

namespace {

// Fills all three lanes, asks for a wave, and checks that it waits for free cars while the game
// keeps running.
TEST_F(RunnerScreens, AFullLaneGetsItsCarOnALaterFrameInsteadOfSpinningOrSkipping) {
  openRunner();
  play();
  untouchable();
  emptyRoad();
  // Lists the cars of a lane whether active or not, and leaves out the pickups that share it.
  auto cars = [&](int lane) {
    std::vector<SceneObject*> out;
    for (auto& child : at(kLanes[lane]).children())
      if (child->name().rfind("Traffic_", 0) == 0) out.push_back(child.get());
    return out;
  };
  // With every car on the road, no lane has one left for the wave.
  for (int lane = 0; lane < 3; ++lane)
    for (SceneObject* car : cars(lane)) car->setActive(true);
  SpawnTraffic& spawner = *SpawnTraffic::live();
  // An empty range takes away the random wait, so only the lack of cars can hold the wave back.
  spawner.randomMin = spawner.randomMax = 0;
  PlayerController::staticSpeed = 0;  // nothing leaves the road by itself
  SpawnTraffic::Spawn(true);
  const auto frame = world().frameCount();
  // If the spawner looped until a car came free, this call would not return.
  seconds(0.5);
  EXPECT_GT(world().frameCount(), frame) << "the wave waits without holding the frame";
  // One car of each lane comes back to its pool: the waiting wave takes two of them.
  for (int lane = 0; lane < 3; ++lane) cars(lane).front()->setActive(false);
  seconds(0.2);
  int full = 0;
  for (int lane = 0; lane < 3; ++lane) {
    int active = 0;
    for (SceneObject* car : cars(lane)) active += car->activeSelf() ? 1 : 0;
    // A lane is full again only if its freed car was taken. Two vehicles for three free cars leave
    // exactly one lane short.
    full += active == static_cast<int>(cars(lane).size()) ? 1 : 0;
  }
  EXPECT_EQ(full, 2) << "the wave's two vehicles took the first free cars";
}

}  // namespace

namespace {

// The buttons lie over the road, so a press on them must not also count as a tap or a swipe for
// the vehicle.
TEST_F(RunnerScreens, PressingPauseAndResumeNeitherJumpsNorChangesLane) {
  openRunner();
  play();
  untouchable();
  click("/Canvas/Screens/Game/PauseButton");
  seconds(0.5);
  click("/Canvas/Screens/Game/Pause/Window/ResumeButton");
  // Three frames give a press that leaked through time to show as a jump or a lane change.
  app_->runFrames(3);
  EXPECT_FALSE(PlayerController::isJumping);
  // Lane 1 is where the run began.
  EXPECT_EQ(PlayerController::roadLane, 1);
  EXPECT_FALSE(PlayerController::stopPlayer);
  // A tap on the road still jumps, once the pause window has shrunk away.
  seconds(0.3);
  app_->tap({960, 700});
  app_->runFrames(3);
  // Shows that taps do work here, so the missing jump above was not simply dead input.
  EXPECT_TRUE(PlayerController::isJumping);
}

}  // namespace
