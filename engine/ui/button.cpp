#include "engine/ui/button.h"

namespace engine {

void Button::onPointerClick(PointerEvent& e) {
  // Taken even when not interactable, so the click reaches nothing behind.
  e.used = true;
  if (!isInteractable()) return;
  onClick.invoke();
}

}  // namespace engine
