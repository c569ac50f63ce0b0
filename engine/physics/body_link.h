#pragma once
// A Box2D body and the scene object it moves with. Both sides remember
// where they were at the last sync, so each step can tell a move made by
// code (the object changed) from a move made by physics (the body changed).

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct BodyLink {
  b2Body* body = nullptr;
  // The object's plane position and world rotation right after the last sync.
  Vec2 objectPosition{0, 0};
  Quat objectRotation{1, 0, 0, 0};
  // The body's pose right after the last sync.
  b2Vec2 bodyPosition{0, 0};
  float bodyAngle = 0;
};

// Creates the body at the object's pose and links it.
b2Body* createLinkedBody(b2World& world, BodyLink& link, const SceneObject& object, const b2BodyDef& def);

// Object → body, before a step. A moved object teleports its body; a turned
// object turns it only when `followRotation` (a dynamic body's angle belongs
// to physics, so a picture spun by code does not disturb it). Returns whether
// the body was moved.
bool pullFromObject(BodyLink& link, const SceneObject& object, bool followRotation);

// Body → object, after a step: x, y and the turn about z; the object keeps
// its depth and its other rotation axes.
void pushToObject(BodyLink& link, SceneObject& object);

// Puts body and object at `position` and `angle` (radians) at once.
void teleport(BodyLink& link, SceneObject& object, Vec2 position, float angle);

}  // namespace engine
