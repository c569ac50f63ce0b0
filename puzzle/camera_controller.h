#pragma once
// The puzzle camera: drag to pan within limits, pinch or the mouse wheel to
// zoom, double tap to zoom in at a point or back out. The game controller
// reads IsCameraMoved() so that no piece is grabbed while the view pans,
// and disables this component while a piece is held.

#include "engine/core/codec.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "jigsaw/board_source.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

class CameraController : public jigsaw::PanningCamera {
 public:
  // The smallest orthographic size zooming may reach, whatever the limits say.
  static constexpr float kSmallestSize = 0.5f;

  float zoomSpeed = 1;
  engine::Vec2 zoomLimits{3, -3};  // x: most zoomed out, y: most zoomed in, relative to the initial size
  bool doubleClickZooming = true;
  bool disableZooming = false;
  engine::Vec2 panLimits{10, 8};
  bool disablePanning = false;

  void onStart() override;
  void onLateFrame() override;
  void onDisable() override { pressSeen = false; }

  bool IsCameraMoved() const override { return inMovement; }
  void ReturnCamera(bool resetZoom);

  float initialSize() const { return initialZoom; }
  engine::Vec3 startPosition() const { return initialPosition; }

  static void describe(engine::Describe<CameraController>& d);

 private:
  engine::Vec3 clampToPanArea(engine::Vec3 p) const;
  engine::Vec3 pointerInWorld() const;

  engine::Ref<engine::Camera> controlledCamera;
  engine::Ref<engine::SceneObject> cameraTransform;
  float initialZoom = 5;
  engine::Vec3 initialPosition{0, 0, 0};
  engine::Vec3 deltaPosition{0, 0, 0};
  engine::Vec3 oldPointerPosition{0, 0, 0};
  float doubleClickMaxDelay = 0.3f;
  double doubleClickDelay = 0;
  bool inMovement = false;
  // The press of the current click happened while this camera listened: a
  // release after a piece was dragged (the camera rests meanwhile) is no tap.
  bool pressSeen = false;
};
