// The match: lives, the shot window, goals, the win at the last level open,
// the loss at the last life, stops and restarts.

#include <string>

#include "football/football_test_support.h"

namespace football_test {
namespace {

using MatchFlow = PitchTest;

// A shot from the figure straight at the ball and on into the goal.
constexpr Vec3 kStraightShot{-2, 0, 0};

// The first match gets its health while no preset is current, hence one life, although its own
// build then sets the standard preset. The restart is the first to see that preset and its three
// lives.
TEST_F(MatchFlow, AFirstMatchWithoutAPresetHasOneLifeAndARestartUsesThePresets) {
  ASSERT_EQ(MasterLevelManager::LevelPreset, nullptr);
  startAndWaitForShot();
  EXPECT_EQ(manager->PlayerHealth(), 1);
  EXPECT_EQ(lives->shownLives().size(), 1u);
  EXPECT_EQ(MasterLevelManager::LevelPreset, standard) << "the first build made the standard preset current";
  EXPECT_EQ(plays("Sounds/tap"), 1);

  manager->RestartGame();
  // The new health is polled for, up to 60 frames, because a restart does not have to take effect
  // within the call. A negative result means the condition was never met.
  ASSERT_GE(runUntil([&] { return manager->PlayerHealth() == 3; }, 60), 0);
  EXPECT_EQ(lives->shownLives().size(), 3u);
}

TEST_F(MatchFlow, AGoalThroughTheTriggerStoresThePassAndBuildsTheNextLevel) {
  startAndWaitForShot();
  EXPECT_EQ(levelLabel->text, "1");
  shoot(kStraightShot);
  // An assertion, not an expectation: everything below depends on the goal having happened.
  ASSERT_GE(runUntil([&] { return manager->goalHappened; }, 120), 0) << "the ball never reached the goal";
  EXPECT_EQ(store().getString("FootballLevel_1"), "passed");
  // The 0-based index moves on in the moment of the goal, and the label shows it plus one,
  // although the next level is built later.
  EXPECT_EQ(manager->Level(), 1);
  EXPECT_EQ(levelLabel->text, "2");
  EXPECT_EQ(plays("Sounds/cheer"), 1);
  EXPECT_FALSE(playerController::canShoot);

  const Vec3 cameraHome = camera->object().localPosition();
  runSeconds(0.52);
  EXPECT_EQ(copiesNamed("GoalBanner"), 1u) << "the banner shows 500 ms after the goal";
  run(3);
  EXPECT_NE(camera->object().localPosition(), cameraHome) << "a draw above one half shakes the camera";
  runSeconds(1.0);
  ASSERT_GE(runUntil([&] { return playerController::canShoot; }, 60), 0);
  EXPECT_EQ(level()->name(), "Level_2");
  EXPECT_FALSE(manager->goalHappened);
  EXPECT_EQ(manager->PlayerHealth(), 1) << "a goal costs no life";
  // By now at least 0.52 + 0.05 + 1.0 + 4.0 = 5.57 s have passed since the goal, more than the 0.5
  // s delay plus the banner's 4.5 s.
  runSeconds(4.0);
  EXPECT_EQ(copiesNamed("GoalBanner"), 0u) << "the banner lives 4.5 s";
  EXPECT_EQ(camera->object().localPosition(), cameraHome);
  EXPECT_EQ(wins, 0);
}

// One shot may score once. The test repeats the goal in two ways, by moving the ball out and in
// again and by calling ManagePostGoal directly.
TEST_F(MatchFlow, ASecondEntryIntoTheGoalDuringTheSameShotChangesNothing) {
  startAndWaitForShot();
  shoot(kStraightShot);
  ASSERT_GE(runUntil([&] { return manager->goalHappened; }, 120), 0);
  // The ball leaves the area and comes back in.
  ballBody().setVelocity({0, 0});
  ballBody().setPosition({2, 0});
  run(2);
  ballBody().setPosition({6, 0});
  run(2);
  manager->ManagePostGoal();
  EXPECT_EQ(manager->Level(), 1);
  // A second count would have stored level 2 as passed too, since the index already points at it.
  EXPECT_FALSE(store().hasKey("FootballLevel_2"));
  EXPECT_EQ(plays("Sounds/cheer"), 1);
}

TEST_F(MatchFlow, AGoalOnTheLastLevelOpenWinsAndGoesBackToTheFirst) {
  // Ten templates, but 9 cards open only the first 8 levels.
  store().setInt("CardOpen", 9);
  // The argument is the 0-based index, so 7 is level 8, the last of the first star tier.
  startAndWaitForShot(7);
  EXPECT_EQ(levelLabel->text, "8");
  shoot(kStraightShot);
  ASSERT_GE(runUntil([&] { return manager->goalHappened; }, 120), 0);
  EXPECT_EQ(store().getString("FootballLevel_8"), "passed");
  EXPECT_EQ(manager->Level(), 8);
  EXPECT_EQ(plays("Sounds/cheer"), 1);
  // 1.45 s and then 0.1 s more place the win between 1.45 s and 1.55 s after the goal. Until then
  // the index stands at 8, one past the last level open.
  runSeconds(1.45);
  EXPECT_EQ(wins, 0);
  runSeconds(0.1);
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(manager->Level(), 0);
  EXPECT_EQ(levelLabel->text, "1");
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(level()->name(), "Level_8") << "the last level stays on screen";
}

TEST_F(MatchFlow, AMissedWindowTakesALifeAndBuildsTheSameLevelAgain) {
  startAndWaitForShot();  // 1 life: no preset was current
  // The restart raises the lives to 3, so that the miss leaves some and the level is built again.
  restartAndWaitForShot();
  ASSERT_EQ(manager->PlayerHealth(), 3);
  // The rebuilt copy has the same name as the old one, so a handle to the first copy is what shows
  // that it was replaced.
  engine::Ref<SceneObject> first(level());
  shoot({0, 2, 0});  // away from the ball
  // Frames run at 60 per second, so this is 5 s, the length of the shot window.
  run(5 * 60);
  EXPECT_EQ(manager->PlayerHealth(), 2);
  EXPECT_EQ(copiesNamed("TryAgainBanner"), 1u);
  EXPECT_EQ(plays("Sounds/lifeDown"), 1);
  runSeconds(1.0);
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  EXPECT_FALSE(first.alive());
  EXPECT_EQ(level()->name(), "Level_1");
  EXPECT_EQ(manager->Level(), 0);
  EXPECT_FALSE(store().hasKey("FootballLevel_1"));
  EXPECT_EQ(losses, 0);
}

TEST_F(MatchFlow, TheMissIsCountedOnTheFrameTheSummedFrameTimesReachTheWindow) {
  startAndWaitForShot();
  manager->shootCheckWait = 5;
  // Set while a match is already running, this preset and its 2 lives take effect with the restart
  // below.
  MasterLevelManager::LevelPreset = makePreset(1, 2);
  restartAndWaitForShot();
  shoot({0, 2, 0});  // the window opens in the release frame: its time counts
  // The release frame counts as one, so 298 more make 299, and 299 / 60 = 4.983 s is still short
  // of the window.
  run(298);
  EXPECT_EQ(manager->PlayerHealth(), 2) << "299 frames are 4.983 s";
  run(1);
  EXPECT_EQ(manager->PlayerHealth(), 1) << "the 300th frame reaches 5 s";
}

TEST_F(MatchFlow, LosingTheLastLifeCallsOnLoseWithoutBannerOrShake) {
  startAndWaitForShot();  // 1 life
  run(90);  // the start shake is over
  // The scale is read at rest; taken during a shake it would be useless for the comparison below.
  const Vec3 rowScale = lives->object().localScale();
  shoot({0, 2, 0});
  run(5 * 60);
  EXPECT_EQ(manager->PlayerHealth(), 0);
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(copiesNamed("TryAgainBanner"), 0u);
  run(5);
  EXPECT_EQ(lives->object().localScale(), rowScale) << "a life lost down to 0 does not shake the row";
  EXPECT_EQ(lives->shownLives().front()->IsFully(), false);
  // Two more seconds are longer than the wait before a rebuild after an ordinary miss, so a
  // rebuild would show by now.
  run(120);
  EXPECT_FALSE(playerController::canShoot);
  EXPECT_EQ(level()->name(), "Level_1") << "the level stays on screen";
}

// The miss and the goal are booked independently: the late goal passes the level and moves the
// index on, but does not give back the life.
TEST_F(MatchFlow, AGoalAfterTheWindowCountedAMissStillCounts) {
  MasterLevelManager::LevelPreset = makePreset(3, 3);
  startAndWaitForShot();
  shoot({0, 2, 0});
  run(5 * 60);
  ASSERT_EQ(manager->PlayerHealth(), 2);
  // During the second after the try-again banner, the ball goes in.
  ballBody().setPosition({6, 0});
  run(3);
  EXPECT_EQ(store().getString("FootballLevel_1"), "passed");
  EXPECT_EQ(manager->Level(), 1);
  EXPECT_EQ(manager->PlayerHealth(), 2) << "the life stays lost";
}

// Both outcomes leave a delayed rebuild pending. Stopping has to cancel it, or a level would
// appear after the match has ended.
TEST_F(MatchFlow, AStopDuringAGoalsOrAMisssWaitPreventsTheRebuild) {
  for (bool goal : {true, false}) {
    SCOPED_TRACE(goal ? "goal" : "miss");
    MasterLevelManager::LevelPreset = makePreset(3, 3);
    startAndWaitForShot();
    if (goal) {
      shoot(kStraightShot);
      ASSERT_GE(runUntil([&] { return manager->goalHappened; }, 120), 0);
    } else {
      shoot({0, 2, 0});
      run(5 * 60);
      ASSERT_EQ(manager->PlayerHealth(), 2);
    }
    // Ten frames are about 0.17 s, so the stop falls well inside the wait.
    run(10);
    manager->StopGame();
    EXPECT_TRUE(manager->isDisabled());
    // Three seconds outlast both waits, so a rebuild that was still pending would have happened.
    runSeconds(3);
    EXPECT_EQ(level(), nullptr) << "the level was removed and nothing was built";
    EXPECT_FALSE(playerController::canShoot);
  }
}

TEST_F(MatchFlow, ARestartAfterTheLevelWasRemovedStartsNothing) {
  startAndWaitForShot();
  manager->StopGame();
  runSeconds(0.5);
  // The restart must come after the removal has finished, otherwise it would still find a level to
  // hide.
  ASSERT_EQ(level(), nullptr);
  // A match start plays the tap, so an unchanged count shows that none began; the tap of the first
  // start is already included here.
  const int taps = plays("Sounds/tap");
  manager->RestartGame();
  runSeconds(1);
  EXPECT_EQ(level(), nullptr);
  EXPECT_EQ(plays("Sounds/tap"), taps);
  EXPECT_TRUE(manager->isDisabled());
}

TEST_F(MatchFlow, AnExtraLifeAtFullLivesSoundsAndShakesButAddsNothing) {
  MasterLevelManager::LevelPreset = makePreset(1, 3);
  startAndWaitForShot();
  run(90);
  const Vec3 rowScale = lives->object().localScale();
  // With health already at its maximum of 3 the call still gives its feedback, and the count stays
  // at 3.
  manager->Eat1Up();
  EXPECT_EQ(manager->PlayerHealth(), 3);
  EXPECT_EQ(plays("Sounds/lifeUp"), 1);
  run(3);
  EXPECT_NE(lives->object().localScale(), rowScale) << "the row shakes";
  runSeconds(1.5);
  EXPECT_EQ(lives->object().localScale(), rowScale);

  // After a miss it gives the life back.
  shoot({0, 2, 0});
  run(5 * 60);
  ASSERT_EQ(manager->PlayerHealth(), 2);
  manager->Eat1Up();
  EXPECT_EQ(manager->PlayerHealth(), 3);
  // Lives empty from the back of the row, so the last icon is the one that the miss emptied and
  // the extra life fills again.
  EXPECT_EQ(lives->shownLives().back()->IsFully(), true);
}

// Times count from StartGame. Shooting is closed at 0.25 s and open at 0.35 s, and the whistle has
// sounded by 1.05 s, so at most 0.8 s lie between the two.
TEST_F(MatchFlow, TheLevelCallbackOpensShootingAndTheWhistleComesASecondLater) {
  manager->StartGame(0);
  EXPECT_FALSE(playerController::canShoot) << "building blocks shooting";
  EXPECT_TRUE(logged("level: 0"));
  runSeconds(0.25);
  EXPECT_FALSE(playerController::canShoot);
  runSeconds(0.1);
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_EQ(plays("Sounds/whistle"), 0);
  runSeconds(0.7);
  EXPECT_EQ(plays("Sounds/whistle"), 1);
  EXPECT_EQ(plays("Sounds/chant"), 1) << "the crowd starts with the match";
}

TEST_F(MatchFlow, EmptySoundListsAreSkippedAndTheGoalStillGoesOn) {
  manager->goalHappenedSfx.clear();
  manager->crowdChants.clear();
  // The first two draws, both 0.75, are above 0.5 and leave the two axes as authored.
  draws.push({0.75f, 0.75f, 0.95f});  // orientation, then a draw above 0.9 asks for a goal sound
  manager->goalSfx.clear();
  startAndWaitForShot();
  // The goal is reported directly, without a shot, so the test does not depend on the ball's path.
  manager->ManagePostGoal();
  runSeconds(1.6);
  // Shooting opening again shows that the sequence after the goal ran to its end despite the empty
  // lists.
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  EXPECT_EQ(manager->Level(), 1);
  EXPECT_TRUE(logged("goalHappenedSfx holds no clip"));
  EXPECT_TRUE(logged("crowdChants holds no clip"));
}

}  // namespace
}  // namespace football_test
