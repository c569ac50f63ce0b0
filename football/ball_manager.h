#pragma once
// The ball: how fast it slows down (freely rolling after a shot, braking
// hard once slow, all but stopped after a goal), its spin after a figure
// hits it, its shadow, its post sound, and the goal it reports to the match
// manager when it enters the opponents' goal area.
//
// Drag is the body's linear damping as Box2D applies it at every fixed step
// of dt = 0.02 s: v *= 1 / (1 + dt x drag). A ball left alone keeps 98.6 %
// of its speed per step with drag 0.7, 96.2 % with 2 and 83.3 % with 10.

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/physics/body.h"

class BallManager : public engine::Component {
 public:
  static constexpr float kDepth = -0.5f;
  static constexpr float kRollingDrag = 0.7f;
  static constexpr float kSlowDrag = 2.0f;
  static constexpr float kSlowSpeed = 2.5f;
  static constexpr float kStoppedDrag = 10.0f;
  static constexpr float kStartMass = 0.5f;
  static constexpr float kStoppedMass = 10.0f;

  int rotationSpeed = 12;  // degrees per frame at the start of a spin
  engine::Ref<engine::SceneObject> shadow;
  bool isUntouched = true;
  engine::AssetRef<engine::AudioClip> ballHitPost;
  engine::AssetRef<engine::AudioClip> ballHit1Up;  // no code plays it
  float ballSpeed = 0;
  bool frFlag = false;

  // Euler angles in degrees: (0, 0, 90) while the ball's depth scale is
  // positive, (0, 0, 0) in a level mirrored vertically.
  engine::Vec3 ShadowAngle() const;
  engine::Vec3 shootCollisionPoint() const { return _shootCollisionPoint; }
  engine::Body2D* body() const { return _rigidbody.get(); }

  void onCreate() override;
  void onStart() override;
  void onPhysicsStep() override;
  void onLateFrame() override;
  void onContactEnter(const engine::Contact& contact) override;
  void onTriggerEnter(engine::Collider& other) override;

  static void describe(engine::Describe<BallManager>& d);

 private:
  engine::Routine Spin();

  engine::Vec3 _shootCollisionPoint{0, 0, 0};
  engine::Ref<engine::Body2D> _rigidbody;
};
