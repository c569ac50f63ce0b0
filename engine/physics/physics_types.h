#pragma once
// Registration of the physics components for scene files and copies.

namespace engine {

// Registers Body2D, CircleCollider2D and BoxCollider2D.
void registerPhysicsTypes();

}  // namespace engine
