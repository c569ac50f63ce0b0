// The vehicle: swipes and taps, the road speed it holds, boosts and the crash.

#include <cmath>
#include <memory>

#include "engine/anim/animation_clip.h"
#include "runner/runner_test_support.h"

namespace runner::test {
namespace {

using engine::Vec2;

// A "Jump" clip whose events the vehicle answers, so a jump can be seen.
engine::AssetRef<engine::AnimationClip> jumpClip() {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "Jump";
  clip->length = 0.6f;
  // StartJump fires at 0 and EndJump at the clip's length, so isJumping is true for the 0.6
  // seconds of the jump.
  clip->events = {{0, "StartJump", nullptr}, {0.6f, "EndJump", nullptr}};
  engine::AssetRef<engine::AnimationClip> ref;
  ref.asset = clip;
  ref.path = "Jump";
  return ref;
}

class VehicleTest : public RunnerTest {
 protected:
  // Builds the vehicle under "Traffic", since a copy under another parent switches itself off. The
  // animation is added before the frame that runs onStart, which looks it up.
  PlayerController& vehicleThatJumps() {
    engine::SceneObject& traffic = engine::SceneObject::create("Traffic");
    engine::SceneObject& car = engine::SceneObject::create("Car", &traffic);
    auto* a = car.addComponent<engine::Animation>();
    a->playAutomatically = false;
    a->clips = {jumpClip()};
    auto* p = car.addComponent<PlayerController>();
    frames();
    // Comes after a frame because it acts on the live vehicle, which onStart sets.
    PlayerController::EnableControls();
    return *p;
  }
};

TEST_F(VehicleTest, AReleaseIsATapOrASwipeByItsTravel) {
  struct Case {
    const char* name;
    Vec2 travel;  // right and up are positive
    bool jumps;
    int lane;     // from lane 1
  } cases[] = {
      {"a straight swipe up only changes lane", {5, 300}, false, 0},
      {"equal travel is judged on the horizontal axis", {40, 40}, false, 0},
      {"to the left and up is a swipe to the left", {-40, 40}, false, 2},
      {"exactly the threshold is neither", {10, 10}, false, 1},
      {"9 and 11 pixels: a swipe, not a tap", {9, 11}, false, 0},
      {"a short touch is a tap", {3, -4}, true, 1},
      {"a swipe down", {0, -300}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerController& p = vehicleThatJumps();
    // The cases at 9, 10 and 11 pixels count on this threshold.
    ASSERT_EQ(p.dragDistance, 10) << "1080 pixels high";
    p.release({500, 500}, Vec2{500, 500} + c.travel);
    // Lets the clip's StartJump event run; the lane has already changed inside release.
    frames();
    EXPECT_EQ(PlayerController::isJumping, c.jumps);
    EXPECT_EQ(PlayerController::roadLane, c.lane);
    // The next case needs a new vehicle, whose onStart puts lane and jump state back.
    engine::destroy(p.object().root());
    frames();
  }
}

TEST_F(VehicleTest, ALaneChangeMovesThereInAFewFramesAndNotPastTheEdgeLanes) {
  PlayerController& p = drivingVehicle();
  p.release({0, 0}, {0, 200});
  EXPECT_EQ(PlayerController::roadLane, 0) << "the lane changes at once";
  // Gives the slide time to pass journey 1, where the clamp puts the vehicle exactly on the lane.
  frames(3);
  EXPECT_FLOAT_EQ(p.object().localPosition().x, kLanePositions[0].x);
  EXPECT_FLOAT_EQ(p.object().localPosition().y, kLanePositions[0].y);
  EXPECT_EQ(p.object().siblingIndex(), 1) << "drawn after lane 0's container";
  p.release({0, 0}, {0, 200});
  EXPECT_EQ(PlayerController::roadLane, 0) << "no lane above lane 0";
  // Two swipes down go from lane 0 to 2; the third must change nothing. The frames between let
  // each slide end.
  for (int i = 0; i < 3; ++i) {
    p.release({0, 0}, {0, -200});
    frames(3);
  }
  EXPECT_EQ(PlayerController::roadLane, 2) << "no lane below lane 2";
}

TEST_F(VehicleTest, ATapWhileJumpingDoesNotRestartTheJump) {
  PlayerController& p = vehicleThatJumps();
  p.release({0, 0}, {1, 1});
  seconds(0.3);
  auto* a = p.getComponent<engine::Animation>();
  const double halfway = a->time();
  // A restarted clip would show a time near 0 in the next check, well below the one stored about
  // halfway through the 0.6 seconds.
  p.release({0, 0}, {1, 1});
  frames();
  EXPECT_GT(a->time(), halfway);
}

TEST_F(VehicleTest, ArrowKeysAndSpaceActAsSwipesAndTaps) {
  PlayerController& p = vehicleThatJumps();
  world.input().pressKey("Right");
  frames();
  world.input().releaseKey("Right");
  EXPECT_EQ(PlayerController::roadLane, 0);
  // Keys are read only once the slide has ended, so the next key must wait for it.
  frames(3);
  world.input().pressKey("Left");
  frames();
  world.input().releaseKey("Left");
  EXPECT_EQ(PlayerController::roadLane, 1);
  frames(3);
  world.input().pressKey("Space");
  frames(2);
  EXPECT_TRUE(PlayerController::isJumping);
  (void)p;
}

TEST_F(VehicleTest, StopAndResetGiveTheBaseSpeedPlusWhatTheWavesAdded) {
  drivingVehicle(10);
  EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10);
  // ResetSpeed adds this to the vehicle's own speed: 10 + 0.2 = 10.2.
  SpawnTraffic::increaseSpeed = 0.2f;
  PlayerController::StopSpeed();
  EXPECT_TRUE(PlayerController::stopPlayer);
  EXPECT_EQ(PlayerController::staticSpeed, 0);
  PlayerController::live()->ResetSpeed();
  EXPECT_FLOAT_EQ(PlayerController::staticSpeed, 10.2f);
  EXPECT_FALSE(PlayerController::stopPlayer);
}

TEST_F(VehicleTest, OverlappingBoostsComeBackOnceToTheNormalSpeed) {
  drivingVehicle(10);
  PlayerController::BoostSpeed(10);
  seconds(1);
  PlayerController::BoostSpeed(10);
  // By 1.5 seconds both ramps up have ended, each adding 10 * 0.01 ten times: 10 + 1 + 1 = 12.
  seconds(0.5);
  EXPECT_NEAR(PlayerController::staticSpeed, 12, 1e-4) << "two boosts add up";
  seconds(2);
  EXPECT_TRUE(PlayerController::boost);
  // A boost lasts a little over 4 seconds: about 0.1 up, 3 held, 0.5 down and 0.5 more. This
  // brings the clock to 4.7 seconds, and the second boost began at 1.
  seconds(1.2);  // the first has ended, the second still runs
  EXPECT_TRUE(PlayerController::boost) << "the first boost's end leaves the second one's effects";
  EXPECT_GE(PlayerController::staticSpeed, 10);
  seconds(2);
  EXPECT_FALSE(PlayerController::boost);
  EXPECT_EQ(PlayerController::staticSpeed, 10) << "exactly the normal speed again";
  EXPECT_EQ(PlayerController::boostsUnderWay(), 0);
}

TEST_F(VehicleTest, ACrashOrAPauseStopsTheBoost) {
  struct Case {
    const char* name;
    void (*stop)();
  } cases[] = {{"crash", &PlayerController::Crash}, {"pause", &PlayerController::StopSpeed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerController& p = drivingVehicle(10);
    PlayerController::BoostSpeed(10);
    seconds(0.5);
    c.stop();
    EXPECT_FALSE(PlayerController::boost);
    // Longer than the whole boost, so a ramp that survived the stop would have lifted the speed
    // from 0 to the normal 10 by now.
    seconds(5);
    EXPECT_EQ(PlayerController::staticSpeed, 0) << "the boost's ramp down never runs";
    engine::destroy(p.object().root());
    frames();
  }
}

TEST_F(VehicleTest, AStoppedVehicleIgnoresInput) {
  PlayerController& p = drivingVehicle();
  PlayerController::StopSpeed();
  world.input().pressKey("Right");
  frames();
  EXPECT_EQ(PlayerController::roadLane, 1);
  (void)p;
}

TEST_F(VehicleTest, ACopyOutsideTrafficSwitchesItselfOff) {
  engine::SceneObject& stage = engine::SceneObject::create("Stage");
  engine::SceneObject& car = engine::SceneObject::create("Car", &stage);
  auto* a = car.addComponent<engine::Animation>();
  auto* p = car.addComponent<PlayerController>();
  // onCreate has turned the copy off, so this frame does not run its onStart and it does not
  // become the live vehicle.
  frames();
  EXPECT_FALSE(p->enabled());
  EXPECT_FALSE(a->enabled());
  EXPECT_NE(PlayerController::live(), p);
}

}  // namespace
}  // namespace runner::test
