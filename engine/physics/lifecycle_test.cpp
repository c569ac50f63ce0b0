// When bodies exist, which body a collider rides, refused values, and the
// fields scene files and copies use.

#include <cmath>
#include <limits>

#include "engine/core/reflect.h"
#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

using LifecycleTest = PhysicsTest;

TEST_F(LifecycleTest, NoBodyWhileInactiveAndANewOneWhereTheObjectIsWhenBack) {
  struct Case {
    const char* name;
    std::function<void(Body2D&, bool on)> toggle;
    int bodiesWhileOff;  // the collider keeps a static body of its own when only the Body2D goes
  };
  const Case cases[] = {
      {"object deactivated", [](Body2D& b, bool on) { b.object().setActive(on); }, 0},
      {"parent deactivated", [](Body2D& b, bool on) { b.object().parent()->setActive(on); }, 0},
      {"Body2D disabled", [](Body2D& b, bool on) { b.setEnabled(on); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parent gives the second case something to deactivate, and destroying it at the end takes
    // the ball along, so each case starts from an empty world.
    SceneObject& holder = object("Level", {0, 0, 0});
    SceneObject& o = object("Ball", {0, 0, -0.5f}, "ball", &holder);
    Body2D& b = body(o);
    CircleCollider2D& shape = circle(o, 0.5f);
    // A speed other than 0 before the switch shows that the old velocity is dropped and does not
    // come back with the new body.
    b.setVelocity({3, 0});
    runSteps(5);
    EXPECT_EQ(physics.bodyCount(), 1);

    c.toggle(b, false);
    EXPECT_FALSE(b.hasBody());
    EXPECT_EQ(b.velocity(), Vec2(0, 0));
    EXPECT_EQ(physics.bodyCount(), c.bodiesWhileOff);
    EXPECT_EQ(shape.body(), nullptr);
    // Moved while there is no body: the steps that follow must not write an old pose over it, and
    // the body made later has to start at (5, 1).
    o.setPosition({5, 1, -0.5f});
    runSteps(5);
    EXPECT_EQ(o.position(), Vec3(5, 1, -0.5f));

    c.toggle(b, true);
    EXPECT_TRUE(b.hasBody());
    EXPECT_EQ(physics.bodyCount(), 1);
    EXPECT_EQ(shape.body(), &b);
    EXPECT_EQ(b.position(), Vec2(5, 1));
    EXPECT_EQ(b.velocity(), Vec2(0, 0));
    // The query goes through Box2D's own fixtures, so it proves that the shape was rebuilt at the
    // new place and not just that the getters agree.
    EXPECT_EQ(physics.overlapPoint({5, 1}), std::vector<Collider*>{&shape});
    world.destroyImmediate(holder);
    EXPECT_EQ(physics.bodyCount(), 0);
  }
}

TEST_F(LifecycleTest, ColliderRidesTheNearestBodyUpItsParents) {
  SceneObject& figure = object("Figure", {0, 0, 0}, "Player");
  Body2D& outer = body(figure);
  SceneObject& part = object("Part", {2, 0, 0}, "Untagged", &figure);
  CircleCollider2D& shape = circle(part, 0.5f);
  EXPECT_EQ(shape.body(), &outer);
  EXPECT_EQ(&shape.attachedObject(), &figure);
  // The collider joins the parent's body, so it adds no static body of its own.
  EXPECT_EQ(physics.bodyCount(), 1);

  outer.setVelocity({1, 0});
  runSteps(50);
  // 50 steps of 0.02 s at 1 unit/s carry the part from x = 2 to 3, though only its parent's body
  // was given a velocity.
  EXPECT_NEAR(part.position().x, 3, 1e-4);
  EXPECT_EQ(physics.overlapPoint({3, 0}), std::vector<Collider*>{&shape});

  // A body added closer to the collider takes it over at once, without a step in between; removing
  // that body hands the collider back to the outer one.
  Body2D& inner = body(part, BodyType::Kinematic);
  EXPECT_EQ(shape.body(), &inner);
  EXPECT_EQ(physics.bodyCount(), 2);
  world.destroyImmediate(inner);
  EXPECT_EQ(shape.body(), &outer);
  world.destroyImmediate(outer);
  EXPECT_EQ(shape.body(), nullptr);
  // With no body left above it, the collider counts as attached to its own object.
  EXPECT_EQ(&shape.attachedObject(), &part);
  EXPECT_EQ(physics.bodyCount(), 1);  // its own static body
  EXPECT_TRUE(shape.hasShape());
}

TEST_F(LifecycleTest, RefusedValuesAreLoggedOnceNamingTheObjectAndNothingBreaks) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    // Makes the component and gives it the bad value; for the drag, mass and impulse cases that
    // leaves a Body2D on the object to check below.
    std::function<void(SceneObject&)> spoil;
    const char* says;
  };
  const Case cases[] = {
      {"negative radius", [&](SceneObject& o) { circle(o, -1); }, "radius -1 is refused"},
      {"zero radius", [&](SceneObject& o) { circle(o, 0); }, "radius 0 is refused"},
      {"flat box", [&](SceneObject& o) { box(o, {0, 1}); }, "size (0, 1) is refused"},
      {"zero mass", [&](SceneObject& o) { body(o).setMass(0); }, "mass (kg) 0 is refused"},
      {"negative drag", [&](SceneObject& o) { body(o).setDrag(-1); }, "drag -1 is refused"},
      {"negative friction", [&](SceneObject& o) { circle(o, 0.5f).setFriction(-2); }, "friction -2 is refused"},
      {"impulse of NaN", [&](SceneObject& o) { body(o).addImpulse({nan, 0}); }, "is refused: it must be a finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLoggedLines();
    SceneObject& o = object("Broken", {0, 0, 0});
    c.spoil(o);
    // Enough steps to show up a message that is repeated on each step, which the count of exactly
    // 1 would catch.
    runSteps(20);
    EXPECT_TRUE(logged({"/Broken", c.says})) << (loggedLines().empty() ? "" : loggedLines().back());
    EXPECT_EQ(loggedCount(c.says), 1);
    // Skipped by the collider cases, which add no Body2D. For the others the refused value must
    // not have got in: a NaN impulse would spoil the position, and a mass of 0 would fail the
    // second check.
    if (Body2D* b = o.getComponent<Body2D>()) {
      EXPECT_TRUE(std::isfinite(b->position().x));
      EXPECT_GT(b->mass(), 0);
    }
    world.destroyImmediate(o);
  }
}

// Box2D aborts on shapes of such sizes; a file giving one is refused instead.
TEST_F(LifecycleTest, FileSizesBeyondWhatThePhysicsTakesAreRefusedNamingTheField) {
  struct Case {
    const char* type;
    const char* fields;
    const char* field;
  };
  for (Case c : {Case{"BoxCollider2D", R"({"size": [1e20, 1]})", "\"size\""},
                 Case{"BoxCollider2D", R"({"size": [1, -2]})", "\"size\""},
                 Case{"CircleCollider2D", R"({"radius": 1e20})", "\"radius\""},
                 Case{"CircleCollider2D", R"({"offset": [0, -1e20]})", "\"offset\""}}) {
    SCOPED_TRACE(c.fields);
    const TypeInfo& type = *TypeRegistry::global().find(c.type);
    // The object stays outside the world, so the refusal has to come from reading the field and
    // not from building a fixture.
    auto o = SceneObject::createDetached("Huge");
    NoReferences none;
    try {
      readFields(type, type.self(o->addComponent(type)), Json::parse(c.fields), none);
      // Reached only if readFields did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
      // The message must also state the upper limit of the allowed range, even for the size that
      // is refused for being negative.
      EXPECT_NE(std::string(e.what()).find("to 1000"), std::string::npos) << e.what();
    }
  }
}

TEST_F(LifecycleTest, FieldsReadFromSceneFilesAndKeptByCopies) {
  const TypeInfo& bodyType = *TypeRegistry::global().find("Body2D");
  const TypeInfo& circleType = *TypeRegistry::global().find("CircleCollider2D");
  auto model = SceneObject::createDetached("Figure");
  NoReferences none;
  // The fields are read into a detached model, so the checks further down cover two steps at once:
  // reading from JSON and copying by instantiate.
  readFields(bodyType, bodyType.self(model->addComponent(bodyType)),
             Json::parse(R"({"bodyType": "Kinematic", "mass": 2.5, "drag": 0.7, "angularDrag": 1, "gravityScale": 0,
                             "fixedRotation": true, "bullet": true, "canSleep": false})"),
             none);
  readFields(circleType, circleType.self(model->addComponent(circleType)),
             Json::parse(R"({"radius": 0.4, "isTrigger": true, "friction": 0.1, "restitution": 0.8, "offset": [1, 0]})"),
             none);
  Body2D* unknown = SceneObject::createDetached("X")->addComponent<Body2D>();
  EXPECT_THROW(
      {
        try {
          readFields(bodyType, unknown, Json::parse(R"({"bodyType": "Flying"})"), none);
        } catch (const FieldError& e) {
          EXPECT_NE(std::string(e.what()).find("Dynamic, Kinematic or Static"), std::string::npos) << e.what();
          throw;
        }
      },
      FieldError);

  SceneObject& copy = world.instantiate(*model);
  Body2D& b = *copy.getComponent<Body2D>();
  CircleCollider2D& c = *copy.getComponent<CircleCollider2D>();
  EXPECT_EQ(b.type(), BodyType::Kinematic);
  EXPECT_EQ(b.mass(), 2.5f);
  EXPECT_EQ(b.drag(), 0.7f);
  EXPECT_TRUE(b.fixedRotation() && b.bullet() && !b.canSleep());
  EXPECT_EQ(c.radius(), 0.4f);
  EXPECT_TRUE(c.isTrigger());
  EXPECT_EQ(c.offset(), Vec2(1, 0));
  EXPECT_EQ(c.restitution(), 0.8f);
  // Radius 0.4 around the offset (1, 0) covers x from 0.6 to 1.4, so 1.3 is hit only if both
  // fields reached the fixture. The collider is a trigger, so this also relies on the query
  // including triggers by default.
  EXPECT_EQ(physics.overlapPoint({1.3f, 0}), std::vector<Collider*>{&c});
  // The enum has to be written as its name, the same form that readFields takes.
  EXPECT_EQ(writeFields(bodyType, &b)["bodyType"], "Kinematic");
}

TEST_F(LifecycleTest, ShapesFollowTheObjectsScaleAndMirroring) {
  struct Case {
    const char* name;
    std::function<Collider&()> build;
    // World points just within the expected shape and where a wrong scale, turn or mirroring would
    // put it.
    Vec2 inside, outside;
  };
  const Case cases[] = {
      {"circle takes the larger of x and y scale",
       [&]() -> Collider& {
         SceneObject& o = object("Figure", {0, 0, 0});
         // The larger factor, 2, turns radius 0.5 into 1, so y = 0.95 is inside and 1.05 outside.
         // Using the y factor would give 0.25 and miss the first point.
         o.setLocalScale({2, 0.5f, 1});
         return circle(o, 0.5f);
       },
       {0, 0.95f}, {0, 1.05f}},
      {"box scaled and turned",
       [&]() -> Collider& {
         SceneObject& o = object("Post", {1, 1, 0});
         o.setLocalScale({3, 1, 1});
         // Scaling makes the box 3 by 0.2, and the quarter turn stands it upright around (1, 1),
         // from y = -0.5 to 2.5. The outside point (2.4, 1) would be covered if the turn were
         // ignored.
         o.setLocalEulerAngles({0, 0, 90});
         return box(o, {1, 0.2f});
       },
       {1, 2.4f}, {2.4f, 1}},
      {"box offset under a mirrored level",
       [&]() -> Collider& {
         SceneObject& level = object("Level", {0, 0, 0});
         level.setLocalScale({-1, 1, 1});
         SceneObject& o = object("Border", {0, 0, 0}, "Border", &level);
         BoxCollider2D& b = box(o, {1, 1});
         // The offset is in the object's own space, so the mirrored parent takes it from x = 4 to
         // x = -4.
         b.setOffset({4, 0});
         return b;
       },
       {-4, 0}, {4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collider& shape = c.build();
    runSteps(1);
    EXPECT_EQ(physics.overlapPoint(c.inside), std::vector<Collider*>{&shape});
    EXPECT_TRUE(physics.overlapPoint(c.outside).empty());
    // Destroys from the root, so that the mirrored level goes too and no shape is left for the
    // next case's exact match.
    world.destroyImmediate(shape.object().root());
  }
}

TEST_F(LifecycleTest, AShapeShrunkToNothingComesBackAsItGrows) {
  Body2D& b = ball({0, 0, -0.5f}, 0.5f);
  CircleCollider2D& shape = *b.object().getComponent<CircleCollider2D>();
  // At scale 0 the radius falls below b2_linearSlop, so hasArea is false and the fixture goes
  // while the body stays.
  b.object().setLocalScale(Vec3(0));
  runSteps(1);
  EXPECT_FALSE(shape.hasShape());
  b.addImpulse({1, 0});
  EXPECT_NEAR(b.velocity().x, 2, 1e-5);  // still its whole mass
  b.object().setLocalScale(Vec3(1));
  runSteps(1);
  EXPECT_TRUE(shape.hasShape());
  // After hitting the ball a figure's collider is set to radius 0.5 at run time.
  shape.setRadius(0.8f);
  // The point is 0.75 from the centre, outside the old radius of 0.5 but inside 0.8. No step runs
  // after setRadius, so the query itself has to bring the fixture up to date.
  EXPECT_FALSE(physics.overlapPoint(b.position() + Vec2(0.75f, 0)).empty());
  // Cancels the speed of 2 only if the mass is still 0.5 after the fixture was dropped and rebuilt
  // twice.
  b.addImpulse({-1, 0});
  EXPECT_NEAR(b.velocity().x, 0, 1e-5);
}

}  // namespace
}  // namespace engine::physics_test
