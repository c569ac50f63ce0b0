// The shooting control: the drag, the aiming display, the release and its
// impulse, and which figures may shoot.

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "football/football_test_support.h"

namespace football_test {
namespace {

// Drives the shooting control through a simulated pointer and checks the figure's velocity, the
// aiming objects and the shared shooting flags. A test starts the match and, in most cases, waits
// until a shot is allowed. It then presses on a figure, moves the pointer and releases, because
// the drag is measured from the figure to the pointer. The canShoot flag is static, so one
// figure's shot affects the others. A second fixture adds two more figures to the level template
// before the match starts.
class Shooting : public PitchTest {
 protected:
  // Drags the figure `length` units straight down and leaves the pointer pressed.
  void dragDown(float length) {
    Vec3 at = piece("Figure").position();
    press(at);
    moveTo(at + Vec3{0, -length, 0});
  }
  // Logarithm to base 1.6 of 0.5 * safe + 0.4. It is zero at safe = 1.2 and negative below that; a
  // drag of 2 gives log(1.4) / log(1.6), about 0.716.
  float arrowL(float safe) const { return std::log(0.5f * safe + 0.4f) / std::log(1.6f); }
};

TEST_F(Shooting, TheImpulseGrowsWithTheDragUpToItsCap) {
  struct Case {
    float drag;
    float pwr;
    float impulse;
    bool arrowShown;
  };
  // pwr is 12 times the drag capped at 3, and the impulse is 1.1 times pwr, cut to three quarters
  // for gentle shots: 0.9 gives 10.8, then 11.88, then 8.91. The pair 0.8 and 0.9 brackets the
  // length at which the arrow appears.
  const Case cases[] = {
      {0.8f, 9.6f, 7.92f, false},  // 13.2 x 0.8 = 10.56 is gentle: x 0.75
      {0.9f, 10.8f, 8.91f, true},
      {2.0f, 24, 26.4f, true},
      {3.0f, 36, 39.6f, true},
      {4.5f, 36, 39.6f, true},
  };
  MasterLevelManager::LevelPreset = makePreset(1, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    // The first case has no level yet and starts the match; later cases restart it, since the
    // previous shot left canShoot false.
    if (level()) restartAndWaitForShot();
    else startAndWaitForShot();
    dragDown(c.drag);
    playerController& control = figure();
    EXPECT_NEAR(control.currentDistance, c.drag, 1e-4);
    // The raw distance keeps growing while the safe one stops at 3, so a drag of 4.5 shoots
    // exactly as hard as one of 3.
    EXPECT_NEAR(control.safeDistance, std::min(c.drag, 3.0f), 1e-4);
    EXPECT_NEAR(control.pwr, c.pwr, 1e-3);
    EXPECT_EQ(arrowView->enabled(), c.arrowShown);
    EXPECT_EQ(circleView->enabled(), c.arrowShown);
    EXPECT_EQ(playerController::showPlayerGlow, !c.arrowShown);
    release();
    // The release gives the body its impulse at once (mass 1: velocity = impulse),
    // pointing from the drag point back through the figure.
    EXPECT_NEAR(figureBody().velocity().x, 0, 1e-4);
    EXPECT_NEAR(figureBody().velocity().y, c.impulse, 1e-3);
    EXPECT_FALSE(playerController::canShoot);
    EXPECT_FALSE(arrowView->enabled());
  }
}

TEST_F(Shooting, TheAimingDisplaySitsUnderTheFigureAndGrowsWithTheStrength) {
  startAndWaitForShot();
  dragDown(2);
  const Vec3 P = piece("Figure").position();
  // With the camera at negative z looking towards the pitch, a larger z lies further away: the
  // circle is drawn behind the arrow, and both behind the figure.
  EXPECT_NEAR(glm::length(arrow->position() - (P + Vec3{0, 0, 0.03f})), 0, 1e-5);
  EXPECT_NEAR(glm::length(circle->position() - (P + Vec3{0, 0, 0.05f})), 0, 1e-5);
  const float L = arrowL(2);
  // For a drag of 2 the arrow's scale is about 3.51 by 1.11: it mainly lengthens, while the circle
  // grows equally in x and y.
  EXPECT_NEAR(glm::length(arrow->localScale() - Vec3{3.5f * L + 1, 0.15f * L + 1, 0.001f}), 0, 1e-4);
  EXPECT_NEAR(glm::length(circle->localScale() - Vec3{3.5f * L + 1, 3.5f * L + 1, 0.001f}), 0, 1e-4);
  // The mirrored point lies opposite the drag point, on the pointer's depth.
  SceneObject* mirror = world.findWithTag("mouseHelperEnd");
  EXPECT_NEAR(glm::length(mirror->position() - Vec3{P.x, P.y + 2, -0.5f}), 0, 1e-4);
  SceneObject* dragPoint = world.findWithTag("mouseHelperBegin");
  EXPECT_NEAR(glm::length(dragPoint->position() - Vec3{P.x, P.y - 2, -0.5f}), 0, 1e-4);
  release();
}

TEST_F(Shooting, TheArrowTurnsWithTheDragTheSameWayInEveryOrientation) {
  // Keep both axes, then mirror the layout vertically: same drag, same arrow.
  for (float vertical : {0.75f, 0.25f}) {
    SCOPED_TRACE(vertical);
    MasterLevelManager::LevelPreset = makePreset(1, 3);
    // The first draw sets the horizontal side and the second the vertical one; a value above 0.5
    // keeps the authored side, so 0.25 flips y to -1.
    draws.push({0.75f, vertical});
    if (level()) restartAndWaitForShot();
    else startAndWaitForShot();
    ASSERT_EQ(level()->localScale().y, vertical > 0.5f ? 1.0f : -1.0f);
    struct Case {
      Vec3 offset;
      float degrees;  // the arrow's turn about z: the direction of the drag
    };
    for (Case c : {Case{{-2, 0, 0}, 180}, Case{{0, 2, 0}, 90}, Case{{0, -2, 0}, -90}, Case{{1.5f, -1.5f, 0}, -45},
                   Case{{-1.5f, 1.5f, 0}, 135}}) {
      SCOPED_TRACE(c.degrees);
      Vec3 at = piece("Figure").position();
      press(at);
      moveTo(at + c.offset);
      // Comparing direction vectors avoids the angle wrap, where 180 and -180 degrees are the same
      // turn.
      const Vec3 pointing = arrow->rotation() * Vec3{1, 0, 0};
      const float rad = glm::radians(c.degrees);
      EXPECT_NEAR(pointing.x, std::cos(rad), 1e-4);
      EXPECT_NEAR(pointing.y, std::sin(rad), 1e-4);
      moveTo(at);  // back onto the figure: letting go there does not shoot
      release();
      // The five directions share one level, so a shot leaving here would make the remaining cases
      // meaningless.
      ASSERT_TRUE(playerController::canShoot);
    }
  }
}

TEST_F(Shooting, AShortReleaseNeitherShootsNorOpensTheWindow) {
  MasterLevelManager::LevelPreset = makePreset(1, 3);
  startAndWaitForShot();
  // Just under the 0.8 that does shoot in the impulse test, so the two tests bracket the minimum
  // drag.
  dragDown(0.7f);
  release();
  EXPECT_EQ(figureBody().velocity(), Vec2(0, 0));
  EXPECT_TRUE(playerController::canShoot);
  // Long enough for a wrongly opened shot window to run out and cost a life, which the health
  // check would reveal.
  runSeconds(6);
  EXPECT_EQ(manager->PlayerHealth(), 3) << "no shot window was opened";
  // The user may drag again.
  dragDown(2);
  release();
  EXPECT_NEAR(figureBody().velocity().y, 26.4f, 1e-3);
}

TEST_F(Shooting, ReleasingOnAFigureNeverDraggedDoesNothing) {
  startAndWaitForShot();
  press(piece("Figure").position());
  release();
  EXPECT_EQ(figure().currentDistance, 0.0f);
  EXPECT_EQ(figureBody().velocity(), Vec2(0, 0));
  EXPECT_TRUE(playerController::canShoot);
  // A pointer pressed beside the figure never takes hold of it.
  press(piece("Figure").position() + Vec3{2, 2, 0});
  // Without a hold on the figure, the following move and release cannot count as a drag, however
  // far the pointer goes.
  EXPECT_FALSE(figure().isPressed());
  moveTo(piece("Figure").position() + Vec3{2, 5, 0});
  release();
  EXPECT_EQ(figureBody().velocity(), Vec2(0, 0));
}

class TwoFigures : public Shooting {
 protected:
  // The template is edited before the match starts, so the level built from it already contains
  // the extra pieces.
  TwoFigures() {
    auto preset = makePreset(1, 3);
    SceneObject& root = *preset->LevelPrefabs[0].root;
    SceneObject& second = childOf(root, "Second", {-4, 3, -0.5f}, "Player");
    // Mass 1 makes a velocity equal to the impulse, as for the main figure.
    second.addComponent<engine::Body2D>()->setMass(1);
    second.addComponent<engine::CircleCollider2D>()->setRadius(0.4f);
    second.addComponent<playerController>();
    SceneObject& opponent = childOf(root, "Keeper", {-4, -3, -0.5f}, "Opponent");
    opponent.addComponent<engine::Body2D>()->setMass(1);
    opponent.addComponent<engine::CircleCollider2D>()->setRadius(0.4f);
    // The opponent gets the same control as the user's figures; the tag is what sets it apart.
    auto* control = opponent.addComponent<playerController>();
    SceneObject& glow = childOf(opponent, "Glow");
    control->selectionCircle = engine::Ref<engine::WorldDrawable>(glow.addComponent<engine::SpriteView>());
    MasterLevelManager::LevelPreset = preset;
  }
  void dragPiece(const char* name, Vec3 offset) {
    Vec3 at = piece(name).position();
    press(at);
    moveTo(at + offset);
    release();
  }
  // The named piece must have a Body2D, since the pointer is dereferenced unchecked.
  engine::Body2D& bodyOf(const char* name) { return *piece(name).getComponent<engine::Body2D>(); }
};

TEST_F(TwoFigures, ASecondFigureCannotShootAfterTheFirstHasShot) {
  startAndWaitForShot();
  dragPiece("Figure", {2, 0, 0});  // off to the left, away from the others
  // Proves the first shot really left, at full 26.4 for a drag of 2; otherwise the second figure
  // staying still would show nothing about the lock.
  ASSERT_NEAR(bodyOf("Figure").velocity().x, -26.4f, 1e-3);
  dragPiece("Second", {0, -2, 0});
  EXPECT_EQ(bodyOf("Second").velocity(), Vec2(0, 0));
}

TEST_F(TwoFigures, FiguresNotTaggedPlayerCannotBeDraggedNorGlowButGetTheirDrag) {
  startAndWaitForShot();
  run(1);
  auto* keeperGlow = piece("Keeper").findChild("Glow")->getComponent<engine::SpriteView>();
  auto* figureGlow = piece("Figure").findChild("Glow")->getComponent<engine::SpriteView>();
  EXPECT_TRUE(figureGlow->enabled()) << "the user's figure glows while it may shoot";
  EXPECT_FALSE(keeperGlow->enabled());
  EXPECT_FLOAT_EQ(bodyOf("Keeper").drag(), 0.7f);

  dragPiece("Keeper", {0, -2, 0});
  EXPECT_EQ(piece("Keeper").getComponent<playerController>()->currentDistance, 0.0f);
  EXPECT_EQ(bodyOf("Keeper").velocity(), Vec2(0, 0));
  EXPECT_TRUE(playerController::canShoot);

  // Set by hand to reach the after-goal state without playing a shot; drag then rises from 0.7 to
  // 2.0 for both tags.
  manager->goalHappened = true;
  run(1);
  EXPECT_FLOAT_EQ(bodyOf("Keeper").drag(), 2.0f);
  EXPECT_FLOAT_EQ(bodyOf("Figure").drag(), 2.0f);
}

TEST_F(Shooting, TheGlowHidesWhileAimingAndUntilTheLevelIsShown) {
  // Started directly rather than through the waiting helper, so the glow can be checked while
  // shooting is still barred.
  manager->StartGame(0);
  run(1);
  auto* glow = piece("Figure").findChild("Glow")->getComponent<engine::SpriteView>();
  EXPECT_FALSE(glow->enabled()) << "no shot while the level appears";
  // A negative result means the condition was not met in time.
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  run(1);
  EXPECT_TRUE(glow->enabled());
  dragDown(2);
  EXPECT_FALSE(glow->enabled()) << "the arrow replaces the glow";
  // Pulling back to 0.3 falls below the arrow's threshold, so the glow returns with the pointer
  // still pressed, and the release that follows is too short to shoot.
  moveTo(piece("Figure").position() + Vec3{0, -0.3f, 0});
  EXPECT_TRUE(glow->enabled());
  release();
}

}  // namespace
}  // namespace football_test
