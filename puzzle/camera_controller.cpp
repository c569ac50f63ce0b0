/*
 * Pans and zooms an orthographic camera from mouse or touch input. onStart picks the camera and
 * records its size and position; onLateFrame measures its limits from these and ReturnCamera goes
 * back to them, so onStart must have run first. Each late frame handles panning, then gathers
 * pinch, wheel and double-tap changes into one size, which it clamps before writing.
 */
#include "puzzle/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace {
// pointerInWorld gives z 0, so a z of 1 can never match a real pointer position.
const engine::Vec3 kNoPointer{0, 0, 1};
// Orthographic size per wheel notch.
constexpr float kWheelStep = 0.5f;
}  // namespace

void CameraController::describe(engine::Describe<CameraController>& d) {
  d.field("zoomSpeed", &CameraController::zoomSpeed)
      .field("zoomLimits", &CameraController::zoomLimits)
      .field("doubleClickZooming", &CameraController::doubleClickZooming)
      .field("disableZooming", &CameraController::disableZooming)
      .field("panLimits", &CameraController::panLimits)
      .range(0, 1000)
      .field("disablePanning", &CameraController::disablePanning)
      .method("ReturnCamera", &CameraController::ReturnCamera);
}

void CameraController::onStart() {
  // An assigned camera wins, then one on this object, and only then the main camera.
  if (!controlledCamera) {
    if (auto* own = getComponent<engine::Camera>()) controlledCamera = engine::Ref<engine::Camera>(own);
  }
  if (!controlledCamera) {
    if (engine::Camera* main = engine::Camera::main()) {
      engine::logWarning("There's no camera attached/assigned for CameraController component of {}. We'll use first found Main Camera.",
                         object().name());
      controlledCamera = engine::Ref<engine::Camera>(main);
    }
  }
  engine::Camera* camera = controlledCamera.get();
  if (!camera) {
    engine::logError("We can't find any camera in scene - please add it");
    return;
  }
  cameraTransform = engine::Ref<engine::SceneObject>(&camera->object());
  initialZoom = camera->orthographicSize;
  initialPosition = camera->object().position();
}

engine::Vec3 CameraController::pointerInWorld() const {
  engine::Vec3 p = controlledCamera->screenToWorld(engine::World::current().input().mousePosition());
  p.z = 0;
  return p;
}

// The area is centred on the starting position, and z passes through. A limit below 0 would put
// the lower bound above the upper, which std::clamp does not allow.
engine::Vec3 CameraController::clampToPanArea(engine::Vec3 p) const {
  return {std::clamp(p.x, initialPosition.x - panLimits.x, initialPosition.x + panLimits.x),
          std::clamp(p.y, initialPosition.y - panLimits.y, initialPosition.y + panLimits.y), p.z};
}

void CameraController::onLateFrame() {
  engine::Camera* camera = controlledCamera.get();
  if (!camera || !cameraTransform) return;
  engine::World& world = engine::World::current();
  const engine::Input& input = world.input();
  engine::SceneObject& view = *cameraTransform;

  if (!disablePanning && input.touchCount() < 2) {
    inMovement = false;
    if (input.mouseButtonDown(0) || oldPointerPosition == kNoPointer) oldPointerPosition = pointerInWorld();
    if (input.mouseButton(0)) {
      inMovement = true;
      deltaPosition = oldPointerPosition - pointerInWorld();
      if (std::abs(deltaPosition.x) > 0.001f || std::abs(deltaPosition.y) > 0.001f) {
        const engine::Vec3 at = view.position();
        view.setPosition(clampToPanArea({at.x + deltaPosition.x, at.y + deltaPosition.y, at.z}));
        // The camera has moved, so the same pointer now lies elsewhere in the world: with the
        // anchor at 3 and the pointer at 2, the camera shifts by 1 and the pointer reads 3 again.
        oldPointerPosition = pointerInWorld();
      }
    }
  }
  if (disableZooming) return;

  // A release counts as a tap only if its press was seen here, with zooming enabled.
  if (input.mouseButtonDown(0)) pressSeen = true;
  const bool tapped = input.mouseButtonUp(0) && pressSeen;
  if (input.mouseButtonUp(0)) pressSeen = false;
  float size = camera->orthographicSize;
  if (input.touchCount() >= 2) {
    // Forgets the anchor, so panning after a pinch starts from the pointer's new place instead of
    // jumping.
    oldPointerPosition = kNoPointer;
    const engine::Touch& a = input.touch(0);
    const engine::Touch& b = input.touch(1);
    const float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = glm::distance(a.position, b.position);
    // Spreading the fingers shrinks the size, which zooms in: going from 200 to 250 apart at
    // zoomSpeed 1 takes off 0.5.
    size += (before - now) * zoomSpeed / 100.0f;
  }
  if (input.mouseWheel() != 0) size -= input.mouseWheel() * kWheelStep * zoomSpeed;
  if (doubleClickZooming && tapped && world.timeScale() > 0) {
    const double now = world.unscaledTime();
    // doubleClickDelay holds the unscaled time until which a second tap counts; a later tap opens
    // a new window.
    if (now < doubleClickDelay) {
      if (size < initialZoom) {
        size = initialZoom;
      } else {
        // Zoom in where the second tap landed, without leaving the pan area.
        const engine::Vec3 target = pointerInWorld();
        view.setPosition(clampToPanArea({target.x, target.y, view.position().z}));
        size = initialZoom + zoomLimits.y;
      }
      doubleClickDelay = 0;
    } else {
      doubleClickDelay = now + doubleClickMaxDelay;
    }
  }
  // The limits are offsets from the starting size, in either order: size 5 with -2 and 3 allows 3
  // to 8.
  const float lo = std::min(initialZoom + zoomLimits.y, initialZoom + zoomLimits.x);
  const float hi = std::max(initialZoom + zoomLimits.y, initialZoom + zoomLimits.x);
  // kSmallestSize is applied last, so it wins over the limits.
  camera->orthographicSize = std::max(kSmallestSize, std::clamp(size, lo, hi));
}

void CameraController::ReturnCamera(bool resetZoom) {
  if (!cameraTransform) return;
  cameraTransform->setPosition(initialPosition);
  if (resetZoom && controlledCamera) controlledCamera->orthographicSize = initialZoom;
}
