/*
 * Moves what the road brings towards the vehicle and handles contacts: traffic, traps, coins,
 * boosts, wind, scenery and road lines. takePath sets a line from the object's place to its mirror
 * image across x = 0, and step slides the object along it as journey goes from 0 to 1, at a rate
 * that normally follows PlayerController::staticSpeed, so a stopped vehicle means a stopped road.
 * At the end of a trip most objects switch themselves off and set journey to 0 for their next use.
 * A boosted vehicle pushes traffic and traps aside instead of crashing.
 */
#include "runner/road_objects.h"

#include <algorithm>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_view.h"
#include "runner/object_parts.h"
#include "runner/player_controller.h"
#include "runner/runner_random.h"
#include "runner/score.h"
#include "runner/screens.h"
#include "runner/spawn_traffic.h"

namespace runner {
namespace {

constexpr float kDrop = 82;


}  // namespace

// ---------------------------------------------------------------- the shared path

void RoadPath::takePath(float drop) {
  const engine::Vec3 at = object().localPosition();
  startPos = {at.x, at.y};
  // A start of (50, 40) with a drop of 82 ends at (-50, -42).
  endPos = {-at.x, at.y - drop};
}

// Returns true only on a call that finds journey already at 1, so the object stands at its end for
// one step before the caller resets it. With a negative rate journey can fall below 0, and the
// clamp then holds the object at its start.
bool RoadPath::step(float rate) {
  if (journey >= 1) return true;
  journey += engine::Time::fixedDeltaTime() * rate;
  const engine::Vec2 p = startPos + (endPos - startPos) * std::clamp(journey, 0.0f, 1.0f);
  object().setLocalPosition({p.x, p.y, object().localPosition().z});
  return false;
}

// Compares with roadLane, which changes at the start of a slide: a vehicle leaving a lane no
// longer hits what is in it.
bool RoadPath::inVehicleLane() const {
  const engine::SceneObject* lane = object().parent();
  return lane && digitAt(*lane, kLaneDigit) == PlayerController::roadLane;
}

bool RoadPath::isVehicle(const engine::Collider& other) { return other.object().compareTag("Player"); }

// Sets a new path from the spot of the contact, up and to the left. It overwrites the normal path,
// so the caller must put that back when the push ends.
void RoadPath::pushOff() {
  const engine::Vec3 at = object().localPosition();
  startPos = {at.x, at.y};
  endPos = {at.x - 105, at.y + 80};
  journey = 0;
}

// ---------------------------------------------------------------- Traffic

void Traffic::onStart() {
  engine::SceneObject* vehicle = object().findChild("Vehicle");
  body = engine::Ref<engine::SceneObject>(vehicle ? vehicle->findChild("Body") : nullptr);
  smokes = engine::Ref<engine::SceneObject>(object().findChild("Vehicle/Smokes"));
  if (engine::SpriteView* picture = pictureOf(body.get())) normal = picture->sprite;
  takePath(kDrop);
  defStartPos = startPos;
  defEndPos = endPos;
}

// Each switching on is a new trip, counted once, whether by reaching "Road" or by the end of its
// path.
void Traffic::onEnable() { counted_ = false; }

void Traffic::onPhysicsStep() {
  // Zero road speed alone would not hold traffic still in a pause: a car with speed 5 would get (0
  // - 5) * 0.1 = -0.5 and move back along its path.
  if (Pause::pauseGame) return;
  const float rate = push ? kPushRate : (PlayerController::staticSpeed - speed) * 0.1f;
  if (!step(rate)) return;
  // Pushed off the road by a boosted vehicle before reaching "Road": it has
  // still been passed, and the waves must go on.
  if (!counted_) {
    counted_ = true;
    SpawnTraffic::Passed();
  }
  object().setActive(false);
  // A pushed car gets back its first path and undamaged look, ready for reuse.
  if (push) {
    push = false;
    startPos = defStartPos;
    endPos = defEndPos;
    if (engine::Animation* idle = animationOf(body.get())) idle->play("Idle");
    if (engine::SpriteView* picture = pictureOf(body.get())) picture->sprite = normal;
    if (engine::SceneObject* s = smokes.get()) s->setActive(false);
  }
  journey = 0;
}

void Traffic::showWreck() {
  if (engine::Animation* idle = animationOf(body.get())) idle->stop("Idle");
  if (engine::SpriteView* picture = pictureOf(body.get()); picture && crashed) picture->sprite = crashed;
  if (engine::SceneObject* s = smokes.get()) s->setActive(true);
}

void Traffic::onTriggerEnter(engine::Collider& other) {
  if (isVehicle(other) && inVehicleLane() && !push) {
    if (PlayerController::boost) {
      pushOff();
      push = true;
    } else {
      // With the road speed also 0 after the crash, the rate becomes 0 and the wreck stays where
      // it hit.
      speed = 0;
      PlayerController::Crash();
    }
    showWreck();
  }
  if (other.object().name() == "Road" && !counted_) {
    counted_ = true;
    SpawnTraffic::Passed();
  }
}

void Traffic::describe(engine::Describe<Traffic>& d) {
  d.field("speed", &Traffic::speed)
      .field("crashed", &Traffic::crashed)
      .field("push", &Traffic::push)
      .field("journey", &Traffic::journey)
      .field("startPos", &Traffic::startPos)
      .field("endPos", &Traffic::endPos);
}

// ---------------------------------------------------------------- Trap

void Trap::onStart() {
  playerEnter = false;
  takePath(kDrop);
  defStartPos = startPos;
  defEndPos = endPos;
}

void Trap::onPhysicsStep() {
  if (!step(push ? Traffic::kPushRate : PlayerController::staticSpeed * 0.1f)) return;
  object().setActive(false);
  if (push) {
    push = false;
    startPos = defStartPos;
    endPos = defEndPos;
  }
  journey = 0;
}

// Checked for as long as the contact lasts, not only when it begins, so a vehicle that jumps onto
// a trap is caught when it lands.
void Trap::onTriggerStay(engine::Collider& other) {
  if (!isVehicle(other) || PlayerController::isJumping || playerEnter || !inVehicleLane()) return;
  if (PlayerController::boost) {
    pushOff();
    push = true;
    return;
  }
  PlayerController::Crash();
  playerEnter = true;
}

void Trap::describe(engine::Describe<Trap>& d) {
  d.field("journey", &Trap::journey).field("playerEnter", &Trap::playerEnter).field("push", &Trap::push);
}

// ---------------------------------------------------------------- Coin

void Coin::onStart() {
  engine::SceneObject* picture = object().childCount() > 0 ? &object().child(0) : nullptr;
  frutImage = engine::Ref<engine::SpriteView>(pictureOf(picture));
  take = engine::Ref<engine::Animation>(getComponent<engine::Animation>());
  if (engine::SpriteView* v = frutImage.get(); v && !frut.empty()) {
    const int i = randomInt(0, 6);
    // The remainder keeps the index inside a list shorter than the random number allows.
    v->sprite = frut[static_cast<size_t>(i) % frut.size()];
  }
  journey = 0;
  playerEnter = false;
  takePath(kDrop);
}

void Coin::onPhysicsStep() {
  if (!step(PlayerController::staticSpeed * 0.1f)) return;
  object().setActive(false);
  // The pick-up effect is undone for the next trip.
  if (engine::Animation* a = take.get(); a && playerEnter) a->sample(a->defaultClip.empty() ? a->currentClip() : a->defaultClip, 0);
  playerEnter = false;
  journey = 0;
}

void Coin::onTriggerStay(engine::Collider& other) {
  if (!isVehicle(other) || PlayerController::isJumping || playerEnter || !inVehicleLane()) return;
  if (engine::Animation* a = take.get()) a->play();
  Score::Increase(5);
  // Pays out once per trip; onPhysicsStep clears this at the end.
  playerEnter = true;
}

void Coin::describe(engine::Describe<Coin>& d) {
  d.field("journey", &Coin::journey).field("playerEnter", &Coin::playerEnter).field("frut", &Coin::frut);
}

// ---------------------------------------------------------------- Boost

void Boost::onStart() {
  journey = 0;
  playerEnter = false;
  takePath(kDrop);
}

void Boost::onPhysicsStep() {
  if (!step(PlayerController::staticSpeed * 0.1f)) return;
  object().setActive(false);
  playerEnter = false;
  journey = 0;
}

void Boost::onTriggerStay(engine::Collider& other) {
  if (!isVehicle(other) || PlayerController::isJumping || playerEnter || !inVehicleLane()) return;
  PlayerController::BoostSpeed(10);
  // Ends the trip early: the pickup jumps to 99% of its path, and the next steps finish it.
  journey = 0.99f;
  playerEnter = true;
}

void Boost::describe(engine::Describe<Boost>& d) {
  d.field("journey", &Boost::journey).field("playerEnter", &Boost::playerEnter);
}

// ---------------------------------------------------------------- Wind

void Wind::onEnable() {
  const engine::Vec3 at = object().localPosition();
  startPos = {at.x, randomFloat(-100, 100)};
  endPos = {-startPos.x, startPos.y - kDrop};
  journey = 0;
}

void Wind::onPhysicsStep() {
  if (!step(PlayerController::staticSpeed * 0.2f)) return;
  // Goes back to its start because onEnable reads x from here; from the far end the next gust
  // would blow the other way.
  object().setLocalPosition({startPos.x, startPos.y, object().localPosition().z});
  object().setActive(false);
  journey = 0;
}

void Wind::describe(engine::Describe<Wind>& d) { d.field("journey", &Wind::journey); }

// ---------------------------------------------------------------- Environment

void Environment::onStart() {
  engine::SceneObject* layer = object().parent();
  engine::SceneObject* spawner = layer ? layer->parent() : nullptr;
  spawnEnvironment = engine::Ref<SpawnEnvironment>(spawner ? spawner->getComponent<SpawnEnvironment>() : nullptr);
  // The lower rate evens out the longer drop: 106 * 0.077 is about 8.2, the same as 82 * 0.1, so
  // large and small pieces come down equally fast.
  lowerSpeed = large ? 0.077f : 0.1f;
  takePath(large ? 106 : kDrop);
}

void Environment::onPhysicsStep() {
  if (!step(PlayerController::staticSpeed * lowerSpeed)) return;
  object().setActive(false);
  journey = 0;
}

void Environment::onTriggerExit(engine::Collider& other) {
  if (other.object().name().find("Environment") == std::string::npos) return;
  const engine::SceneObject* layer = object().parent();
  // When this piece parts from another whose name holds "Environment", the spawner is asked for
  // more on the same layer.
  if (SpawnEnvironment* s = spawnEnvironment.get(); s && layer) s->SpawnObjects(digitAt(*layer, kLayerDigit));
}

void Environment::describe(engine::Describe<Environment>& d) {
  d.field("large", &Environment::large).field("journey", &Environment::journey).field("lowerSpeed", &Environment::lowerSpeed);
}

// ---------------------------------------------------------------- Line

void Line::onStart() {
  first = true;
  journey = 0;
  takePath(kDrop);
}

void Line::onPhysicsStep() {
  // Happens once per line: when it has come near the middle, the parent's second child is switched
  // on.
  if (first && object().position().x <= 0.21f) {
    if (engine::SceneObject* parent = object().parent(); parent && parent->childCount() > 1) parent->child(1).setActive(true);
    first = false;
  }
  // A line does not switch off at the end; it runs the same path again.
  if (step(PlayerController::staticSpeed * 0.065f)) journey = 0;
}

void Line::describe(engine::Describe<Line>& d) { d.field("journey", &Line::journey); }

}  // namespace runner
