/*
 * Converts between 3D object rotations and the single angle of the physics plane, flipping its
 * sign under parents that mirror the plane.
 */
#include "engine/physics/pose.h"

#include <cmath>

namespace engine {

float wrapAngle(float a) {
  constexpr float kPi = 3.14159265358979f;
  a = std::remainder(a, 2 * kPi);
  // remainder returns values from -pi to pi inclusive, so only the low end has to move: -pi
  // becomes pi.
  return a <= -kPi ? a + 2 * kPi : a;
}

float planarAngle(const Quat& q) {
  // Twist about z: the rotation's (w, z) pair alone.
  if (std::abs(q.w) < 1e-6f && std::abs(q.z) < 1e-6f) return 0;
  // A quarter turn about z has w = z = 0.707; atan2 gives pi/4, and doubling it gives pi/2.
  return wrapAngle(2 * std::atan2(q.z, q.w));
}

float mirrorSign(const SceneObject& object) {
  const SceneObject* parent = object.parent();
  if (!parent) return 1;
  Vec3 s = parent->lossyScale();
  return s.x * s.y < 0 ? -1.0f : 1.0f;
}

float bodyAngleOf(const SceneObject& object) { return mirrorSign(object) * planarAngle(object.rotation()); }

void turnAboutZ(SceneObject& object, float radians) {
  if (radians == 0) return;
  Quat turn = glm::angleAxis(mirrorSign(object) * radians, Vec3(0, 0, 1));
  object.setRotation(glm::normalize(turn * object.rotation()));
}

}  // namespace engine
