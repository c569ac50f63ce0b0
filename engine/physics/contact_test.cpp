// Solid contacts: bounces, callbacks on both sides with the first contact
// point, stays, and destruction from inside a callback.

#include <memory>
#include <stdexcept>

#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

// Adds a wall to the shared physics fixture, for balls to be driven into along x.
class ContactTest : public PhysicsTest {
 protected:
  // A static wall without a body, its left face at x = 2.5.
  SceneObject& wall() {
    // Width 1 centred on x = 3 puts the left face at 3 - 0.5.
    SceneObject& o = object("Wall", {3, 0, 0}, "Border");
    box(o, {1, 10});
    return o;
  }
};

TEST_F(ContactTest, BallBouncesOffAWallAndBothSidesHearOfItOnce) {
  struct Case {
    float restitution;
    float velocityAfter;
  };
  // Box2D takes the larger restitution of the two, here the ball's, so 5 units/s comes back as 5 *
  // 0.5 = 2.5 in the second case.
  for (const Case c : {Case{1.0f, -5.0f}, Case{0.5f, -2.5f}}) {
    SCOPED_TRACE(c.restitution);
    Body2D& b = ball({0, 0, -0.5f}, 1, c.restitution);
    SceneObject& w = wall();
    Probe& onBall = probe(b.object());
    Probe& onWall = probe(w);
    b.setVelocity({5, 0});
    // Long enough for the ball to reach the wall and leave it again, which the exit counts below
    // need.
    run(60);

    EXPECT_NEAR(b.velocity().x, c.velocityAfter, 0.02);
    EXPECT_NEAR(b.velocity().y, 0, 1e-4);
    ASSERT_EQ(onBall.count("contact enter"), 1);
    ASSERT_EQ(onWall.count("contact enter"), 1);
    EXPECT_EQ(onBall.count("contact exit"), 1);
    EXPECT_EQ(onWall.count("contact exit"), 1);

    const Contact& seenByBall = onBall.first("contact enter")->contact;
    EXPECT_EQ(onBall.first("contact enter")->otherTag, "Border");
    EXPECT_EQ(seenByBall.other, w.getComponent<Collider>());
    EXPECT_EQ(seenByBall.otherObject, &w);
    EXPECT_EQ(seenByBall.otherBody, nullptr);  // the wall has no Body2D
    EXPECT_NEAR(seenByBall.point.x, 2.5f, 0.02);
    EXPECT_NEAR(seenByBall.point.y, 0, 1e-4);
    EXPECT_NEAR(seenByBall.normal.x, -1, 1e-4);
    EXPECT_NEAR(seenByBall.relativeVelocity.x, 5, 1e-3);  // the speed of the impact, before the bounce

    const Contact& seenByWall = onWall.first("contact enter")->contact;
    EXPECT_EQ(onWall.first("contact enter")->otherTag, "ball");
    EXPECT_EQ(seenByWall.otherBody, &b);
    // Exact equality holds because delivery copies one point to both sides and flips only the
    // normal and the velocity.
    EXPECT_EQ(seenByWall.point, seenByBall.point);
    EXPECT_NEAR(seenByWall.normal.x, 1, 1e-4);
    EXPECT_NEAR(seenByWall.relativeVelocity.x, -5, 1e-3);
    // Both must go before the next case, or its ball and wall would be created on top of these.
    world.destroyImmediate(b.object());
    world.destroyImmediate(w);
  }
}

TEST_F(ContactTest, FigureHittingTheBallGivesBothTheFirstContactPoint) {
  SceneObject& figure = object("Figure", {0, 0, -0.5f}, "Player");
  Body2D& kicker = body(figure);
  circle(figure, 0.5f);
  Body2D& b = ball({2, 0, -0.5f}, 0.5f);
  b.object().getComponent<CircleCollider2D>()->setRadius(0.25f);
  Probe& onBall = probe(b.object());
  Probe& onFigure = probe(figure);
  kicker.addImpulse({5, 0});
  run(30);

  ASSERT_EQ(onBall.count("contact enter"), 1);
  ASSERT_EQ(onFigure.count("contact enter"), 1);
  EXPECT_EQ(onBall.first("contact enter")->otherTag, "Player");
  EXPECT_EQ(onFigure.first("contact enter")->otherTag, "ball");
  // Where the two circles met: the ball's left edge.
  EXPECT_NEAR(onBall.first("contact enter")->contact.point.x, 1.75f, 0.06);
  EXPECT_NEAR(onBall.first("contact enter")->contact.point.y, 0, 1e-4);
  // No bounciness: they go on together, with the figure's momentum.
  EXPECT_NEAR(b.velocity().x, 5 / 1.5f, 1e-3);
  // Momentum before and after must agree: 3.33 * 1 + 3.33 * 0.5 = 5.
  EXPECT_NEAR(kicker.velocity().x * 1 + b.velocity().x * 0.5f, 5, 1e-3);
}

TEST_F(ContactTest, ContactStaysEveryStepUntilItEnds) {
  Body2D& b = ball({1, 0, -0.5f});
  Probe& onBall = probe(b.object());
  wall();
  physics.setGravity({10, 0});  // presses the ball against the wall
  runSteps(40);
  // Gravity goes off first, so that nothing pulls the ball back to the wall while it leaves.
  physics.setGravity({0, 0});
  b.setVelocity({-3, 0});
  runSteps(10);

  // These counts are asserted, not just expected, because front() on an empty list below would be
  // undefined.
  ASSERT_EQ(onBall.count("contact enter"), 1);
  ASSERT_EQ(onBall.count("contact exit"), 1);
  const auto enter = onBall.steps("contact enter").front();
  const auto exit = onBall.steps("contact exit").front();
  const auto stays = onBall.steps("contact stay");
  // An enter at step 12 and an exit at step 43 require 43 - 12 - 1 = 30 stays, and the loop
  // requires them to be steps 13 to 42 without a gap.
  ASSERT_EQ(static_cast<std::int64_t>(stays.size()), exit - enter - 1);
  for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], enter + 1 + static_cast<std::int64_t>(i));
  // calls[0] is the enter, so calls[1] is the first stay.
  EXPECT_NEAR(onBall.calls[1].contact.point.x, 2.5f, 0.02);  // a stay's point: still on the face
}

TEST_F(ContactTest, DestroyingFromInsideAnEnterCallbackIsSafe) {
  struct Case {
    const char* name;
    bool destroyBall;  // else the wall
    bool immediate;
    int wallEnters;
    int wallExits;
    int ballExits;
  };
  // A deferred destroy leaves the wall in the world for the rest of the delivery, so it still
  // hears the enter. Destroyed at once, it loses its serial before its turn and hears nothing. In
  // each case the survivor gets one exit and the victim none.
  const Case cases[] = {
      {"ball destroys itself, deferred", true, false, 1, 1, 0},
      {"ball destroys itself, at once", true, true, 1, 1, 0},
      {"ball destroys the wall, deferred", false, false, 1, 0, 1},
      {"ball destroys the wall, at once", false, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Body2D& b = ball({0, 0, -0.5f});  // made first: it hears of the contact first
    SceneObject& w = wall();
    // Kept in memory so they can be read after their objects are gone.
    auto onBall = std::static_pointer_cast<Probe>(probe(b.object()).shared_from_this());
    auto onWall = std::static_pointer_cast<Probe>(probe(w).shared_from_this());
    SceneObject* victim = c.destroyBall ? &b.object() : &w;
    onBall->then = [&, victim](Probe&, const std::string& what) {
      // Without this check, the exit that follows the wall's removal would destroy the wall a
      // second time.
      if (what != "contact enter") return;
      if (c.immediate)
        world.destroyImmediate(*victim);
      else
        world.destroy(*victim);
    };
    b.setVelocity({5, 0});
    run(60);

    EXPECT_EQ(onBall->count("contact enter"), 1);
    EXPECT_EQ(onWall->count("contact enter"), c.wallEnters);
    EXPECT_EQ(onWall->count("contact exit"), c.wallExits);
    EXPECT_EQ(onBall->count("contact exit"), c.ballExits);
    // A wall that survives counts too, since a collider without a Body2D has a static body of its
    // own.
    EXPECT_EQ(physics.bodyCount(), 1);  // the survivor's
    if (c.wallEnters) {
      // The event keeps the ball's object in memory, so its name can be read even after an
      // immediate destroy.
      EXPECT_EQ(onWall->first("contact enter")->other, "Ball");
    }
    // The victim is already gone, so only the survivor is cleared away for the next case.
    world.destroyImmediate(c.destroyBall ? w : b.object());
  }
}

// The ball is made first and so hears first. The wall's enter shows that delivery went on after
// the throw, and the ball's later exit shows that the pair was still followed.
TEST_F(ContactTest, ACallbackThatThrowsIsLoggedAndOthersStillRun) {
  Body2D& b = ball({0, 0, -0.5f}, 1, 1);
  Probe& onBall = probe(b.object());
  Probe& onWall = probe(wall());
  onBall.then = [](Probe&, const std::string& what) {
    if (what == "contact enter") throw std::runtime_error("boom");
  };
  b.setVelocity({5, 0});
  run(60);
  EXPECT_EQ(onWall.count("contact enter"), 1);
  EXPECT_EQ(onBall.count("contact exit"), 1);
  // The log line must name the step, the object and the exception's text.
  EXPECT_TRUE(logged({"contact enter step of", "/Ball", "boom"}));
}

}  // namespace
}  // namespace engine::physics_test
