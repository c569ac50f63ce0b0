#pragma once
// The orthographic world camera. Its object's position is the centre of the
// view and its rotation turns the view; orthographicSize is half the view's
// height in world units, and the width follows the screen's shape. The
// screen is the whole Screen (pixels, origin bottom left, y up).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0, 0, 0, 1};

  // Screen pixels per world unit.
  float pixelsPerUnit() const;
  // World coordinates to screen pixels (depth is ignored: the view is orthographic).
  Vec2 worldToScreen(const Vec3& world) const;
  // The world point seen at a screen pixel, on the plane z = worldZ (on the
  // camera's own plane when the view runs along that plane).
  Vec3 screenToWorld(Vec2 screen, float worldZ = 0) const;
  // World to screen pixels as one matrix (x, y in pixels; z the depth along the view).
  Mat4 worldToScreenMatrix() const;
  // Half the view's width and height in world units.
  Vec2 halfExtents() const;

  // The first active and enabled camera of the current world (nullptr if none).
  static Camera* main();
  static Camera* main(const World& world);

  static void describe(Describe<Camera>& d) {
    d.field("orthographicSize", &Camera::orthographicSize).field("backgroundColor", &Camera::backgroundColor);
  }
};

}  // namespace engine
