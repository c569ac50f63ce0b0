/*
 * Adds the three component types to the engine's one global registry, each under a string spelled
 * like its class.
 */
#include "ar/ar_types.h"

#include "ar/ar_session.h"
#include "ar/image_target_behaviour.h"
#include "ar/image_tracker.h"
#include "engine/core/reflect.h"

namespace ar {

void registerArTypes() {
  auto& r = engine::TypeRegistry::global();
  r.addComponent<ImageTargetBehaviour>("ImageTargetBehaviour");
  r.addComponent<ImageTracker>("ImageTracker");
  r.addComponent<ArSession>("ArSession");
}

}  // namespace ar
