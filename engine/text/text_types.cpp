/*
 * Adds the label and input field components to the global type registry under fixed name strings.
 */
#include "engine/text/text_types.h"

#include "engine/core/reflect.h"
#include "engine/text/input_field.h"
#include "engine/text/label.h"

namespace engine {

void registerTextTypes() {
  auto& registry = TypeRegistry::global();
  registry.addComponent<Label>("Label");
  registry.addComponent<InputField>("InputField");
}

}  // namespace engine
