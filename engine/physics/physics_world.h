#pragma once
// The 2D physics of one engine World: a Box2D world in the x-y plane.
//
// Installed on a World (by install(), or by the first Body2D or collider
// that is enabled), it runs once per fixed step, after every component's
// onPhysicsStep:
//   1. objects moved by code take their bodies along (teleport), colliders
//      whose object was scaled, mirrored or moved relative to their body
//      are rebuilt, fields changed through reflection are applied;
//   2. the Box2D world steps by the World's fixed step (8 velocity and 3
//      position iterations);
//   3. bodies moved by physics write x, y and their turn about z back to
//      their objects, which keep their depth and other rotation axes;
//   4. contacts and trigger overlaps of the step are delivered: enter and
//      exit once, stay at every step in between.
// Solid contacts need a dynamic body on one side (Box2D's rule); trigger
// overlaps are reported whatever the bodies (two colliders moved by code
// notice each other too).

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/physics/contact.h"
#include "engine/physics/contact_tracker.h"

namespace engine {

class World;
class Body2D;
class Collider;

class PhysicsWorld {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // Rays are cut to this length: Box2D works in floats.
  static constexpr float kMaxRayLength = 10000;

  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics of `world`, installed first when there is none. The world
  // owns it (through its physics-step hook).
  static PhysicsWorld& install(World& world);
  static PhysicsWorld& of(World& world) { return install(world); }
  // The installed physics, or nullptr.
  static PhysicsWorld* find(const World& world);
  // The physics of World::current(), installed when there is none.
  static PhysicsWorld& current();

  // Zero by default: the pitch is seen from above.
  Vec2 gravity() const;
  void setGravity(Vec2 gravity);

  // One fixed step (the hook calls it with the World's fixed step).
  void step(float seconds);
  // Step 1 above, at once. Queries do it first, so they see what code just moved.
  void syncTransforms();
  std::int64_t stepCount() const { return steps_; }
  // Box2D bodies, the static bodies of colliders without a Body2D included.
  int bodyCount() const { return world_.GetBodyCount(); }

  // ---- queries (triggers included unless asked otherwise)
  // The first collider along the ray; a collider the ray starts inside is not
  // hit. A zero direction (a camera ray along the depth axis, reduced to the
  // plane) hits what covers the origin, at fraction 0.
  std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float maxDistance = kMaxRayLength,
                                    bool includeTriggers = true);
  // Every collider along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 direction, float maxDistance = kMaxRayLength,
                                     bool includeTriggers = true);
  // The colliders covering a point, in the order they entered the world.
  std::vector<Collider*> overlapPoint(Vec2 point, bool includeTriggers = true);
  std::vector<Collider*> overlapCircle(Vec2 center, float radius, bool includeTriggers = true);

  // ---- used by Body2D and the colliders as they come and go
  void addBody(Body2D& body);
  void removeBody(Body2D& body);
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  // Re-reads a collider's shape now (its setters call this).
  void refreshCollider(Collider& collider);

  // The Box2D world, for what this layer does not offer.
  b2World& box2d() { return world_; }

 private:
  PhysicsWorld();
  b2Body* bodyOf(const Collider& c) const;
  Body2D* nearestBody(const Collider& c) const;
  void attach(Collider& c);
  bool rebuildIfChanged(Collider& c);
  void dropFixture(Collider& c);
  void destroyBody(b2Body* body);
  void destroyLater();
  void wake(b2Body& body);
  void writeBack();
  void updateSensorOverlaps();
  std::vector<RaycastHit> castRay(Vec2 origin, Vec2 direction, float maxDistance, bool includeTriggers, bool all);

  ContactTracker tracker_;  // before world_: Box2D may call it until the world is gone
  b2World world_;
  std::vector<Body2D*> bodies_;        // in the order they came
  std::vector<Collider*> colliders_;   // in the order they came
  // Trigger overlaps between two non-dynamic bodies, which Box2D does not test.
  std::map<PairKey, std::pair<Collider*, Collider*>> sensorOverlaps_;
  // Box2D objects whose owner went while Box2D was stepping (never expected:
  // component code does not run inside the step), destroyed after it.
  std::vector<b2Fixture*> doomedFixtures_;
  std::vector<b2Body*> doomedBodies_;
  std::uint64_t nextSerial_ = 1;
  std::int64_t steps_ = 0;
  const World* owner_ = nullptr;
};

}  // namespace engine
