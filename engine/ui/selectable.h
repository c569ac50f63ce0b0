#pragma once
// Base of the widgets a user presses (buttons, toggles): whether it can be
// used now, and a colour tint of its target graphic for each state (normal,
// hovered, pressed, not interactable). The tint multiplies the graphic's own
// colour (Graphic::tintMultiplier), so the graphic keeps its colour.
//
// A widget that is not interactable still takes the pointer: a press on it
// does nothing and reaches nothing behind it.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace engine {

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  // The graphic tinted by state; the Graphic on the same object when unset.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void setInteractable(bool value);
  // Interactable, and active and enabled.
  bool isInteractable() const;
  State state() const;
  Color stateColor() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // Applies the state tint every frame, so code that sets `interactable`
  // directly is shown too.
  void onLateFrame() override;

  void onPointerDown(PointerEvent& e) override;
  void onPointerUp(PointerEvent& e) override;
  void onPointerEnter(PointerEvent& e) override;
  void onPointerExit(PointerEvent& e) override;

  template <class T>
  static void describe(Describe<T>& d) {
    d.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .method("setInteractable", &Selectable::setInteractable);
  }

 protected:
  void applyTint();

 private:
  void clearTint();
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace engine
