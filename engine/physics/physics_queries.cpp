// Ray and overlap queries of PhysicsWorld.

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pose.h"

namespace engine {
namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Sorting by serial gives results an order that does not depend on addresses or on the layout of
// Box2D's tree.
bool bySerial(const Collider* a, const Collider* b) { return a->physicsSerial() < b->physicsSerial(); }

// Steers Box2D through the returned number: -1 ignores the fixture, 1 goes on with the full ray,
// and a fraction cuts the ray off at that hit.
struct RayCollector : b2RayCastCallback {
  bool all = false;
  bool includeTriggers = true;
  std::vector<RaycastHit> hits;

  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider* c = colliderOf(f);
    if (!c || (f->IsSensor() && !includeTriggers)) return -1;  // pass through
    // The distance stays 0 here, since only castRay knows the ray's length; it fills the field in
    // afterwards.
    RaycastHit hit{c, fromB2(point), fromB2(normal), fraction, 0};
    if (all) {
      hits.push_back(hit);
      return 1;
    }
    // Replacing the stored hit is enough, because the ray has been cut at the previous one and a
    // later report cannot lie farther away.
    hits.assign(1, hit);
    return fraction;  // look only nearer from now on
  }
};

// The colliders whose fixtures pass `test`, in the order they entered the world.
template <class Test>
std::vector<Collider*> collect(const b2World& world, const b2AABB& box, bool includeTriggers, Test&& test) {
  std::vector<Collider*> out;
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      found.push_back(f);
      return true;
    }
  } query;
  // QueryAABB compares bounding boxes only, so what it finds are candidates; `test` then decides
  // on the real shape.
  world.QueryAABB(&query, box);
  for (b2Fixture* f : query.found) {
    Collider* c = colliderOf(f);
    if (c && (includeTriggers || !f->IsSensor()) && test(*f)) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), bySerial);
  return out;
}

}  // namespace

std::vector<RaycastHit> PhysicsWorld::castRay(Vec2 origin, Vec2 direction, float maxDistance, bool includeTriggers,
                                              bool all) {
  // An infinite maxDistance passes this check on purpose of the cap below, which brings it down to
  // kMaxRayLength.
  if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance < 0) {
    logError("ray from ({}, {}) towards ({}, {}) over {} is refused: give a finite origin and direction and a "
             "distance of 0 or more",
             origin.x, origin.y, direction.x, direction.y, maxDistance);
    return {};
  }
  if (glm::length(direction) == 0) {
    // A camera ray along the depth axis, reduced to the plane: it hits what lies under its origin.
    std::vector<RaycastHit> hits;
    for (Collider* c : overlapPoint(origin, includeTriggers)) hits.push_back({c, origin, Vec2(0, 0), 0, 0});
    // overlapPoint sorts by serial, so the one kept is the collider that entered the world first.
    if (!all && hits.size() > 1) hits.resize(1);
    return hits;
  }
  maxDistance = std::min(maxDistance, kMaxRayLength);
  // Box2D asserts on a ray without length, so this has to return before RayCast.
  if (maxDistance == 0) return {};
  // Comes before the cast so that changes made by code since the last step count.
  syncTransforms();
  RayCollector rays;
  rays.all = all;
  rays.includeTriggers = includeTriggers;
  world_.RayCast(&rays, toB2(origin), toB2(origin + glm::normalize(direction) * maxDistance));
  // The direction was normalized and stretched to maxDistance, so a fraction of 0.25 on a ray of 8
  // units means a distance of 2.
  for (RaycastHit& h : rays.hits) h.distance = h.fraction * maxDistance;
  // Box2D reports fixtures in no useful order. Hits at the same fraction fall back to the serial,
  // which keeps equal runs equal.
  std::stable_sort(rays.hits.begin(), rays.hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : bySerial(a.collider, b.collider);
  });
  return rays.hits;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float maxDistance, bool includeTriggers) {
  auto hits = castRay(origin, direction, maxDistance, includeTriggers, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float maxDistance,
                                                 bool includeTriggers) {
  return castRay(origin, direction, maxDistance, includeTriggers, true);
}

std::vector<Collider*> PhysicsWorld::overlapPoint(Vec2 point, bool includeTriggers) {
  if (!finite(point)) {
    logError("point query at ({}, {}) is refused: give a finite point", point.x, point.y);
    return {};
  }
  syncTransforms();
  b2AABB box;
  // Widens the point to a small box for the broad search; TestPoint then checks the exact point,
  // so the margin adds no false hits.
  box.lowerBound = toB2(point) - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = toB2(point) + b2Vec2(b2_linearSlop, b2_linearSlop);
  return collect(world_, box, includeTriggers, [&](const b2Fixture& f) { return f.TestPoint(toB2(point)); });
}

std::vector<Collider*> PhysicsWorld::overlapCircle(Vec2 center, float radius, bool includeTriggers) {
  if (!finite(center) || !std::isfinite(radius) || radius <= 0) {
    logError("circle query at ({}, {}) with radius {} is refused: give a finite centre and a radius above 0", center.x,
             center.y, radius);
    return {};
  }
  syncTransforms();
  b2CircleShape circle;
  circle.m_p = toB2(center);
  circle.m_radius = radius;
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  circle.ComputeAABB(&box, identity, 0);
  return collect(world_, box, includeTriggers, [&](const b2Fixture& f) {
    // The circle's centre is already in world space, hence the identity transform for it and the
    // body's own for the fixture. Child index 0 suffices because circles and polygons have a
    // single child.
    return b2TestOverlap(&circle, 0, f.GetShape(), 0, identity, f.GetBody()->GetTransform());
  });
}

}  // namespace engine
