// Bodies moving under impulses, drag and code; what they write back to
// their objects; the fixed-step clock.

#include <cmath>

#include "engine/physics/physics_test_support.h"
#include "engine/physics/pose.h"

namespace engine::physics_test {
namespace {

using MotionTest = PhysicsTest;

constexpr double kStep = 0.02;

// Box2D's step for a body alone: damping first (v /= 1 + dt * drag), then
// the move by dt * v.
struct Expected {
  Vec2 position{0, 0};
  Vec2 velocity{0, 0};
};
Expected coast(Expected from, double drag, int steps) {
  double vx = from.velocity.x, vy = from.velocity.y, x = from.position.x, y = from.position.y;
  for (int i = 0; i < steps; ++i) {
    vx /= 1 + kStep * drag;
    vy /= 1 + kStep * drag;
    x += kStep * vx;
    y += kStep * vy;
  }
  return {Vec2(x, y), Vec2(vx, vy)};
}

struct DragCase {
  const char* name;
  float mass;
  Vec2 impulse;
  float drag;
  float dragHalfway;  // set at run time after 25 steps (the ball's rule); < 0 for none
};

TEST_F(MotionTest, ImpulseGivesJOverMAndDragSlowsAsBox2DDampingSays) {
  const DragCase cases[] = {
      {"no drag", 0.5f, {2, 0}, 0, -1},
      {"drag 0.7", 0.5f, {2, 0}, 0.7f, -1},
      {"drag 2", 2, {0, 6}, 2, -1},
      {"drag 10", 10, {30, 40}, 10, -1},
      {"drag 0.7 then 2", 0.5f, {2, 0}, 0.7f, 2},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Body2D& b = ball({0, 0, -0.5f}, c.mass);
    b.setDrag(c.drag);
    b.addImpulse(c.impulse);
    EXPECT_NEAR(glm::length(b.velocity() - c.impulse / c.mass), 0, 1e-5);

    Expected e = coast({{0, 0}, c.impulse / c.mass}, c.drag, 25);
    runSteps(25);
    if (c.dragHalfway >= 0) b.setDrag(c.dragHalfway);
    e = coast(e, c.dragHalfway >= 0 ? c.dragHalfway : c.drag, 25);
    runSteps(25);

    EXPECT_NEAR(b.position().x, e.position.x, 1e-4);
    EXPECT_NEAR(b.position().y, e.position.y, 1e-4);
    EXPECT_NEAR(b.velocity().x, e.velocity.x, 1e-4);
    EXPECT_NEAR(b.velocity().y, e.velocity.y, 1e-4);
    EXPECT_EQ(planeOf(b.object().position()), b.position());
    world.destroyImmediate(b.object());
  }
  // Without drag the ball covers v * t exactly: 4 units/s for 1 s.
  EXPECT_NEAR(coast({{0, 0}, {4, 0}}, 0, 50).position.x, 4.0, 1e-9);
}

// Counts its physics steps and the physics world's count at each.
class StepCounter : public Component {
 public:
  std::vector<std::int64_t> seen;
  void onPhysicsStep() override { seen.push_back(PhysicsWorld::current().stepCount()); }
};

TEST_F(MotionTest, FiftyPhysicsStepsPerSixtyFramesEachAfterTheComponentsSteps) {
  auto& counter = *object("Counter", {0, 0, 0}).addComponent<StepCounter>();
  run(60);
  EXPECT_EQ(physics.stepCount(), 50);
  ASSERT_EQ(counter.seen.size(), 50u);
  // Each onPhysicsStep runs before the world step it belongs to.
  for (size_t i = 0; i < counter.seen.size(); ++i) EXPECT_EQ(counter.seen[i], static_cast<std::int64_t>(i));
}

TEST_F(MotionTest, WriteBackKeepsDepthAndTheOtherRotationAxes) {
  Body2D& b = ball({0, 0, -0.5f});
  const Quat tilt = glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0));
  b.object().setLocalRotation(tilt);
  b.setAngularDrag(0);
  b.setVelocity({3, 0});
  b.setAngularVelocity(90);
  runSteps(50);

  EXPECT_EQ(b.object().position().z, -0.5f);
  EXPECT_NEAR(b.object().position().x, 3, 1e-4);
  EXPECT_NEAR(b.angle(), 90, 1e-3);
  const Quat expected = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)) * tilt;
  EXPECT_NEAR(std::abs(glm::dot(b.object().rotation(), expected)), 1, 1e-6);
}

TEST_F(MotionTest, WriteBackGoesThroughAMirroredParent) {
  // A level mirrored left-right: the picture must move and turn the way the body does.
  SceneObject& level = object("Level", {10, 0, 0});
  level.setLocalScale({-1, 1, 1});
  SceneObject& o = object("Ball", {10, 0, -0.5f}, "ball", &level);
  Body2D& b = body(o);
  circle(o, 0.5f);
  b.setAngularDrag(0);
  b.setVelocity({3, 0});
  b.setAngularVelocity(90);
  runSteps(50);

  EXPECT_NEAR(o.position().x, 13, 1e-4);
  EXPECT_NEAR(o.localPosition().x, -3, 1e-4);
  EXPECT_EQ(o.position().z, -0.5f);
  // The picture's x axis started as (-1, 0) (mirrored) and turned a quarter
  // turn counter-clockwise with the body.
  Vec3 axis = Vec3(o.localToWorld() * Vec4(1, 0, 0, 0));
  EXPECT_NEAR(axis.x, 0, 1e-4);
  EXPECT_NEAR(axis.y, -1, 1e-4);
}

struct FollowCase {
  const char* name;
  bool withBody;
  BodyType type;
};

TEST_F(MotionTest, BodiesThatAreNotDynamicFollowTheirObjectMovedByCode) {
  const FollowCase cases[] = {
      {"kinematic body", true, BodyType::Kinematic},
      {"static body", true, BodyType::Static},
      {"collider without a body", false, BodyType::Static},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = object("Paddle", {0, 0, -0.5f});
    Body2D* b = c.withBody ? &body(o, c.type) : nullptr;
    BoxCollider2D& shape = box(o, {4, 0.2f});
    runSteps(1);

    o.setPosition({4, 2, -0.5f});
    o.setLocalEulerAngles({0, 0, 30});
    runSteps(1);
    if (b) {
      EXPECT_NEAR(glm::length(b->position() - Vec2(4, 2)), 0, 1e-5);
      EXPECT_NEAR(b->angle(), 30, 1e-3);
    }
    // Along the turned paddle, 1.5 units from its centre.
    const Vec2 along = Vec2(4, 2) + 1.5f * Vec2(std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f)));
    EXPECT_EQ(physics.overlapPoint(along), std::vector<Collider*>{&shape});
    EXPECT_TRUE(physics.overlapPoint({4 + 1.5f, 2}).empty());
    EXPECT_EQ(o.position().z, -0.5f);
    world.destroyImmediate(o);
  }
}

TEST_F(MotionTest, KinematicVelocityMovesTheObject) {
  SceneObject& o = object("Slider", {0, 0, 2});
  Body2D& b = body(o, BodyType::Kinematic);
  box(o, {1, 1});
  b.setVelocity({2, -1});
  runSteps(50);
  EXPECT_NEAR(o.position().x, 2, 1e-4);
  EXPECT_NEAR(o.position().y, -1, 1e-4);
  EXPECT_EQ(o.position().z, 2);
}

TEST_F(MotionTest, DynamicBodyTakesMovesByCodeButNotTurnsByCode) {
  Body2D& b = ball({0, 0, -0.5f});
  b.setVelocity({3, 0});
  runSteps(10);
  // Teleported by code: it goes on from there at the same speed.
  b.object().setPosition({-5, 1, -0.5f});
  runSteps(10);
  EXPECT_NEAR(b.position().x, -5 + 3 * 0.2f, 1e-4);
  EXPECT_NEAR(b.position().y, 1, 1e-5);
  // A visual spin about the object's own y axis leaves the body's angle alone.
  for (int i = 0; i < 30; ++i) {
    SceneObject& o = b.object();
    o.setLocalRotation(o.localRotation() * glm::angleAxis(glm::radians(12.0f), Vec3(0, 1, 0)));
    run(1);
  }
  EXPECT_EQ(b.angle(), 0);
  EXPECT_NEAR(b.velocity().x, 3, 1e-5);
  EXPECT_NEAR(b.velocity().y, 0, 1e-5);
}

TEST_F(MotionTest, TheBodyWeighsItsMassWhateverItsColliders) {
  struct MassCase {
    const char* name;
    std::function<void(SceneObject&)> shapes;
  };
  const MassCase cases[] = {
      {"circle", [&](SceneObject& o) { circle(o, 0.5f); }},
      {"box", [&](SceneObject& o) { box(o, {2, 3}); }},
      {"circle and a child's box",
       [&](SceneObject& o) {
         circle(o, 0.5f);
         box(object("Part", {1, 0, 0}, "Untagged", &o), {1, 1});
       }},
      {"circle and a weightless trigger",
       [&](SceneObject& o) {
         circle(o, 0.5f);
         circle(o, 3, 0, true);
       }},
      {"no collider", [](SceneObject&) {}},
  };
  for (const MassCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = object("Thing", {0, 0, 0});
    Body2D& b = body(o, BodyType::Dynamic, 1.5f);
    c.shapes(o);
    b.addImpulse({3, 0});
    EXPECT_NEAR(b.velocity().x, 2, 1e-5);
    // The ball gets heavy after a goal: a new mass counts at once.
    b.setMass(10);
    b.addImpulse({5, 0});
    EXPECT_NEAR(b.velocity().x, 2.5f, 1e-5);
    world.destroyImmediate(o);
  }
}

// A small pitch: balls, a box of walls, a few impulses.
std::vector<Vec3> playPitch() {
  World w;
  PhysicsWorld::install(w);
  std::vector<SceneObject*> balls;
  for (int i = 0; i < 6; ++i) {
    SceneObject& o = SceneObject::create("Ball" + std::to_string(i));
    o.setPosition({-3.0f + 1.1f * static_cast<float>(i), 0.3f * static_cast<float>(i % 3), -0.5f});
    auto* b = o.addComponent<Body2D>();
    b->setDrag(0.7f);
    auto* c = o.addComponent<CircleCollider2D>();
    c->setRadius(0.5f);
    c->setRestitution(0.6f);
    balls.push_back(&o);
  }
  const Vec3 walls[] = {{0, 5, 0}, {0, -5, 0}, {8, 0, 0}, {-8, 0, 0}};
  for (const Vec3& at : walls) {
    SceneObject& o = SceneObject::create("Wall");
    o.setPosition(at);
    o.addComponent<BoxCollider2D>()->setSize(at.x == 0 ? Vec2(16, 1) : Vec2(1, 10));
  }
  balls[0]->getComponent<Body2D>()->addImpulse({20, 3});
  balls[5]->getComponent<Body2D>()->addImpulseAt({-15, 6}, {2.3f, 1.7f});
  for (int i = 0; i < 180; ++i) w.frame(1.0 / 60);
  std::vector<Vec3> out;
  for (auto* o : balls) out.push_back(o->position());
  return out;
}

TEST(PhysicsDeterminism, TheSameRunTwiceEndsInTheSamePlaces) {
  registerPhysicsTypes();
  const auto first = playPitch();
  const auto second = playPitch();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x) << i;
    EXPECT_EQ(first[i].y, second[i].y) << i;
  }
  EXPECT_NE(first[0].x, -3.0f);  // something moved
}

}  // namespace
}  // namespace engine::physics_test
