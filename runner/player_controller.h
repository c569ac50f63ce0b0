#pragma once
// The runner's vehicle. It never moves forward on screen: it stands on one
// of three lanes while the road moves past it. Swipes (or a mouse drag, or
// the arrow keys) change lane, taps (or the space bar) jump. The run-wide
// state is static so the road objects, the spawners and the screens read
// and change it without a reference; each new vehicle resets it on its
// first frame.
//
// A copy made under any parent other than "Traffic" (the display stage)
// switches its controller and animation off.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"

namespace engine {
class Animation;
class Input;
class ParticleEmitter;
}  // namespace engine

namespace runner {

// The local positions of the three lanes under "Traffic".
inline constexpr engine::Vec2 kLanePositions[3] = {{-5, 40}, {18, 5}, {44.5f, -30}};

// One finger as the vehicle reads it: the only touch, or the left mouse
// button when no finger is down (a mouse drag acts as one finger).
struct Finger {
  enum class Phase { None, Began, Moved, Stationary, Ended, Cancelled };
  Phase phase = Phase::None;
  engine::Vec2 position{0, 0};
  int fingers = 0;  // fingers on the screen (1 for the mouse)
};
Finger readFinger(const engine::Input& input);

class PlayerController : public engine::Component {
 public:
  // Under 10 pixels of travel on both axes a release is a tap.
  static constexpr float kTapTravel = 10;
  // Each of a boost's ten ramp steps moves the speed by this share of its amount.
  static constexpr float kBoostStep = 0.01f;

  float speed = 10;
  int cost = 0;
  engine::AssetRef<engine::Sprite> crashed;
  inline static int roadLane = 1;
  inline static bool stopPlayer = false;
  inline static bool boost = false;
  inline static float staticSpeed = 0;
  float switchSpeed = 20;
  inline static float staticSwitchSpeed = 0;
  inline static bool isJumping = false;
  inline static bool finishedDriveIn = false;
  engine::Ref<engine::Animation> anim;
  engine::Ref<engine::Animation> shadowAnim;
  engine::Ref<engine::Animation> windAnim;
  engine::Ref<engine::ParticleEmitter> fumeParticles;
  bool enableControls = false;
  float journey = 1;
  engine::Vec2 startPos{0, 0};
  engine::Vec2 endPos{0, 0};
  inline static engine::Ref<PlayerController> playerController;
  engine::Vec3 fp{0, 0, 0};
  engine::Vec3 lp{0, 0, 0};
  float dragDistance = 0;

  // The live vehicle, or nullptr (none yet, or destroyed with its scene).
  static PlayerController* live() { return playerController.get(); }

  // On the live vehicle.
  static void ResetPosition();
  static void EnableControls();
  static void BoostSpeed(float amount);
  static void Crash();
  static void StopSpeed();
  // The run has crashed (once per vehicle); cleared by each new vehicle.
  static bool wrecked() { return wrecked_; }
  // Boosts under way now (each started by BoostSpeed and not yet over).
  static int boostsUnderWay() { return boosts_; }

  void ResetSpeed();
  void StartJump();
  void EndJump();
  void Finished();
  void DriveOut();
  void DestroyVehicle();

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // A finished touch, as the frame step judges it (tests drive it directly).
  void release(engine::Vec2 first, engine::Vec2 last);
  void laneUp();
  void laneDown();
  void jump();

  static void describe(engine::Describe<PlayerController>& d);

 private:
  engine::Routine Boost(float amount);
  engine::Routine BlowWind();
  engine::Routine DeadMenu();
  void endBoost();
  void keys(const engine::Input& input);
  // The road's normal speed now: the vehicle's own plus what the waves added.
  float normalSpeed() const;

  static bool overInterface(engine::Vec2 screenPoint);

  bool driving_ = false;
  bool touchOnInterface_ = false;  // the current touch began on a button  // this copy is the road's vehicle (its parent is "Traffic")
  inline static bool wrecked_ = false;
  inline static int boosts_ = 0;
  // The routines a crash or pause cuts; the end-screen wait is not one of them.
  std::vector<engine::RoutineHandle> boostRoutines_;
};

}  // namespace runner
