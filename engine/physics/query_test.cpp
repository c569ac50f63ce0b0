// Ray and overlap queries.

#include <cmath>

#include "engine/physics/physics_test_support.h"

namespace engine::physics_test {
namespace {

// Shared scene for the tests below. The sizes set the expected numbers: the figure spans x from
// -0.5 to 0.5, the post 4.5 to 5.5 and the goal 9 to 11.
class QueryTest : public PhysicsTest {
 protected:
  // Along the x axis: a figure (circle at 0), a post (box at 5), a goal area (trigger at 10).
  QueryTest() {
    SceneObject& f = object("Figure", {0, 0, -0.5f}, "Player");
    body(f);
    figure = &circle(f, 0.5f);
    post = &box(object("Post", {5, 0, 0}, "gatePost"), {1, 1});
    goal = &box(object("Goal", {10, 0, 0}, "opponentGoalTrigger"), {2, 2}, true);
  }
  Collider* figure;
  Collider* post;
  Collider* goal;
};

TEST_F(QueryTest, RaycastFindsTheFirstColliderAlongTheRay) {
  struct Case {
    const char* name;
    Vec2 origin, direction;
    float maxDistance;
    bool includeTriggers;
    Collider* expected;  // nullptr: no hit
    float hitX;
  };
  // A ray from inside the figure skips it and meets the post's near face at 4.5. The short ray
  // runs from -5 to -1 and ends before the figure's edge at -0.5. With no direction, (5.2, 0.2)
  // lies in the post, so the hit is the origin itself.
  const Case cases[] = {
      {"from the left", {-5, 0}, {1, 0}, 100, true, figure, -0.5f},
      {"direction need not be a unit", {-5, 0}, {0.1f, 0}, 100, true, figure, -0.5f},
      {"starting inside the figure", {0, 0}, {1, 0}, 100, true, post, 4.5f},
      {"from the right, triggers included", {20, 0}, {-1, 0}, 100, true, goal, 11},
      {"from the right, triggers left out", {20, 0}, {-1, 0}, 100, false, post, 5.5f},
      {"too short", {-5, 0}, {1, 0}, 4, true, nullptr, 0},
      {"aimed away", {-5, 0}, {0, 1}, 100, true, nullptr, 0},
      {"no direction: what covers the origin", {5.2f, 0.2f}, {0, 0}, 100, true, post, 5.2f},
      {"no direction over empty ground", {2.5f, 0}, {0, 0}, 100, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = physics.raycast(c.origin, c.direction, c.maxDistance, c.includeTriggers);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below dereference the result.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, c.expected);
    EXPECT_NEAR(hit->point.x, c.hitX, 0.02);
    // The normal faces against the ray, so a ray going right expects -1; a zero direction expects
    // 0.
    EXPECT_NEAR(hit->normal.x, c.direction.x > 0 ? -1 : c.direction.x < 0 ? 1 : 0, 1e-4);
    EXPECT_NEAR(hit->distance, std::abs(c.hitX - c.origin.x), 0.02);
    // From x = -5 to the figure's edge at -0.5 the distance is 4.5, so with a maximum of 100 the
    // fraction is 0.045.
    EXPECT_NEAR(hit->fraction, hit->distance / c.maxDistance, 1e-5);
  }
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
  auto hits = physics.raycastAll({-5, 0}, {1, 0});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, figure);
  EXPECT_EQ(hits[1].collider, post);
  EXPECT_EQ(hits[2].collider, goal);
  // Leaving triggers out removes the goal and keeps the figure and the post.
  EXPECT_EQ(physics.raycastAll({-5, 0}, {1, 0}, 100, false).size(), 2u);
}

TEST_F(QueryTest, OverlapPointPicksWhatIsUnderTheFinger) {
  // (0.3, 0.3) is about 0.42 from the centre, within the radius of 0.5.
  EXPECT_EQ(physics.overlapPoint({0.3f, 0.3f}), std::vector<Collider*>{figure});
  EXPECT_EQ(physics.overlapPoint({10.9f, 0.9f}), std::vector<Collider*>{goal});
  EXPECT_TRUE(physics.overlapPoint({10.9f, 0.9f}, false).empty());
  EXPECT_TRUE(physics.overlapPoint({2.5f, 0}).empty());
  // Overlapping colliders come in the order they entered the world.
  SceneObject& glow = object("Glow", {0, 0, 0});
  Collider& halo = circle(glow, 1, 0, true);
  EXPECT_EQ(physics.overlapPoint({0, 0}), (std::vector<Collider*>{figure, &halo}));
  // A figure moved by code is found where it now is, before any physics step.
  figure->object().setPosition({-3, 3, -0.5f});
  EXPECT_EQ(physics.overlapPoint({-3, 3}), std::vector<Collider*>{figure});
}

TEST_F(QueryTest, OverlapCircleFindsEverythingItTouches) {
  // The circle reaches from x = 0.4 to 4.6, just past the figure's edge at 0.5 and the post's at
  // 4.5.
  EXPECT_EQ(physics.overlapCircle({2.5f, 0}, 2.1f), (std::vector<Collider*>{figure, post}));
  // From 6.8 to 9.2 it reaches into the goal at 9 but not back to the post at 5.5.
  EXPECT_EQ(physics.overlapCircle({8, 0}, 1.2f), std::vector<Collider*>{goal});
  EXPECT_TRUE(physics.overlapCircle({8, 0}, 1.2f, false).empty());
  EXPECT_TRUE(physics.overlapCircle({2.5f, 0}, 1).empty());
}

TEST_F(QueryTest, RefusedQueriesAreLoggedAndFindNothing) {
  EXPECT_FALSE(physics.raycast({0, 0}, {std::nanf(""), 1}).has_value());
  EXPECT_TRUE(logged({"ray from (0, 0) towards (nan, 1)", "refused"}));
  EXPECT_TRUE(physics.raycastAll({-5, 0}, {1, 0}, -1).empty());
  EXPECT_TRUE(logged({"over -1", "refused"}));
  EXPECT_TRUE(physics.overlapCircle({0, 0}, -1).empty());
  EXPECT_TRUE(logged({"circle query", "radius -1", "refused"}));
}

}  // namespace
}  // namespace engine::physics_test
