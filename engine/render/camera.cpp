/*
 * Converts between world units and screen pixels from the camera object's pose and the current
 * Screen size, reading both afresh on each call. worldToScreen goes through the matrix;
 * screenToWorld undoes the same steps by hand, then slides along the view direction to the wanted
 * depth.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"

namespace engine {

float Camera::pixelsPerUnit() const {
  // The floor of 1e-6 keeps a zero or negative size from dividing by zero or flipping the view.
  return static_cast<float>(Screen::height()) / (2.0f * std::max(orthographicSize, 1e-6f));
}

Vec2 Camera::halfExtents() const {
  float h = std::max(orthographicSize, 1e-6f);
  return {h * static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()), h};
}

Mat4 Camera::worldToScreenMatrix() const {
  const SceneObject& o = object();
  // The view ignores the camera object's scale: only where it is and how it is turned.
  Mat4 cameraToWorld = glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
  float ppu = pixelsPerUnit();
  Mat4 toPixels = glm::translate(Mat4(1), Vec3(Screen::size() / 2.0f, 0)) * glm::scale(Mat4(1), Vec3(ppu, ppu, 1));
  return toPixels * glm::inverse(cameraToWorld);
}

Vec2 Camera::worldToScreen(const Vec3& world) const { return Vec2(worldToScreenMatrix() * Vec4(world, 1)); }

Vec3 Camera::screenToWorld(Vec2 screen, float worldZ) const {
  const SceneObject& o = object();
  Quat rot = o.rotation();
  Vec2 local = (screen - Screen::size() / 2.0f) / pixelsPerUnit();
  Vec3 onCameraPlane = o.position() + rot * Vec3(local, 0);
  Vec3 along = rot * Vec3(0, 0, 1);
  // A view direction with almost no z never reaches the plane z = worldZ, and the division below
  // would blow up.
  if (std::abs(along.z) < 1e-6f) return onCameraPlane;
  return onCameraPlane + along * ((worldZ - onCameraPlane.z) / along.z);
}

Camera* Camera::main() {
  World* w = World::currentOrNull();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(const World& world) {
  for (Camera* c : world.findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace engine
