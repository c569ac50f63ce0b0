#pragma once
// A button: raises onClick when pressed and released over it without
// dragging, while interactable.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;

  void onPointerClick(PointerEvent& e) override;

  static void describe(Describe<Button>& d) {
    Selectable::describe(d);
    d.field("onClick", &Button::onClick);
  }
};

}  // namespace engine
