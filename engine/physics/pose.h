#pragma once
// The physics plane is the world's x-y plane; depth stays on the transform.
// These helpers move poses between scene objects (3D transforms) and Box2D
// (a position and an angle in the plane).

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline Vec2 planeOf(const Vec3& v) { return {v.x, v.y}; }

constexpr float kDegreesPerRadian = 57.29577951308232f;

// The part of a rotation that turns about the world z axis, in radians in
// (-pi, pi]; 0 when the rotation has no such part (a half turn about a
// horizontal axis).
float planarAngle(const Quat& rotation);

// -1 when the object's parents mirror the plane (a negative x or y scale,
// as a mirrored level has): turning such an object by +a about z turns its
// picture by -a, so physics turns it the other way to keep both in step.
float mirrorSign(const SceneObject& object);

// The object's pose in the plane, in the body's convention.
float bodyAngleOf(const SceneObject& object);

// Turns the object about the world z axis by `radians` as the body sees it,
// keeping its other rotation axes.
void turnAboutZ(SceneObject& object, float radians);

// Wraps an angle to (-pi, pi].
float wrapAngle(float radians);

}  // namespace engine
