/*
 * Derives one visual state from the interactable flag, the enabled state and two pointer flags,
 * and writes its colour to the target graphic's multiplier. Pointer handlers update a flag and
 * retint at once; the late frame step repeats the tint.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"

namespace engine {

void Selectable::setInteractable(bool value) {
  interactable = value;
  applyTint();
}

bool Selectable::isInteractable() const { return interactable && isActiveAndEnabled(); }

Selectable::State Selectable::state() const {
  // Tested first, so a widget made not interactable during a press shows Disabled at once.
  if (!isInteractable()) return State::Disabled;
  // Needs both flags: a held press that leaves the widget shows Normal, and Pressed again on
  // return.
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

Color Selectable::stateColor() const {
  switch (state()) {
    case State::Normal: return normalColor;
    case State::Highlighted: return highlightedColor;
    case State::Pressed: return pressedColor;
    case State::Disabled: return disabledColor;
  }
  return normalColor;
}

void Selectable::applyTint() {
  if (auto* g = targetGraphic.get()) g->tintMultiplier = stateColor();
}

void Selectable::clearTint() {
  if (auto* g = targetGraphic.get()) g->tintMultiplier = {1, 1, 1, 1};
}

void Selectable::onCreate() {
  if (!targetGraphic.isSet())
    if (auto* g = object().getComponent<Graphic>()) targetGraphic = Ref<Graphic>(g);
}

void Selectable::onEnable() { applyTint(); }

void Selectable::onDisable() {
  // Forgets the pointer, so a widget disabled while pressed does not come back looking pressed.
  pointerInside_ = pointerDown_ = false;
  clearTint();
}

void Selectable::onDestroy() { clearTint(); }

void Selectable::onLateFrame() { applyTint(); }

void Selectable::onPointerDown(PointerEvent&) {
  pointerDown_ = true;
  applyTint();
}

void Selectable::onPointerUp(PointerEvent&) {
  pointerDown_ = false;
  applyTint();
}

void Selectable::onPointerEnter(PointerEvent&) {
  pointerInside_ = true;
  applyTint();
}

void Selectable::onPointerExit(PointerEvent&) {
  pointerInside_ = false;
  applyTint();
}

}  // namespace engine
