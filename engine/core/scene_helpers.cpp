/*
 * Implements the switches that change the active flag of their own object, and registers both
 * component types by name.
 */
#include "engine/core/scene_helpers.h"

#include "engine/core/object.h"

namespace engine {

void ObjectSwitch::SetActive(bool active) { object().setActive(active); }
void ObjectSwitch::Flip() { object().setActive(!object().activeSelf()); }

void registerSceneHelperTypes() {
  auto& r = TypeRegistry::global();
  r.addComponent<StartEvent>("StartEvent");
  r.addComponent<ObjectSwitch>("ObjectSwitch");
}

}  // namespace engine
