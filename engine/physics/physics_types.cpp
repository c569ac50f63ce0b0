/*
 * Adds the three physics component types to the process-wide TypeRegistry, each under a string
 * equal to its class name.
 */
#include "engine/physics/physics_types.h"

#include "engine/core/reflect.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"

namespace engine {

void registerPhysicsTypes() {
  auto& registry = TypeRegistry::global();
  registry.addComponent<Body2D>("Body2D");
  registry.addComponent<CircleCollider2D>("CircleCollider2D");
  registry.addComponent<BoxCollider2D>("BoxCollider2D");
}

}  // namespace engine
