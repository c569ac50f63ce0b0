/*
 * Keeps a Box2D body and a scene object at one pose by comparing each side with the values stored
 * at the last sync. Pulling copies a changed object into the body, and pushing copies a changed
 * body into the object. Whenever either side is written, both poses are stored again at the end,
 * so the copy is not taken for a new move on the next call.
 */
#include "engine/physics/body_link.h"

#include <cmath>

#include "engine/physics/pose.h"

namespace engine {
namespace {

// Code that writes back the position physics gave it (the ball keeps its
// depth that way) lands a rounding error away; that is not a move.
bool movedFrom(Vec2 a, Vec2 b) {
  Vec2 d = glm::abs(a - b);
  // Float spacing widens with the coordinate, so the tolerance does too: 1e-5 up to 1 unit from
  // the origin, 2e-4 at 20 units.
  float tolerance = 1e-5f * std::max(1.0f, std::max(std::abs(b.x), std::abs(b.y)));
  return d.x > tolerance || d.y > tolerance;
}

void remember(BodyLink& link, const SceneObject& object) {
  link.objectPosition = planeOf(object.position());
  link.objectRotation = object.rotation();
  link.bodyPosition = link.body->GetPosition();
  link.bodyAngle = link.body->GetAngle();
}

}  // namespace

b2Body* createLinkedBody(b2World& world, BodyLink& link, const SceneObject& object, const b2BodyDef& def) {
  b2BodyDef d = def;
  d.position = toB2(planeOf(object.position()));
  d.angle = bodyAngleOf(object);
  link.body = world.CreateBody(&d);
  remember(link, object);
  return link.body;
}

bool pullFromObject(BodyLink& link, const SceneObject& object, bool followRotation) {
  Vec2 position = planeOf(object.position());
  Quat rotation = object.rotation();
  bool moved = movedFrom(position, link.objectPosition);
  bool turned = followRotation && rotation != link.objectRotation;
  if (!moved && !turned) return false;
  // A move without a followed turn keeps the body's present angle.
  float angle = turned ? bodyAngleOf(object) : link.body->GetAngle();
  link.body->SetTransform(toB2(position), angle);
  remember(link, object);
  return true;
}

void pushToObject(BodyLink& link, SceneObject& object) {
  b2Vec2 p = link.body->GetPosition();
  float a = link.body->GetAngle();
  if (p == link.bodyPosition && a == link.bodyAngle) return;
  object.setPosition(Vec3(p.x, p.y, object.position().z));
  // Turns by the change alone: from a stored 0.5 to 0.7 radians adds 0.2.
  turnAboutZ(object, a - link.bodyAngle);
  remember(link, object);
}

void teleport(BodyLink& link, SceneObject& object, Vec2 position, float angle) {
  object.setPosition(Vec3(position.x, position.y, object.position().z));
  // Must come before SetTransform, which overwrites the old angle and would make this difference
  // 0.
  turnAboutZ(object, angle - link.body->GetAngle());
  link.body->SetTransform(toB2(position), angle);
  remember(link, object);
}

}  // namespace engine
