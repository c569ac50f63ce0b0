#pragma once
// The pitch's objects other than the ball and the user's figures: the
// opponents' contact sounds, the extra-life pickup, the blinking goal light
// and the camera shake used after goals.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioSource;
class WorldDrawable;
struct Contact;
}  // namespace engine

namespace football {
// The tag of what a contact touched: the other body's object, else the other
// collider's object.
std::string otherTag(const engine::Contact& contact);
// Sets `clip` on `source` and starts it unless `player` (the source whose
// state decides) already plays.
void playContactClip(engine::AudioSource* source, engine::AudioSource* player,
                     const engine::AssetRef<engine::AudioClip>& clip);
}  // namespace football

// On an opponent figure: a sound when it is hit by the ball or hits a border.
class OpponentUnitController : public engine::Component {
 public:
  engine::AssetRef<engine::AudioClip> unitsBallHit;
  engine::AssetRef<engine::AudioClip> unitsBorderHit;
  engine::Ref<engine::AudioSource> source;

  void onContactEnter(const engine::Contact& contact) override;
  static void describe(engine::Describe<OpponentUnitController>& d);
};

// An extra life on the pitch: a user's figure that touches it gives one life.
class OneUpManager : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> circleEffect;

  // Switches the pickup's circle off and removes the pickup's object.
  void OnCollide();
  void onContactEnter(const engine::Contact& contact) override;
  static void describe(engine::Describe<OneUpManager>& d);
};

// The goal light: blinks (its opacity going to 1 and back to 0, a second
// each way, without end) and is shown only while a shot may be taken.
class GoalLightFx : public engine::Component {
 public:
  void onStart() override;
  void onFrame() override;
  static void describe(engine::Describe<GoalLightFx>& d);

 private:
  engine::Ref<engine::WorldDrawable> _renderer;
  engine::Sequence blink_;
};

// On the camera: shakes its position.
class CameraShake : public engine::Component {
 public:
  // The last created instance (nullptr when none, or it was destroyed).
  static CameraShake* GetInstance() { return instance.get(); }
  // Vibrato 10, randomness 90, no snapping, fading out. A shake still
  // running is ended where it started first.
  void Shake(float duration, float power);

  void onCreate() override;
  static void describe(engine::Describe<CameraShake>& d);

  inline static engine::Ref<CameraShake> instance;

 private:
  engine::Tween shake_;
};
