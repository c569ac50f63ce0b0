/*
 * Turns contacts, the shot flag and shake requests into sounds, lives, light and motion. The
 * contact handlers first reduce a contact to a tag and act on the tags they know; another tag has
 * no effect. The goal light is not told of changes: each frame it reads the flag that
 * playerController keeps for all figures. The shake is reached through the last created instance.
 */
#include "football/pitch_objects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/render/tintable.h"
#include "engine/render/world_layer.h"
#include "engine/tween/tweens.h"
#include "football/global_game_manager.h"
#include "football/player_controller.h"

namespace football {

// A body already destroyed when the contact is handled is passed over, and the collider's object
// gives the tag instead. With neither, the tag is empty and matches no handler.
std::string otherTag(const engine::Contact& contact) {
  if (contact.otherBody && !contact.otherBody->isDestroyed()) return contact.otherBody->object().tag();
  if (contact.otherObject) return contact.otherObject->tag();
  return {};
}

void playContactClip(engine::AudioSource* source, engine::AudioSource* player,
                     const engine::AssetRef<engine::AudioClip>& clip) {
  if (!source) return;
  // The clip is set even while `player` is busy. It is `player` that is asked and started, so the
  // two arguments may be different components.
  source->clip = clip;
  if (player && !player->isPlaying()) player->play();
}

}  // namespace football

// ---------------------------------------------------------------- opponents

void OpponentUnitController::onContactEnter(const engine::Contact& contact) {
  const std::string tag = football::otherTag(contact);
  const engine::AssetRef<engine::AudioClip>* clip = nullptr;
  if (tag == "ball") clip = &unitsBallHit;
  else if (tag == "Border") clip = &unitsBorderHit;
  if (!clip) return;
  football::playContactClip(source.get(), getComponent<engine::AudioSource>(), *clip);
}

void OpponentUnitController::describe(engine::Describe<OpponentUnitController>& d) {
  d.field("unitsBallHit", &OpponentUnitController::unitsBallHit)
      .field("unitsBorderHit", &OpponentUnitController::unitsBorderHit)
      .field("source", &OpponentUnitController::source);
}

// ---------------------------------------------------------------- extra life

void OneUpManager::OnCollide() {
  if (auto* circle = getComponent<engine::CircleCollider2D>()) circle->setEnabled(false);
  engine::World::current().destroy(object());
}

void OneUpManager::onContactEnter(const engine::Contact& contact) {
  if (football::otherTag(contact) != "Player") return;
  GlobalGameManager::Instance().Eat1Up();
  object().setTag("Untagged");
  OnCollide();
}

void OneUpManager::describe(engine::Describe<OneUpManager>& d) {
  d.field("circleEffect", &OneUpManager::circleEffect).method("OnCollide", &OneUpManager::OnCollide);
}

// ---------------------------------------------------------------- goal light

void GoalLightFx::onStart() {
  _renderer = engine::Ref<engine::WorldDrawable>(getComponent<engine::WorldDrawable>());
  engine::WorldDrawable* renderer = _renderer.get();
  if (!renderer) return;
  renderer->setEnabled(false);
  auto* tintable = dynamic_cast<engine::Tintable*>(renderer);
  if (!tintable) return;
  auto get = [tintable] { return tintable->tint().a; };
  // Reads the tint back before writing, so only the opacity moves and the colour stays. Both
  // lambdas hold a raw pointer to the drawable, which is why the sequence is linked to it.
  auto set = [tintable](float a) {
    engine::Color c = tintable->tint();
    c.a = a;
    tintable->setTint(c);
  };
  blink_ = engine::tween::sequence();
  blink_.append(engine::tween::value(get, set, 1.0f, 1.0))
      .append(engine::tween::value(get, set, 0.0f, 1.0))
      .setLoops(-1, engine::LoopType::Restart)
      .linkTo(*renderer);
}

void GoalLightFx::onFrame() {
  if (engine::WorldDrawable* renderer = _renderer.get()) renderer->setEnabled(playerController::canShoot);
}

void GoalLightFx::describe(engine::Describe<GoalLightFx>&) {}

// ---------------------------------------------------------------- camera shake

void CameraShake::onCreate() { instance = engine::Ref<CameraShake>(this); }

void CameraShake::Shake(float duration, float power) {
  // Ending the old shake at its start position gives the new one the camera's resting place to
  // work from. Started from a displaced position, it would leave the camera off its place.
  if (shake_.isActive()) shake_.kill(true);
  shake_ = engine::tween::shakePosition(object(), duration, power, 10, 90, false, true);
}

void CameraShake::describe(engine::Describe<CameraShake>&) {}
