// Trigger areas: enter once, stay at every step inside, exit once; they
// never block; they notice colliders whatever the bodies.

#include <functional>

#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, EnterStayExitWhateverCarriesTheTriggerAndTheVisitor) {
  struct Scene {
    SceneObject* visitor;
    SceneObject* area;
    bool movedByCode;  // else it has a velocity of (5, 0)
  };
  struct Case {
    const char* name;
    // A function rather than a ready scene: all cases share one world, so each scene is built only
    // when its turn comes.
    std::function<Scene()> build;
  };
  // The visitor starts at x = 0 and goes right at 5 units/s; the area is at x = 3.
  const Case cases[] = {
      {"dynamic ball through a goal area",
       [&] {
         SceneObject& area = object("Goal", {3, 0, 0}, "opponentGoalTrigger");
         box(area, {1, 2}, true);
         return Scene{&ball({0, 0, -0.5f}).object(), &area, false};
       }},
      {"trigger ball through a solid box",
       [&] {
         SceneObject& v = object("Ball", {0, 0, -0.5f}, "ball");
         body(v);
         circle(v, 0.5f, 0, true);
         SceneObject& area = object("Post", {3, 0, 0}, "gatePost");
         box(area, {1, 2});
         return Scene{&v, &area, false};
       }},
      {"kinematic trigger through a static box",
       [&] {
         SceneObject& v = object("Car", {0, 0, 0}, "Player");
         body(v, BodyType::Kinematic);
         circle(v, 0.5f, 0, true);
         SceneObject& area = object("Road", {3, 0, 0});
         box(area, {1, 2});
         return Scene{&v, &area, false};
       }},
      {"trigger moved by code over a sleeping ball",
       [&] {
         SceneObject& v = object("Gust", {0, 0, 0});
         box(v, {1, 1}, true);
         Body2D& sleeper = ball({3, 0, -0.5f});
         // The ball has to be asleep before the trigger arrives; otherwise the case would not show
         // that a static shape moved by code wakes it.
         run(60);
         EXPECT_FALSE(sleeper.isAwake());
         return Scene{&v, &sleeper.object(), true};
       }},
      {"collider moved by code through a trigger without a body",
       [&] {
         SceneObject& v = object("Environment", {0, 0, 0});
         box(v, {1, 1});
         SceneObject& area = object("Edge", {3, 0, 0});
         box(area, {1, 2}, true);
         return Scene{&v, &area, true};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s = c.build();
    Probe& onVisitor = probe(*s.visitor);
    Probe& onArea = probe(*s.area);
    Body2D* mover = s.visitor->getComponent<Body2D>();
    // The visitors moved by code have no Body2D, so mover is null for them and is not touched
    // here.
    if (!s.movedByCode) mover->setVelocity({5, 0});
    for (int i = 0; i < 90; ++i) {
      // 5 / 60 per pass over 90 passes is 7.5 units, the same path a velocity of 5 covers in 1.5
      // seconds.
      if (s.movedByCode) s.visitor->setPosition(s.visitor->position() + Vec3(5.0f / 60, 0, 0));
      run(1);
    }

    EXPECT_NEAR(s.visitor->position().x, 7.5f, 0.11);  // went through: nothing blocked it
    if (mover) {
      EXPECT_NEAR(mover->velocity().x, 5, 1e-4);
    }
    for (Probe* p : {&onVisitor, &onArea}) {
      // These must hold before front() is called on the lists below; an empty list has no first
      // element.
      ASSERT_EQ(p->count("trigger enter"), 1);
      ASSERT_EQ(p->count("trigger exit"), 1);
      EXPECT_EQ(p->count("contact enter"), 0);
      const auto enter = p->steps("trigger enter").front();
      const auto exit = p->steps("trigger exit").front();
      const auto stays = p->steps("trigger stay");
      ASSERT_GT(stays.size(), 5u);
      // Neither the enter step nor the exit step counts as a stay: an enter at step 30 and an exit
      // at step 50 leave steps 31 to 49, which is 50 - 30 - 1 = 19.
      ASSERT_EQ(static_cast<std::int64_t>(stays.size()), exit - enter - 1);
      EXPECT_EQ(stays.front(), enter + 1);
      EXPECT_EQ(stays.back(), exit - 1);
    }
    EXPECT_EQ(onVisitor.first("trigger enter")->other, s.area->name());
    EXPECT_EQ(onArea.first("trigger enter")->otherTag, s.visitor->tag());
    // Removed at once so that nothing of this scene is left for the next case to touch.
    world.destroyImmediate(*s.visitor);
    world.destroyImmediate(*s.area);
  }
}

TEST_F(TriggerTest, LeavingByDeactivationIsAnExitForTheOtherSideOnly) {
  SceneObject& area = object("Goal", {0, 0, 0}, "opponentGoalTrigger");
  box(area, {4, 4}, true);
  Probe& onArea = probe(area);
  Body2D& b = ball({0, 0, -0.5f});
  Probe& onBall = probe(b.object());
  runSteps(3);
  ASSERT_EQ(onArea.count("trigger enter"), 1);

  b.object().setActive(false);
  runSteps(2);
  EXPECT_EQ(onArea.count("trigger exit"), 1);
  EXPECT_EQ(onBall.count("trigger exit"), 0);
  // Once the ball is inactive the stays must stop, so three more steps may not raise this count.
  const int staysBefore = onArea.count("trigger stay");
  runSteps(3);
  EXPECT_EQ(onArea.count("trigger stay"), staysBefore);

  b.object().setActive(true);
  runSteps(2);
  EXPECT_EQ(onArea.count("trigger enter"), 2);
  // Coming back counts as a fresh enter for both sides, the ball included even though it was never
  // told of an exit.
  EXPECT_EQ(onBall.count("trigger enter"), 2);
}

TEST_F(TriggerTest, AnObjectGrowingInsideAnAreaStaysInsideIt) {
  // Level figures grow from nothing: the rebuilt shape is the same overlap, not an exit and an enter.
  SceneObject& area = object("Goal", {0, 0, 0});
  box(area, {4, 4}, true);
  Probe& onArea = probe(area);
  Body2D& b = ball({0, 0, -0.5f});
  runSteps(2);
  for (int i = 1; i <= 10; ++i) {
    // The scale goes from 1.1 to 2.0, so every pass changes the shape and forces a rebuild.
    b.object().setLocalScale(Vec3(1 + 0.1f * static_cast<float>(i)));
    runSteps(1);
  }
  EXPECT_EQ(onArea.count("trigger enter"), 1);
  EXPECT_EQ(onArea.count("trigger exit"), 0);
  // Of the first two steps one is the enter and one a stay; the ten growing steps add ten more,
  // making 11.
  EXPECT_EQ(onArea.count("trigger stay"), 11);
}

}  // namespace
}  // namespace engine::physics_test
