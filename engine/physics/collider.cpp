/*
 * Holds what the collider shapes share: joining and leaving the physics world, settings that take
 * effect at once, and the recipe for a Box2D fixture. A setter stores its value and calls
 * refresh(), while recipe() takes the outline from the subclass and checks the material values.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"

namespace engine {

SceneObject& Collider::attachedObject() const { return attached_ ? attached_->object() : object(); }

void Collider::onEnable() { PhysicsWorld::of(World::current()).addCollider(*this); }

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  refresh();
}

void Collider::setFriction(float friction) {
  friction_ = friction;
  refresh();
}

void Collider::setRestitution(float restitution) {
  restitution_ = restitution;
  refresh();
}

void Collider::setOffset(Vec2 offset) {
  offset_ = offset;
  refresh();
}

void Collider::refresh() {
  // Without a world the setters only store; recipe() reads the values later.
  if (world_) world_->refreshCollider(*this);
}

Mat4 Collider::toWorld() const { return object().localToWorld(); }

void Collider::report(const std::string& problem) {
  // insert() tells whether the text is new, so a different bad value is logged again.
  if (reported_.insert(problem).second) logError("{}: {}", description(), problem);
}

float Collider::checkedMaterial(float& value, const char* name) {
  if (std::isfinite(value) && value >= 0) return value;
  report(fmt::format("{} {} is refused: it must be 0 or more; 0 is used until it is fixed", name, value));
  // The stored value stays as it was; only the recipe gets the 0.
  return 0;
}

FixtureRecipe Collider::recipe(const b2Transform& frame) {
  FixtureRecipe r;
  ShapeOutline world = worldOutline();
  // Without area the recipe keeps its default shape.
  if (world.hasArea()) r.shape = inFrame(world, frame);
  r.sensor = isTrigger_;
  r.friction = checkedMaterial(friction_, "friction");
  r.restitution = checkedMaterial(restitution_, "restitution");
  return r;
}

}  // namespace engine
