#pragma once
// Small components that let scene files wire behaviour without code: an
// event raised when the scene starts, and switches for an object's active
// flag that buttons and toggles can call.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/reflect.h"

namespace engine {

// Raises onStarted at its start step (first frame of the component).
class StartEvent : public Component {
 public:
  Event<> onStarted;
  void onStart() override { onStarted.invoke(); }
  static void describe(Describe<StartEvent>& d) { d.field("onStarted", &StartEvent::onStarted); }
};

// Bindable switches for the object it sits on.
class ObjectSwitch : public Component {
 public:
  void SetActive(bool active);
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
  void Flip();
  static void describe(Describe<ObjectSwitch>& d) {
    d.method("SetActive", &ObjectSwitch::SetActive).method("Show", &ObjectSwitch::Show).method("Hide", &ObjectSwitch::Hide).method("Flip", &ObjectSwitch::Flip);
  }
};

void registerSceneHelperTypes();

}  // namespace engine
