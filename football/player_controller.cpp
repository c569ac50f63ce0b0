/*
 * Turns a press, drag and release on a figure into one impulse and shows the aim meanwhile.
 * mouseFollow moves the drag point in the frame step and playerController measures from it in the
 * late step. A held frame stores distance, power and direction; the release uses the last stored
 * values. The static flags canShoot and showPlayerGlow are shared by all figures, so a shot or an
 * aim on one counts for the others. The contact sounds and the collider correction run apart from
 * this.
 */
#include "football/player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/world_layer.h"
#include "football/global_game_manager.h"
#include "football/pitch_objects.h"

namespace football {

PointerSample samplePointer(const engine::Input& input) {
  PointerSample p;
  p.down = input.mouseButtonDown(0);
  p.held = input.mouseButton(0);
  p.up = input.mouseButtonUp(0);
  p.position = input.mousePosition();
  // Mouse activity wins over touch. A finger that has just landed gives down and held together,
  // and one that lifts gives up alone, so a missing held is enough to detect the release.
  if ((p.down || p.held || p.up) || input.touchCount() == 0) return p;
  const engine::Touch& t = input.touch(0);
  PointerSample touch;
  touch.position = t.position;
  touch.down = t.phase == engine::TouchPhase::Began;
  touch.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Cancelled;
  touch.held = !touch.up;
  return touch;
}

std::optional<engine::Vec3> pointerWorldPoint(engine::Vec2 screen, float depthInFront) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  engine::SceneObject& eye = camera->object();
  // Only the depth of this point is used: an unrotated camera at z = -10 with depthInFront 10
  // gives the plane z = 0, on which the screen point is then placed.
  engine::Vec3 ahead = eye.position() + eye.rotation() * engine::Vec3{0, 0, depthInFront};
  return camera->screenToWorld(screen, ahead.z);
}

}  // namespace football

namespace {

engine::SceneObject* tagged(const char* tag) { return engine::World::current().findWithTag(tag); }

template <class T>
engine::Ref<T> componentOf(engine::SceneObject* o) {
  return o ? engine::Ref<T>(o->getComponent<T>()) : engine::Ref<T>();
}

void show(const engine::Ref<engine::WorldDrawable>& r, bool visible) {
  if (engine::WorldDrawable* d = r.get()) d->setEnabled(visible);
}

// Unsigned angle between two directions, in degrees (0 when one is zero).
float angleBetween(engine::Vec3 a, engine::Vec3 b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la <= 0 || lb <= 0) return 0;
  // Rounding can push the quotient just past 1 or -1, where acos gives NaN; the clamp prevents
  // that.
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

// One of the object's axes as the level shows it: through its whole world
// matrix, so its own depth-scale sign and its level's mirroring count.
engine::Vec3 shownAxis(const engine::SceneObject& o, engine::Vec3 localAxis) {
  // w = 0 leaves the translation out. The result keeps the matrix's scale, which angleBetween
  // divides away.
  return engine::Vec3(o.localToWorld() * engine::Vec4(localAxis, 0));
}

}  // namespace

// ---------------------------------------------------------------- playerController

void playerController::onCreate() {
  engine::SceneObject* begin = tagged("mouseHelperBegin");
  helperBegin = engine::Ref<engine::SceneObject>(begin);
  helperEnd = engine::Ref<engine::SceneObject>(tagged("mouseHelperEnd"));
  arrowPlane = componentOf<engine::WorldDrawable>(tagged("helperArrow"));
  shootCircle = componentOf<engine::WorldDrawable>(tagged("shootCircle"));
  currentDistance = 0;
  pwr = 0.1f;
  shootDirectionVector = {0, 0, 0};
  // The flag is static, so creating a figure closes shooting for all of them until it is opened
  // elsewhere.
  canShoot = false;
  showPlayerGlow = true;
  HideAim();
}

void playerController::onFrame() {
  const bool goal = GlobalGameManager::Instance().goalHappened;
  if (object().compareTag("Player") && !goal && canShoot && showPlayerGlow) show(selectionCircle, true);
  if (!canShoot || !showPlayerGlow) show(selectionCircle, false);
  if (auto* body = getComponent<engine::Body2D>()) body->setDrag(goal ? kAfterGoalDrag : kRollingDrag);
}

void playerController::onLateFrame() {
  const football::PointerSample pointer = football::samplePointer(engine::World::current().input());
  // pressed_ latches on the press, so the drag goes on when the pointer leaves the figure. The
  // release frame skips OnMouseDrag, so the shot uses what the last held frame stored.
  if (pointer.down && !pressed_) pressed_ = pointerIsOnFigure(pointer.position);
  if (!pressed_) return;
  if (pointer.held) OnMouseDrag();
  if (!pointer.held) {
    pressed_ = false;
    OnMouseUp();
  }
}

bool playerController::pointerIsOnFigure(engine::Vec2 screen) const {
  auto world = football::pointerWorldPoint(screen);
  if (!world) return false;
  const engine::Vec3 at = object().position();
  if (glm::length(engine::Vec2{world->x - at.x, world->y - at.y}) <= pressRadius) return true;
  auto* physics = engine::PhysicsWorld::find(engine::World::current());
  if (!physics) return false;
  for (engine::Collider* c : physics->overlapPoint({world->x, world->y}, false))
    if (&c->attachedObject() == &object() || &c->object() == &object()) return true;
  return false;
}

void playerController::OnMouseDrag() {
  if (!canShoot || !object().compareTag("Player")) return;
  engine::SceneObject* begin = helperBegin.get();
  if (!begin) return;
  const engine::Vec3 P = object().position();
  const engine::Vec3 B = begin->position();
  const engine::Vec3 toDrag = B - P;
  // currentDistance stays uncapped for the thresholds and the mirrored point; safeDistance is
  // capped and sets the power and the arrow's size. A drag of 2 within the cap gives pwr 24.
  currentDistance = glm::length(toDrag);
  safeDistance = std::min(currentDistance, GlobalGameManager::maxDistance);
  pwr = std::abs(safeDistance) * kPowerPerUnit;
  UpdateAimingDisplay(P, B);
  // A drag point right on the figure has no direction: nothing points anywhere.
  const engine::Vec3 unit = currentDistance > 0 ? toDrag / currentDistance : engine::Vec3{0, 0, 0};
  if (engine::SceneObject* end = helperEnd.get()) {
    // The same distance on the far side: a figure at x = 1 and a drag point at x = 3, equal in y
    // and z, give a mirrored point at x = -1.
    engine::Vec3 mirrored = P - unit * currentDistance;
    end->setPosition({mirrored.x, mirrored.y, -0.5f});
  }
  ray.origin = P;
  ray.direction = -unit;
  hitInfo.reset();
  if (currentDistance > 0)
    if (auto* physics = engine::PhysicsWorld::find(engine::World::current()))
      hitInfo = physics->raycast({P.x, P.y}, {-unit.x, -unit.y}, 5 * currentDistance);
  // Points at the drag point, against the shot; the negative kImpulseScale turns it round in
  // OnMouseUp.
  shootDirectionVector = unit;
}

void playerController::UpdateAimingDisplay(const engine::Vec3& P, const engine::Vec3& B) {
  // The aim shows from 0.9 while OnMouseUp shoots from 0.75, so a release at 0.8 shoots with no
  // arrow on view.
  if (currentDistance < kAimThreshold) {
    HideAim();
    showPlayerGlow = true;
    return;
  }
  show(arrowPlane, true);
  show(shootCircle, true);
  showPlayerGlow = false;
  engine::SceneObject* arrow = arrowPlane ? &arrowPlane->object() : nullptr;
  engine::SceneObject* circle = shootCircle ? &shootCircle->object() : nullptr;
  if (arrow) arrow->setPosition(P + engine::Vec3{0, 0, 0.03f});
  if (circle) circle->setPosition(P + engine::Vec3{0, 0, 0.05f});

  const engine::Vec3 v = B - P;
  const engine::Vec3 forward = shownAxis(object(), {0, 0, 1});
  const float a = angleBetween(v, shownAxis(object(), {1, 0, 0}));
  // The angle to the shown x axis has no sign, so the forward axis supplies it. With x shown as
  // (1, 0, 0) and forward as (0, -1, 0), a drag point straight above gives +90 and one straight
  // below -90.
  const float turn = angleBetween(v, forward) > 90 ? a : -a;
  if (arrow) arrow->setRotation(engine::Quat(glm::radians(engine::Vec3{0, 0, turn})));

  // A logarithm to base 1.6, so the size grows ever more slowly with the pull. At 1.2 L is 0 and
  // the x and y scales are 1; at 2 L is about 0.72, making the arrow scale about 3.5 by 1.1.
  const float L = std::log(0.5f * safeDistance + 0.4f) / std::log(1.6f);
  if (arrow) arrow->setLocalScale({3.5f * L + 1, 0.15f * L + 1, 0.001f});
  if (circle) circle->setLocalScale({3.5f * L + 1, 3.5f * L + 1, 0.001f});
}

void playerController::HideAim() {
  show(arrowPlane, false);
  show(shootCircle, false);
}

void playerController::OnMouseUp() {
  // Too short a drag is a cancel: canShoot is left as it was, so the user may try again.
  if (currentDistance < kShotThreshold) {
    HideAim();
    return;
  }
  if (!canShoot) return;
  canShoot = false;
  GlobalGameManager::Instance().CheckGameover();
  HideAim();
  engine::Vec3 impulse = shootDirectionVector * pwr * kImpulseScale;
  // A drag of 2 gives 24 x 1.1 = 26.4 and passes unchanged; 0.8 gives 10.56, softened to 7.92. The
  // border lies near a drag of 0.91.
  if (glm::length(impulse) <= kGentleImpulse) impulse *= kGentleFactor;
  if (auto* body = getComponent<engine::Body2D>()) body->addImpulse({impulse.x, impulse.y});
}

void playerController::describe(engine::Describe<playerController>& d) {
  d.field("selectionCircle", &playerController::selectionCircle)
      .field("currentDistance", &playerController::currentDistance)
      .field("safeDistance", &playerController::safeDistance)
      .field("pwr", &playerController::pwr)
      .field("shootDirectionVector", &playerController::shootDirectionVector)
      .field("pressRadius", &playerController::pressRadius);
}

// ---------------------------------------------------------------- playerColliderManager

void playerColliderManager::onContactEnter(const engine::Contact& contact) {
  const std::string tag = football::otherTag(contact);
  auto* source = getComponent<engine::AudioSource>();
  if (tag == "Opponent" || tag == "Player") {
    football::playContactClip(source, source, unitsGeneralHit);
  } else if (tag == "ball") {
    football::playContactClip(source, source, unitsBallHit);
    // Started on each ball hit, even when the sound is skipped; overlapping runs set the same
    // radius.
    startRoutine(CorrectCollider());
  } else if (tag == "Border") {
    football::playContactClip(source, source, unitsBorderHit);
  }
}

engine::Routine playerColliderManager::CorrectCollider() {
  co_await engine::waitSeconds(kCorrectionDelay);
  if (auto* circle = getComponent<engine::CircleCollider2D>()) circle->setRadius(kRadiusAfterBallHit);
}

void playerColliderManager::describe(engine::Describe<playerColliderManager>& d) {
  d.field("unitsBallHit", &playerColliderManager::unitsBallHit)
      .field("unitsGeneralHit", &playerColliderManager::unitsGeneralHit)
      .field("unitsBorderHit", &playerColliderManager::unitsBorderHit);
}

// ---------------------------------------------------------------- mouseFollow

void mouseFollow::onStart() {
  engine::Vec3 p = object().position();
  object().setPosition({p.x, p.y, zOffset});
}

void mouseFollow::onFrame() {
  const football::PointerSample pointer = football::samplePointer(engine::World::current().input());
  auto world = football::pointerWorldPoint(pointer.position);
  // Without a main camera the object stays where it is.
  if (!world) return;
  tmpPosition = *world;
  object().setPosition({tmpPosition.x, tmpPosition.y, zOffset});
}

void mouseFollow::describe(engine::Describe<mouseFollow>& d) { d.field("tmpPosition", &mouseFollow::tmpPosition); }
