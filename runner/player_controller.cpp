/*
 * Drives the runner's vehicle: turns touches, mouse and keys into lane changes and jumps, and
 * holds the road speed that boosts, pauses and crashes change. onStart makes the road's copy the
 * live vehicle and resets shared static state; EnableControls then lets onFrame read input and
 * sets the speeds through ResetSpeed. A lane change sets start, end and journey, and later frames
 * slide along them before input is read again. Boosts run as routines that raise and lower
 * staticSpeed, so StopSpeed and Crash must end them for the speed to stay at zero.
 */
#include "runner/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/ui_system.h"
#include "runner/object_parts.h"
#include "runner/screens.h"
#include "runner/spawn_traffic.h"

namespace runner {

// Touches win over the mouse, which is read only when no finger is down. Only the first touch
// gives position and phase, but fingers holds the full count, so a caller can turn down
// multi-touch.
Finger readFinger(const engine::Input& input) {
  Finger f;
  if (input.touchCount() > 0) {
    f.fingers = input.touchCount();
    const engine::Touch& t = input.touch(0);
    f.position = t.position;
    switch (t.phase) {
      case engine::TouchPhase::Began: f.phase = Finger::Phase::Began; break;
      case engine::TouchPhase::Moved: f.phase = Finger::Phase::Moved; break;
      case engine::TouchPhase::Stationary: f.phase = Finger::Phase::Stationary; break;
      case engine::TouchPhase::Ended: f.phase = Finger::Phase::Ended; break;
      case engine::TouchPhase::Cancelled: f.phase = Finger::Phase::Cancelled; break;
    }
    return f;
  }
  f.position = input.mousePosition();
  // Press and release are tested before the held state, so the frame of a press gives Began and
  // not Moved. A held mouse gives Moved even when it stands still.
  if (input.mouseButtonDown(0)) {
    f.phase = Finger::Phase::Began;
  } else if (input.mouseButtonUp(0)) {
    f.phase = Finger::Phase::Ended;
  } else if (input.mouseButton(0)) {
    f.phase = Finger::Phase::Moved;
  } else {
    return f;
  }
  f.fingers = 1;
  return f;
}

namespace {

// Sampling time 0 after the stop puts the pose back to the clip's start, so a vehicle wrecked in
// mid-jump does not stay in the air.
void stopAndSampleFirstFrame(engine::Animation* a, const std::string& clip) {
  if (!a) return;
  a->stop(clip);
  a->sample(clip, 0);
}

}  // namespace

// ---------------------------------------------------------------- static operations

void PlayerController::ResetPosition() {
  if (PlayerController* p = live()) p->object().setLocalPosition({kLanePositions[1].x, kLanePositions[1].y, p->object().localPosition().z});
}

void PlayerController::EnableControls() {
  PlayerController* p = live();
  if (!p) return;
  // Set before the pause check, so that controls are already on when a paused run resumes.
  p->enableControls = true;
  // A pause taken before the controls came on stays: resuming restores the speed.
  if (Pause::pauseGame || wrecked_) return;
  p->ResetSpeed();
}

void PlayerController::BoostSpeed(float amount) {
  PlayerController* p = live();
  if (!p || stopPlayer) return;
  p->boostRoutines_.push_back(p->startRoutine(p->Boost(amount)));
}

void PlayerController::Crash() {
  // A wrecked vehicle crashes once: later contacts find it stopped already.
  if (wrecked_) return;
  wrecked_ = true;
  staticSpeed = 0;
  staticSwitchSpeed = 0;
  stopPlayer = true;
  PlayerController* p = live();
  if (!p) return;
  // A boost left running would lift the speed from 0 back to normalSpeed on its way down, because
  // its ramp does not go below that.
  p->endBoost();
  if (engine::SceneObject* body = p->object().findChild("Vehicle/Body")) {
    if (auto* view = body->getComponent<engine::SpriteView>(); view && p->crashed) view->sprite = p->crashed;
    if (auto* idle = body->getComponent<engine::Animation>()) idle->stop("Idle");
  }
  if (engine::SceneObject* smokes = p->object().findChild("Vehicle/Smokes")) smokes->setActive(true);
  stopAndSampleFirstFrame(p->anim.get(), "Jump");
  stopAndSampleFirstFrame(p->shadowAnim.get(), "ShadowJump");
  // The stopped Jump clip can no longer reach its EndJump event, so the flag is cleared by hand.
  isJumping = false;
  p->startRoutine(p->DeadMenu());
}

void PlayerController::StopSpeed() {
  PlayerController* p = live();
  if (p) {
    // Cuts the wind routine too, which boostRoutines_ does not hold.
    p->stopAllRoutines();
    p->boostRoutines_.clear();
    p->endBoost();
  }
  boost = false;
  boosts_ = 0;
  staticSpeed = 0;
  staticSwitchSpeed = 0;
  stopPlayer = true;
  // Disabling the animation holds a jump where it is, and isJumping keeps its value; ResetSpeed
  // enables it again so the jump can go on.
  if (p)
    if (engine::Animation* a = p->anim.get()) a->setEnabled(false);
}

// ---------------------------------------------------------------- instance operations

float PlayerController::normalSpeed() const { return speed + SpawnTraffic::increaseSpeed; }

// Both the first start and a resume come here. With a speed of 10 and 0.2 added by the waves, the
// road gets 10.2.
void PlayerController::ResetSpeed() {
  staticSpeed = normalSpeed();
  staticSwitchSpeed = switchSpeed;
  engine::Animation* a = anim.get();
  if (stopPlayer || (a && !a->enabled())) {
    stopPlayer = false;
    if (a) a->setEnabled(true);
  }
}

// StartJump and EndJump are called by name from events of the Jump clip, so isJumping follows the
// animation and not the tap.
void PlayerController::StartJump() { isJumping = true; }
void PlayerController::EndJump() { isJumping = false; }
void PlayerController::Finished() { finishedDriveIn = true; }

void PlayerController::DriveOut() {
  if (PlayerController* p = live())
    if (engine::Animation* a = p->anim.get()) a->play("DriveOut");
}

void PlayerController::DestroyVehicle() { engine::destroy(object()); }

// ---------------------------------------------------------------- steps

void PlayerController::onCreate() {
  engine::SceneObject* parent = object().parent();
  // Only the copy under "Traffic" drives. Others turn themselves off here, before onStart could
  // make them the live vehicle and reset the run's shared state.
  driving_ = parent && parent->name() == "Traffic";
  if (driving_) return;
  setEnabled(false);
  if (auto* a = getComponent<engine::Animation>()) a->setEnabled(false);
}

void PlayerController::onStart() {
  playerController = engine::Ref<PlayerController>(this);
  anim = engine::Ref<engine::Animation>(getComponent<engine::Animation>());
  shadowAnim = engine::Ref<engine::Animation>(animationOf(object().findChild("Square-Shadow")));
  windAnim = engine::Ref<engine::Animation>(animationOf(object().findChild("Winds")));
  engine::SceneObject* fumes = object().findChild("Vehicle/Fumes");
  fumeParticles = engine::Ref<engine::ParticleEmitter>(fumes ? fumes->getComponent<engine::ParticleEmitter>() : nullptr);
  // Whole-number division: a height of 1080 gives 10 pixels, and 1136 gives 11.
  dragDistance = static_cast<float>(engine::Screen::height() / 100);
  finishedDriveIn = false;
  boost = false;
  boosts_ = 0;
  wrecked_ = false;
  Pause::pauseGame = false;
  stopPlayer = false;
  isJumping = false;
  enableControls = false;
  roadLane = 1;
  journey = 1;
  // One past the lane's number, so the vehicle is drawn after that lane's container and before the
  // next lane's.
  if (object().parent()) object().setSiblingIndex(roadLane + 1);
  staticSpeed = speed;
  const engine::Vec3 at = object().localPosition();
  endPos = {at.x, at.y};
}

void PlayerController::onFrame() {
  if (stopPlayer || !enableControls) return;
  if (journey < 1) {
    // At a switch speed of 20 the journey goes from 0 to 1 in 0.05 seconds. It can overshoot 1, so
    // the fraction is clamped and the vehicle ends exactly on endPos.
    journey += engine::Time::deltaTime() * staticSwitchSpeed;
    const engine::Vec2 p = startPos + (endPos - startPos) * std::clamp(journey, 0.0f, 1.0f);
    object().setLocalPosition({p.x, p.y, object().localPosition().z});
  } else {
    engine::Input& input = engine::World::current().input();
    const Finger f = readFinger(input);
    if (f.fingers == 1) {
      const engine::Vec3 at{f.position.x, f.position.y, 0};
      switch (f.phase) {
        case Finger::Phase::Began:
          fp = lp = at;
          // Remembered from the press, because a finger may slide off a button before it lifts;
          // such a touch must not steer.
          touchOnInterface_ = overInterface(f.position);
          break;
        case Finger::Phase::Moved: lp = at; break;
        case Finger::Phase::Ended:
          lp = at;
          // A press of a button (pause, resume) is not a tap or a swipe on the road.
          if (!touchOnInterface_ && !overInterface(f.position)) release({fp.x, fp.y}, {lp.x, lp.y});
          touchOnInterface_ = false;
          break;
        default: break;
      }
    }
    // A swipe handled above has already set journey to 0; skipping the keys then keeps it to one
    // lane change per frame.
    if (journey >= 1) keys(input);
  }
  if (journey >= 1 && object().parent()) object().setSiblingIndex(roadLane + 1);
}

bool PlayerController::overInterface(engine::Vec2 screenPoint) {
  engine::World& world = engine::World::current();
  return engine::raycastUi(engine::UiSystem::rootCanvases(world), screenPoint) != nullptr;
}

void PlayerController::keys(const engine::Input& input) {
  if (input.keyDown("Space") && !isJumping) jump();
  // The lane checks keep roadLane within 0 to 2, since laneUp and laneDown do not check it
  // themselves.
  if ((input.keyDown("Right") || input.keyDown("Up")) && roadLane >= 1) {
    laneUp();
  } else if ((input.keyDown("Left") || input.keyDown("Down")) && roadLane <= 1) {
    laneDown();
  }
}

void PlayerController::release(engine::Vec2 first, engine::Vec2 last) {
  const float dx = std::abs(last.x - first.x), dy = std::abs(last.y - first.y);
  // A tap barely moves at all; a swipe moved on at least one axis and must
  // not also jump.
  if (dx < kTapTravel && dy < kTapTravel && !isJumping) jump();
  engine::logInfo("{}", dx);
  engine::logInfo("{}", dy);
  if (dx <= dragDistance && dy <= dragDistance) return;
  // Equal travel counts as horizontal: (-40, 40) gives grew = -40 and moves down a lane, though
  // the finger also went up.
  const bool vertical = dx < dy;
  const float grew = vertical ? last.y - first.y : last.x - first.x;
  if (grew > 0 && roadLane >= 1) {
    laneUp();
  } else if (grew < 0 && roadLane <= 1) {
    laneDown();
  }
}

// Up means a lower lane number. The slide starts from where the vehicle stands now, and roadLane
// changes at once, so contacts are judged against the new lane while the vehicle is still on its
// way. The caller must check that roadLane is at least 1.
void PlayerController::laneUp() {
  const engine::Vec3 at = object().localPosition();
  startPos = {at.x, at.y};
  endPos = roadLane == 1 ? kLanePositions[0] : kLanePositions[1];
  journey = 0;
  roadLane -= 1;
}

// From lane 1 to 2, or from 0 to 1; the caller must check that roadLane is at most 1.
void PlayerController::laneDown() {
  const engine::Vec3 at = object().localPosition();
  startPos = {at.x, at.y};
  endPos = roadLane == 1 ? kLanePositions[2] : kLanePositions[1];
  journey = 0;
  roadLane += 1;
}

void PlayerController::jump() {
  if (engine::Animation* a = anim.get()) a->play("Jump");
  if (engine::Animation* a = shadowAnim.get()) a->play("ShadowJump");
}

// ---------------------------------------------------------------- routines

void PlayerController::endBoost() {
  for (engine::RoutineHandle h : boostRoutines_) stopRoutine(h);
  boostRoutines_.clear();
  boosts_ = 0;
  boost = false;
  if (engine::ParticleEmitter* f = fumeParticles.get()) f->stop();
}

engine::Routine PlayerController::Boost(float amount) {
  ++boosts_;
  boost = true;
  // The fumes must play before BlowWind starts, as it ends at once when they are not emitting.
  if (engine::ParticleEmitter* f = fumeParticles.get()) f->play();
  // Only the first of overlapping boosts starts the wind, so one gust loop serves them all.
  if (boosts_ == 1) startRoutine(BlowWind());
  co_await engine::waitSeconds(0.01);
  // Ten steps that add a tenth of the amount in all: a pickup's 10 gives +1.
  for (int counter = 1;; ++counter) {
    staticSpeed += amount * kBoostStep;
    if (counter >= 10) break;
    co_await engine::waitSeconds(0.01);
  }
  co_await engine::waitSeconds(3);
  // The exhaust and the gust belong to the last boost still under way.
  if (boosts_ == 1)
    if (engine::ParticleEmitter* f = fumeParticles.get()) f->stop();
  co_await engine::waitSeconds(0.05);
  for (int counter = 1;; ++counter) {
    // Never below the road's normal speed, whatever else changed it meanwhile.
    staticSpeed = std::max(staticSpeed - amount * kBoostStep, normalSpeed());
    if (counter >= 10) break;
    co_await engine::waitSeconds(0.05);
  }
  co_await engine::waitSeconds(0.5);
  boosts_ = std::max(0, boosts_ - 1);
  // The last boost to end sets the speed afresh, which removes rounding left by the ramps and
  // takes in what the waves added meanwhile.
  if (boosts_ == 0) {
    boost = false;
    staticSpeed = normalSpeed();
  }
}

engine::Routine PlayerController::BlowWind() {
  for (;;) {
    engine::ParticleEmitter* f = fumeParticles.get();
    engine::Animation* w = windAnim.get();
    if (!f || !f->isEmitting()) {
      if (w) w->stop("Winds");
      co_return;
    }
    if (!w) co_return;
    w->play("Winds");
    // Wakes 0.2 seconds before the clip ends to play it again while the fumes last: a 1.5 second
    // clip waits 1.3. The floor of 0 covers clips shorter than 0.2.
    co_await engine::waitSeconds(std::max(0.0, static_cast<double>(w->clipLength("Winds")) - 0.2));
  }
}

engine::Routine PlayerController::DeadMenu() {
  co_await engine::waitSeconds(2);
  Game::Dead();
}

void PlayerController::describe(engine::Describe<PlayerController>& d) {
  d.field("speed", &PlayerController::speed)
      .field("cost", &PlayerController::cost)
      .field("crashed", &PlayerController::crashed)
      .field("switchSpeed", &PlayerController::switchSpeed)
      .field("enableControls", &PlayerController::enableControls)
      .field("journey", &PlayerController::journey)
      .field("startPos", &PlayerController::startPos)
      .field("endPos", &PlayerController::endPos)
      .field("fp", &PlayerController::fp)
      .field("lp", &PlayerController::lp)
      .field("dragDistance", &PlayerController::dragDistance)
      .method("ResetSpeed", &PlayerController::ResetSpeed)
      .method("StartJump", &PlayerController::StartJump)
      .method("EndJump", &PlayerController::EndJump)
      .method("Finished", &PlayerController::Finished)
      .method("DriveOut", &PlayerController::DriveOut)
      .method("DestroyVehicle", &PlayerController::DestroyVehicle)
      .staticMethod("ResetPosition", &PlayerController::ResetPosition)
      .staticMethod("EnableControls", &PlayerController::EnableControls)
      .staticMethod("Crash", &PlayerController::Crash)
      .staticMethod("StopSpeed", &PlayerController::StopSpeed);
}

}  // namespace runner
