#pragma once
// What contact callbacks and queries hand to components.

#include "engine/core/math.h"

namespace engine {

class Collider;
class Body2D;
class SceneObject;

// One side's view of a contact between two solid colliders, given to
// onContactEnter, onContactStay and onContactExit on every component of the
// collider's object (and of its body's object when that is another one).
struct Contact {
  Collider* collider = nullptr;     // this side's collider
  Collider* other = nullptr;        // the other side's collider
  SceneObject* otherObject = nullptr;  // the other collider's object (its tag says what was hit)
  Body2D* otherBody = nullptr;      // the body carrying the other collider; nullptr for a
                                    // collider without a Body2D or one removed since
  // First contact point in world coordinates. On enter: where the shapes met;
  // on stay: the current point; on exit: the last point seen.
  Vec2 point{0, 0};
  // Unit vector from the other collider towards this one: the way this side is pushed.
  Vec2 normal{0, 0};
  // This side's velocity minus the other's at the contact point. On enter it
  // is measured before the collision is resolved (the speed of the impact).
  Vec2 relativeVelocity{0, 0};
};

// A ray query's hit.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec2 point{0, 0};     // where the ray enters the collider
  Vec2 normal{0, 0};    // the collider's outward normal there
  float fraction = 0;   // along the ray: 0 at the origin, 1 at maxDistance
  float distance = 0;   // from the origin, in scene units
};

}  // namespace engine
