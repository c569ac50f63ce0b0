// The ball's damping, spin, shadow and sounds; the opponents' sounds, the
// figures' collider correction, the extra-life pickup, the goal light and
// the camera shake.

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/contact.h"
#include "football/football_test_support.h"

namespace football_test {
namespace {

// Many tests call the contact handlers directly with a Contact made by touchBy, so that what is
// touched does not depend on a collision taking place.
class Ball : public PitchTest {
 protected:
  // A contact as the physics layer hands it over, from something tagged `tag`.
  engine::Contact touchBy(const std::string& tag, Vec2 point = {0, 0}) {
    // Each call creates a new object. The handlers tell what they touched by its tag, so the name
    // serves only to recognise it.
    SceneObject& other = SceneObject::create("Toucher-" + tag);
    other.setTag(tag);
    engine::Contact c;
    c.otherObject = &other;
    c.point = point;
    return c;
  }
  // Gives the ball a speed along x and lets one physics step see it.
  void roll(float speed) {
    ballBody().setVelocity({speed, 0});
    run(1);
  }
};

// Both drag changes in the physics step require a touched ball. Without a touch, neither a speed
// below 2.5 nor the goal flag may alter the starting values.
TEST_F(Ball, AnUntouchedBallKeepsItsLightDragWhenSlowOrAfterAGoal) {
  startAndWaitForShot();
  run(2);
  EXPECT_TRUE(ball().isUntouched);
  EXPECT_FLOAT_EQ(ballBody().drag(), 0.7f);
  EXPECT_FLOAT_EQ(ballBody().mass(), 0.5f);
  manager->goalHappened = true;
  run(5);
  EXPECT_FLOAT_EQ(ballBody().drag(), 0.7f);
  EXPECT_FLOAT_EQ(ballBody().mass(), 0.5f);
}

TEST_F(Ball, ATouchedBallBrakesOnceSlowAndAlmostStopsAfterAGoal) {
  startAndWaitForShot();
  // Clears isUntouched, without which the checks below would see 0.7 throughout.
  ball().onContactEnter(touchBy("Player"));
  roll(3);
  EXPECT_FLOAT_EQ(ballBody().drag(), 0.7f) << "3 units per second still rolls freely";
  // At drag 0.7 the ball keeps about 98.6 % of its speed per step, so falling from 3 to 2.5 takes
  // some 14 steps of 0.02 s, well inside the 120 frames allowed.
  ASSERT_GE(runUntil([&] { return ball().ballSpeed < 2.5f; }, 120), 0);
  run(1);
  EXPECT_FLOAT_EQ(ballBody().drag(), 2.0f);
  // 8 is far above the slow limit, yet no branch restores the rolling drag.
  roll(8);
  EXPECT_FLOAT_EQ(ballBody().drag(), 2.0f) << "nothing lowers the drag again";
  // Sets only the flag that the physics step reads, without running the rest of the goal handling.
  manager->goalHappened = true;
  run(2);
  EXPECT_FLOAT_EQ(ballBody().drag(), 10.0f);
  EXPECT_FLOAT_EQ(ballBody().mass(), 10.0f);
}

TEST_F(Ball, AFigureShotIntoTheBallTouchesItAndStartsTheSpin) {
  startAndWaitForShot();
  shoot({-1, 0, 0});
  // Here the touch comes from a real collision, so the test waits up to 60 frames for it.
  ASSERT_GE(runUntil([&] { return !ball().isUntouched; }, 60), 0);
  EXPECT_TRUE(ball().frFlag);
  EXPECT_TRUE(logged("shootCollisionPoint: ("));
  // The contact lies on the left side of the ball, where the figure arrives; the tolerance allows
  // for a hit that is not quite central.
  EXPECT_NEAR(ball().shootCollisionPoint().x, kBall.x - 0.25f, 0.2f);
  // The figure's collider is corrected 0.05 s after it hit the ball.
  auto* circle = piece("Figure").getComponent<engine::CircleCollider2D>();
  EXPECT_FLOAT_EQ(circle->radius(), 0.4f);
  runSeconds(0.07);
  EXPECT_FLOAT_EQ(circle->radius(), 0.5f);
  EXPECT_GE(plays("Sounds/figureBall"), 1);
}

TEST_F(Ball, TheSpinDecaysOverFiveSecondsAndIsNotRestartedWhileItRuns) {
  startAndWaitForShot();
  SceneObject& b = piece("Ball");
  // Taken before the contact, because the first turn is applied inside the onContactEnter call,
  // before the routine first waits.
  const engine::Quat before = b.localRotation();
  ball().onContactEnter(touchBy("Opponent"));
  EXPECT_TRUE(ball().frFlag);
  // The first turn happens at once: 12 x (1 - 0.2 x 1/60) degrees about the ball's own y axis.
  const engine::Quat turn = glm::inverse(before) * b.localRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(turn)), 12 * (1 - 0.2 / 60), 1e-2);
  // The sign is dropped, as a turn about -y by the opposite angle is the same rotation.
  EXPECT_NEAR(std::abs(glm::axis(turn).y), 1, 1e-4);
  // The ball's z axis stays at a right angle to the world's z axis when it turns within the
  // pitch's plane.
  EXPECT_NEAR(glm::dot(b.rotation() * Vec3{0, 0, 1}, Vec3{0, 0, 1}), 0, 1e-4) << "the spin stays in the pitch's plane";

  runSeconds(1);
  // If this contact restarted the spin, it would end about 6 s after the first contact and the
  // check at 5.05 s would fail.
  ball().onContactEnter(touchBy("Player"));  // during the spin: no restart
  runSeconds(3.8);
  // 4.8 s have passed, so t is about 0.96 and the routine is still running.
  EXPECT_TRUE(ball().frFlag);
  runSeconds(0.25);
  EXPECT_FALSE(ball().frFlag) << "the spin ended 5 s after the first contact";
  ball().onContactEnter(touchBy("Player"));
  EXPECT_TRUE(ball().frFlag) << "a contact after the spin starts a new one";
}

TEST_F(Ball, TheShadowTurnsDependOnTheVerticalMirroring) {
  struct Case {
    float drawY;
    Vec3 angle;
  };
  MasterLevelManager::LevelPreset = makePreset(1, 3);
  for (Case c : {Case{0.75f, {0, 0, 90}}, Case{0.25f, {0, 0, 0}}}) {
    SCOPED_TRACE(c.drawY);
    // The second value decides the vertical mirroring: 0.75 leaves the ball's z scale positive,
    // 0.25 does not.
    draws.push({0.75f, c.drawY});
    // The first case finds no level and starts the game; the second restarts the level that is
    // there, so that it is built with the new draws.
    if (level()) restartAndWaitForShot();
    else startAndWaitForShot();
    run(1);
    EXPECT_EQ(ball().ShadowAngle(), c.angle);
    const engine::Quat expected(glm::radians(c.angle));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(ball().shadow->rotation(), expected)), 1, 1e-5);
  }
}

TEST_F(Ball, TheBallStaysAtItsDepthAndSoundsOnThePosts) {
  startAndWaitForShot();
  SceneObject& b = piece("Ball");
  // Only the depth is wrong here. The late frame must correct z to -0.5 and leave x and y alone.
  b.setPosition({1, 1, 0.3f});
  run(1);
  EXPECT_EQ(b.position(), Vec3(1, 1, -0.5f));

  ball().onContactEnter(touchBy("gatePost"));
  // No frame passes between the two contacts, so the clip is still playing at the second one.
  ball().onContactEnter(touchBy("gatePost"));
  auto* own = b.getComponent<engine::AudioSource>();
  EXPECT_TRUE(own->isPlaying());
  EXPECT_EQ(plays("Sounds/post"), 1) << "a playing source is not restarted";
  ball().onContactEnter(touchBy("Border"));
  EXPECT_TRUE(ball().isUntouched) << "a border does not count as a touch";
}

// ---------------------------------------------------------------- opponents and figures

TEST_F(Ball, OpponentsAndFiguresSoundByWhatTheyTouch) {
  startAndWaitForShot();
  SceneObject& keeper = SceneObject::create("Keeper");
  keeper.setTag("Opponent");
  auto* keeperSource = keeper.addComponent<engine::AudioSource>();
  // Keeps the source silent until a contact plays something.
  keeperSource->playOnAwake = false;
  auto* keeperSounds = keeper.addComponent<OpponentUnitController>();
  keeperSounds->unitsBallHit = clip("Sounds/keeperBall");
  keeperSounds->unitsBorderHit = clip("Sounds/keeperBorder");
  keeperSounds->source = engine::Ref<engine::AudioSource>(keeperSource);
  auto* figureSounds = piece("Figure").getComponent<playerColliderManager>();
  auto* figureSource = piece("Figure").getComponent<engine::AudioSource>();

  struct Case {
    const char* tag;
    const char* keeperClip;  // nullptr: silent
    const char* figureClip;
  };
  for (Case c : {Case{"ball", "Sounds/keeperBall", "Sounds/figureBall"},
                 Case{"Border", "Sounds/keeperBorder", "Sounds/figureBorder"},
                 Case{"Opponent", nullptr, "Sounds/figureFigure"}, Case{"Player", nullptr, "Sounds/figureFigure"},
                 Case{"gatePost", nullptr, nullptr}}) {
    SCOPED_TRACE(c.tag);
    // A playing source is not restarted, so both are stopped and the play log is emptied; each
    // case then counts from zero.
    keeperSource->stop();
    figureSource->stop();
    engine::AudioSystem::resetPlayLog();
    keeperSounds->onContactEnter(touchBy(c.tag));
    figureSounds->onContactEnter(touchBy(c.tag));
    EXPECT_EQ(keeperSource->isPlaying(), c.keeperClip != nullptr);
    if (c.keeperClip) {
      EXPECT_EQ(plays(c.keeperClip), 1);
    }
    EXPECT_EQ(figureSource->isPlaying(), c.figureClip != nullptr);
    if (c.figureClip) {
      EXPECT_EQ(plays(c.figureClip), 1);
    }
  }
}

// ---------------------------------------------------------------- extra life

TEST_F(Ball, OnlyAUserFigureTakesTheExtraLife) {
  MasterLevelManager::LevelPreset = makePreset(1, 3);
  startAndWaitForShot();
  // This shot costs a life. Health has to be below the maximum of 3 first, or the gain from the
  // pickup could not be seen.
  shoot({0, 2, 0});
  run(5 * 60);
  ASSERT_EQ(manager->PlayerHealth(), 2);
  SceneObject& pickup = SceneObject::create("OneUp");
  pickup.setTag("OneUp");
  pickup.addComponent<engine::CircleCollider2D>();
  auto* oneUp = pickup.addComponent<OneUpManager>();
  // None of these may change the health or use up the pickup, which is needed again below.
  for (const char* tag : {"ball", "Opponent", "Border"}) {
    oneUp->onContactEnter(touchBy(tag));
    EXPECT_EQ(manager->PlayerHealth(), 2) << tag;
  }
  // The handle reports whether the object still exists, which the plain reference cannot do after
  // its destruction.
  engine::Ref<SceneObject> alive(&pickup);
  oneUp->onContactEnter(touchBy("Player"));
  EXPECT_EQ(manager->PlayerHealth(), 3);
  // The tag and the collider change within the call itself, while the object is checked for
  // removal only after the next frame.
  EXPECT_EQ(pickup.tag(), "Untagged");
  EXPECT_FALSE(pickup.getComponent<engine::CircleCollider2D>()->enabled());
  run(1);
  EXPECT_FALSE(alive.alive()) << "it vanishes at once";
}

TEST_F(Ball, AFigureRunningIntoThePickupGainsALifeUpToTheMaximum) {
  MasterLevelManager::LevelPreset = makePreset(1, 3);
  startAndWaitForShot();
  SceneObject& pickup = SceneObject::create("OneUp");
  // Straight below the figure, in the way of the shot taken further down, so that the physics
  // makes the contact.
  pickup.setPosition({-4, -3, -0.5f});
  pickup.addComponent<engine::CircleCollider2D>()->setRadius(0.3f);
  pickup.addComponent<OneUpManager>();
  engine::Ref<SceneObject> alive(&pickup);
  shoot({0, 2, 0});  // the figure runs down into it
  ASSERT_GE(runUntil([&] { return !alive.alive(); }, 120), 0);
  // Health was 3 already, so it stays there although the pickup is used up.
  EXPECT_EQ(manager->PlayerHealth(), 3) << "already full: nothing more";
  EXPECT_EQ(source->clip.path, "Sounds/lifeUp") << "the life sound takes the manager's source";
}

// ---------------------------------------------------------------- goal light and camera

TEST_F(Ball, TheGoalLightIsShownOnlyWhileAShotMayBeTakenAndBlinks) {
  auto* light = goalLight->getComponent<engine::SpriteView>();
  EXPECT_FALSE(light->enabled()) << "hidden from its first frame";
  manager->StartGame(0);
  run(2);
  EXPECT_FALSE(light->enabled());
  // The light follows canShoot, which is not yet set two frames after the start of the game.
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  run(1);
  EXPECT_TRUE(light->enabled());
  // Its opacity runs 0 → 1 → 0 over two seconds, again and again.
  float highest = 0, lowestAfter = 1;
  // 120 frames are the two seconds of one blink. The first half is searched for the peak and the
  // second half for the low point, with 0.05 of slack as no frame need fall exactly on either.
  for (int i = 0; i < 120; ++i) {
    run(1);
    if (i < 60) highest = std::max(highest, light->color.a);
    else lowestAfter = std::min(lowestAfter, light->color.a);
  }
  EXPECT_GT(highest, 0.95f);
  EXPECT_LT(lowestAfter, 0.05f);
  // Taking the shot ends the time in which one may be taken, so the light goes out on the next
  // frame.
  shoot({0, 2, 0});
  run(1);
  EXPECT_FALSE(light->enabled());
}

TEST_F(Ball, TheCameraShakeIsTheLastOneCreatedAndComesBackHome) {
  CameraShake* first = CameraShake::GetInstance();
  ASSERT_EQ(first, camera->getComponent<CameraShake>());
  SceneObject& other = SceneObject::create("OtherCamera");
  auto* second = other.addComponent<CameraShake>();
  EXPECT_EQ(CameraShake::GetInstance(), second);
  // Destroying the newest one clears the instance; it does not fall back to the first, which still
  // exists.
  world.destroy(other);
  run(1);
  EXPECT_EQ(CameraShake::GetInstance(), nullptr);

  // Without a shake component a goal goes on without shaking.
  draws.push({0.75f, 0.75f, 0.5f, 0.0f, 0.99f});
  startAndWaitForShot();
  // GetInstance returns nullptr at this point, so the goal handling must cope without a camera
  // shake and still go on to level 1.
  manager->ManagePostGoal();
  runSeconds(1.7);
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  EXPECT_EQ(manager->Level(), 1);

  const Vec3 home = first->object().localPosition();
  // Called through the pointer kept from the start, since GetInstance no longer gives one. The
  // shake lasts 0.75 s and strays at most 0.5 from home.
  first->Shake(0.75f, 0.5f);
  run(5);
  EXPECT_NE(first->object().localPosition(), home);
  EXPECT_LE(glm::length(first->object().localPosition() - home), 0.5f + 1e-4f);
  // With the five frames before it this makes about 0.88 s, past the end of the shake. The
  // position must then equal the old one exactly, not just come close.
  runSeconds(0.8);
  EXPECT_EQ(first->object().localPosition(), home);
}

}  // namespace
}  // namespace football_test
