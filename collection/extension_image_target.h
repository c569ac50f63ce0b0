#pragma once
// The app's card target: an image target that also raises found and lost
// events (one set for the whole app, one per target for the scene's
// bindings), smooths the rotation of its content, and can leave showing and
// hiding to the scene.
//
// In a scene file:
//   "ExtensionImageTarget": {"targetName": "card_07", "size": 1,
//     "OnFoundTarget": [{"target": "/Canvas/Cards/Card_07", "component": "SaveCard", "method": "save"}],
//     "OnLostTarget": [], "smoothingCoefficient": 0.3, "disableStandartTracking": false}

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "ar/image_target_behaviour.h"
// The header above describes a tracker field inline but only declares the tracker.
#include "ar/image_tracker.h"
#include "collection/shared_event.h"
#include "engine/core/event.h"
#include "engine/core/reflect.h"

namespace collection {

// Normalised linear interpolation from `from` to `to` by `t` (clamped to
// [0, 1]): componentwise, then normalised. `to` is taken on the same side of
// the quaternion sphere as `from` (q and -q are the same rotation), so the
// content always turns the short way.
glm::quat nlerpRotation(const glm::quat& from, const glm::quat& to, float t);

class ExtensionImageTarget : public ar::ImageTargetBehaviour {
 public:
  // Raised when any card target is found or lost (no argument), and when
  // any card target is found with that target's name. Anyone may listen;
  // only the targets raise them.
  static inline SharedEvent<ExtensionImageTarget> OnFindAnything;
  static inline SharedEvent<ExtensionImageTarget> OnLostAnything;
  static inline SharedEvent<ExtensionImageTarget, const std::string&> OnFindTarget;

  engine::Event<> OnFoundTarget;
  engine::Event<> OnLostTarget;

  void onStart() override;
  void onTrackingFound() override;
  void onTrackingLost() override;
  // Position and scale follow the pose at once; the rotation closes
  // smoothingCoefficient of the remaining angle at each update.
  void onTrackingUpdate(const glm::mat4& pose) override;

  // This object, then each direct child in order, active = value.
  void SwichStateTarget(bool value);

  float smoothing() const { return smoothingCoefficient; }
  bool standardTrackingDisabled() const { return disableStandartTracking; }

  static void describe(engine::Describe<ExtensionImageTarget>& d);

 private:
  float smoothingCoefficient = 0.3f;
  // True: found and lost only raise the events; the scene shows and hides
  // the content itself (SwichStateTarget).
  bool disableStandartTracking = false;
};

}  // namespace collection
