/*
 * Drives the ball from the engine's callbacks. Contacts with a figure clear isUntouched, and only
 * then may the physics step raise the drag or, after a goal, the mass. The same contact starts the
 * Spin routine, while the late frame fixes the depth and turns the shadow after the frame's other
 * movement.
 */
#include "football/ball_manager.h"

#include <string>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "football/global_game_manager.h"
#include "football/pitch_objects.h"

engine::Vec3 BallManager::ShadowAngle() const {
  return object().localScale().z > 0 ? engine::Vec3{0, 0, 90} : engine::Vec3{0, 0, 0};
}

void BallManager::onCreate() {
  _shootCollisionPoint = {0, 0, 0};
  _rigidbody = engine::Ref<engine::Body2D>(getComponent<engine::Body2D>());
}

void BallManager::onStart() {
  isUntouched = true;
  if (engine::Body2D* body = _rigidbody.get()) {
    body->setDrag(kRollingDrag);
    body->setMass(kStartMass);
  }
}

void BallManager::onPhysicsStep() {
  engine::Body2D* body = _rigidbody.get();
  if (!body) return;
  ballSpeed = glm::length(body->velocity());
  // Nothing here sets the drag back to kRollingDrag, so a ball that was slow once keeps the higher
  // drag when it speeds up. The goal check follows, so that after a goal 10 replaces the 2 set
  // here.
  if (ballSpeed < kSlowSpeed && !isUntouched) body->setDrag(kSlowDrag);
  if (!isUntouched && GlobalGameManager::Instance().goalHappened) {
    body->setDrag(kStoppedDrag);
    body->setMass(kStoppedMass);
  }
}

void BallManager::onLateFrame() {
  engine::Vec3 p = object().position();
  object().setPosition({p.x, p.y, kDepth});
  if (engine::SceneObject* s = shadow.get()) s->setRotation(engine::Quat(glm::radians(ShadowAngle())));
}

void BallManager::onContactEnter(const engine::Contact& contact) {
  const std::string tag = football::otherTag(contact);
  if (tag == "gatePost") {
    auto* source = getComponent<engine::AudioSource>();
    football::playContactClip(source, source, ballHitPost);
  } else if (tag == "Player" || tag == "Opponent") {
    isUntouched = false;
    // A contact point has only x and y, so the depth is taken from the ball.
    _shootCollisionPoint = {contact.point.x, contact.point.y, object().position().z};
    engine::logInfo("shootCollisionPoint: ({:.2f}, {:.2f}, {:.2f})", _shootCollisionPoint.x, _shootCollisionPoint.y,
                    _shootCollisionPoint.z);
    // May be called during a spin: the routine returns at once while frFlag is set.
    startRoutine(Spin());
  }
}

void BallManager::onTriggerEnter(engine::Collider& other) {
  if (other.object().tag() == "opponentGoalTrigger") GlobalGameManager::Instance().ManagePostGoal();
}

// t grows by 0.2 per second, so a spin lasts five seconds. With rotationSpeed 12 the turn per
// frame falls from almost 12 degrees to 6 at t = 0.5 and to about 0 at the end.
engine::Routine BallManager::Spin() {
  if (frFlag) co_return;
  frFlag = true;
  float t = 0;
  do {
    t += 0.2f * engine::Time::deltaTime();
    const float degrees = static_cast<float>(rotationSpeed) * (1.0f - t);
    engine::SceneObject& ball = object();
    // Multiplying on the right turns the ball about its own y axis, not its parent's.
    ball.setLocalRotation(ball.localRotation() * glm::angleAxis(glm::radians(degrees), engine::Vec3{0, 1, 0}));
    co_await engine::nextFrame();
  } while (t < 1.0f);
  frFlag = false;
}

void BallManager::describe(engine::Describe<BallManager>& d) {
  d.field("rotationSpeed", &BallManager::rotationSpeed)
      .field("shadow", &BallManager::shadow)
      .field("isUntouched", &BallManager::isUntouched)
      .field("ballHitPost", &BallManager::ballHitPost)
      .field("ballHit1Up", &BallManager::ballHit1Up)
      .field("ballSpeed", &BallManager::ballSpeed)
      .field("frFlag", &BallManager::frFlag);
}
