#pragma once
// Start-up of the scanning scene. Every card target loads its picture into
// the tracker when it first becomes active; doing that for all cards in one
// frame would freeze the screen, so the targets are switched off and back
// on one by one, 0.05 seconds apart, and the AR session starts only when
// all of them are in.
//
// The component looks for the targets when it is created, so it must come
// after them in the scene (the scene's last object).
//
// In a scene file:
//   "SequentialLoad": {"BlackScreen": "/Canvas/BlackScreen", "ARActiv": "/ARCamera"}
// and an active object named "Loader" (the loading screen) somewhere in it.
//
//   "LoadingTarget": {"target": ["/A", "/B"]}   one object a second, then "Gotovo"

#include <vector>

#include "ar/ar_session.h"
// The header above describes a tracker field inline but only declares the tracker.
#include "ar/image_tracker.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace collection {

class SequentialLoad : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> BlackScreen;
  engine::Ref<ar::ArSession> ARActiv;

  void onCreate() override;

  // The target objects found at creation, in activation order.
  const std::vector<engine::Ref<engine::SceneObject>>& targets() const { return _targets; }
  double delay() const { return _delay; }

  static void describe(engine::Describe<SequentialLoad>& d);

 private:
  engine::Routine activateTargets();
  // Returns false (and logs why) when a needed object is missing.
  bool hideCover(const char* when);

  std::vector<engine::Ref<engine::SceneObject>> _targets;
  double _delay = 0.05;  // seconds between two activations
};

class LoadingTarget : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> target;

  void onStart() override;
  static void describe(engine::Describe<LoadingTarget>& d);

 private:
  engine::Routine Loding();
};

}  // namespace collection
