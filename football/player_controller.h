#pragma once
// The shooting control. The user presses on one of their figures, drags the
// pointer away from it (opposite to where the figure should go) and lets
// go: the figure gets an impulse from the pointer back through itself,
// growing with the drag length up to a cap. While dragging, an arrow under
// the figure turns and stretches and a circle grows with the strength.
// One shot per level: `canShoot` opens when the level has been shown and
// closes at the first valid release.
//
// Drag is the body's linear damping as Box2D applies it at every fixed step
// of dt = 0.02 s: v *= 1 / (1 + dt x drag). A figure left alone keeps 98.6 %
// of its speed per step with drag 0.7, and 96.2 % with drag 2 (after a goal).

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/physics/contact.h"

namespace engine {
class Body2D;
class WorldDrawable;
}  // namespace engine

namespace football {

// The pointer as the pitch reads it this frame: the left mouse button, or
// the first finger when the mouse is not pressed.
struct PointerSample {
  bool down = false;  // pressed this frame
  bool held = false;  // pressed now
  bool up = false;    // let go this frame
  engine::Vec2 position{0, 0};  // screen pixels
};
PointerSample samplePointer(const engine::Input& input);

// The world point under a screen point, `depthInFront` units in front of
// the main camera; nullopt without a camera.
std::optional<engine::Vec3> pointerWorldPoint(engine::Vec2 screen, float depthInFront = 10);

}  // namespace football

class playerController : public engine::Component {
 public:
  static constexpr float kPowerPerUnit = 12;
  static constexpr float kImpulseScale = -1.1f;
  static constexpr float kGentleImpulse = 12;  // impulses up to this length are softened
  static constexpr float kGentleFactor = 0.75f;
  static constexpr float kShotThreshold = 0.75f;
  static constexpr float kAimThreshold = 0.9f;
  static constexpr float kRollingDrag = 0.7f;
  static constexpr float kAfterGoalDrag = 2.0f;

  struct Ray {
    engine::Vec3 origin{0, 0, 0};
    engine::Vec3 direction{0, 0, 0};
  };

  engine::Ref<engine::WorldDrawable> selectionCircle;
  engine::Ref<engine::SceneObject> helperBegin;
  engine::Ref<engine::SceneObject> helperEnd;
  engine::Ref<engine::WorldDrawable> arrowPlane;
  engine::Ref<engine::WorldDrawable> shootCircle;
  float currentDistance = 0;
  float safeDistance = 0;
  float pwr = 0.1f;
  engine::Vec3 shootDirectionVector{0, 0, 0};
  // How far from the figure's centre a press takes it, in pitch units: the
  // size of its drawn glow, so what shows as the figure answers the press
  // (the collider, smaller, always does too).
  float pressRadius = 0;
  inline static bool canShoot = false;
  inline static bool showPlayerGlow = true;
  // What the development aid's ray from the figure towards the mirrored point hit.
  std::optional<engine::RaycastHit> hitInfo;
  Ray ray;

  void onCreate() override;
  void onFrame() override;
  // The pointer is read after every frame step, so the drag point has
  // already followed the pointer this frame.
  void onLateFrame() override;

  // The pointer gestures on this figure (called by the pointer reading, and
  // usable by code that drives the figure directly).
  void OnMouseDrag();
  void OnMouseUp();
  bool isPressed() const { return pressed_; }

  static void describe(engine::Describe<playerController>& d);

 private:
  void UpdateAimingDisplay(const engine::Vec3& figure, const engine::Vec3& dragPoint);
  void HideAim();
  bool pointerIsOnFigure(engine::Vec2 screen) const;

  bool pressed_ = false;
};

// On the figures: contact sounds, and a collider-size correction after
// hitting the ball.
class playerColliderManager : public engine::Component {
 public:
  static constexpr float kRadiusAfterBallHit = 0.5f;
  static constexpr double kCorrectionDelay = 0.05;

  engine::AssetRef<engine::AudioClip> unitsBallHit;
  engine::AssetRef<engine::AudioClip> unitsGeneralHit;
  engine::AssetRef<engine::AudioClip> unitsBorderHit;

  void onContactEnter(const engine::Contact& contact) override;
  static void describe(engine::Describe<playerColliderManager>& d);

 private:
  engine::Routine CorrectCollider();
};

// On the drag point: keeps its object under the pointer, at depth zOffset.
class mouseFollow : public engine::Component {
 public:
  const float zOffset = -0.5f;
  engine::Vec3 tmpPosition{0, 0, 0};

  void onStart() override;
  void onFrame() override;
  static void describe(engine::Describe<mouseFollow>& d);
};
