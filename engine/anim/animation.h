#pragma once
// The Animation component plays animation clips by name on its object and
// the object's descendants, and calls the clips' events on the object's
// components. Clips advance in the frame's animation step (after routines,
// before the late frame step), on scaled time unless unscaledTime is set,
// and only while the component is enabled and its object active: disabling
// it freezes the clip where it is, enabling it again goes on from there.
//
//   {"type": "Animation", "clips": ["Anim/MenuGrow", "Anim/MenuShrink"], "playAutomatically": false}
//   getComponent<Animation>()->play("MenuGrow");
//
// play() restarts a clip from its start. A clip that does not loop holds its
// last frame at its end and stops. An event fires once each time playback
// passes its time, also when one frame jumps over it; an event at the clip's
// end fires. It calls the method on the first component of the object whose
// type has a method of that name.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {

class World;

class Animation : public Component {
 public:
  std::vector<AssetRef<AnimationClip>> clips;
  // Plays defaultClip (else the first clip) once, when the component starts.
  bool playAutomatically = true;
  std::string defaultClip;
  bool unscaledTime = false;

  // Plays the default clip, or the named one, from its start. An unknown
  // name is logged (with the object) and changes nothing.
  void play();
  void play(const std::string& name);
  // Stops where it is; the pose stays. stop(name) only stops that clip.
  void stop();
  void stop(const std::string& name);
  bool isPlaying() const;
  bool isPlaying(const std::string& name) const;
  // The clip being played or held at its end; empty after stop().
  std::string currentClip() const;
  // Seconds into the current clip's pass.
  double time() const { return time_; }
  // Shows the named clip's pose at `time` without events and without
  // changing what plays.
  void sample(const std::string& name, float time);
  // Seconds of the named clip (0, logged, for an unknown name).
  float clipLength(const std::string& name) const;
  const AnimationClip* findClip(const std::string& name) const;

  // Moves the current clip on by `seconds` (the animation step calls it).
  void advance(double seconds);

  void onEnable() override;
  void onDisable() override;
  void onStart() override;

  static void describe(Describe<Animation>& d);

 private:
  std::vector<Ref<SceneObject>> bind(const AnimationClip& clip);
  void applyPose(const AnimationClip& clip, const std::vector<Ref<SceneObject>>& targets, float time);
  // Fires the events up to `upTo` not fired yet in this pass; false when an
  // event started or stopped a clip (the caller then stops).
  bool fireEvents(float upTo);
  void callEvent(const ClipEvent& event);
  std::string clipList() const;

  std::shared_ptr<const AnimationClip> clip_;
  std::vector<Ref<SceneObject>> targets_;
  double time_ = 0;
  bool playing_ = false;
  size_t nextEvent_ = 0;
  std::uint64_t generation_ = 0;  // changes with every play and stop
  std::set<std::string> reported_;  // faults already logged, so loops do not flood the log
};

// Advances the Animation components of one world. Each world gets one,
// installed by install() or when the first Animation is enabled.
class AnimationSystem {
 public:
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static AnimationSystem& install(World& world);
  static AnimationSystem* find(const World& world);
  static AnimationSystem& current();

  void update(double scaledDelta, double unscaledDelta);
  void add(Animation& animation);
  void remove(Animation& animation);
  size_t count() const { return animations_.size(); }

 private:
  AnimationSystem() = default;
  std::vector<Ref<Animation>> animations_;
  const World* world_ = nullptr;
};

// Registers the Animation component and the AnimationClip asset type.
void registerAnimationTypes();

}  // namespace engine
