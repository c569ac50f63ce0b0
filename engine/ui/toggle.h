#pragma once
// An on/off switch, and groups of switches of which only one is on (tabs,
// exclusive choices).
//
// A click flips the toggle, except that in a group without allowSwitchOff
// the toggle that is on stays on: it goes off only when another one of the
// group comes on. onValueChanged is raised only when the value really
// changes, once per toggle that changed.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool isOn = false;
  // Shown while on (enabled), hidden while off.
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

  void setIsOn(bool value);
  void setIsOnWithoutNotify(bool value);
  // Moves the toggle to another group (nullptr: none).
  void setGroup(ToggleGroup* newGroup);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onPointerClick(PointerEvent& e) override;

  static void describe(Describe<Toggle>& d) {
    Selectable::describe(d);
    d.field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("setIsOn", &Toggle::setIsOn)
        .method("setIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
  }

 private:
  friend class ToggleGroup;
  void set(bool value, bool notify);
  void showGraphic();
  ToggleGroup* liveGroup() const;
};

class ToggleGroup : public Component {
 public:
  // Whether the toggle that is on may be switched off, leaving none on.
  bool allowSwitchOff = false;

  // The live toggles of the group, in the order they joined.
  std::vector<Toggle*> toggles() const;
  bool anyTogglesOn() const;
  // The first toggle that is on, or nullptr.
  Toggle* activeToggle() const;
  void setAllTogglesOff();

  // Without allowSwitchOff a group starts with exactly one toggle on (the
  // first one on, else the first one); set quietly, as the scene's own state.
  void onStart() override;

  static void describe(Describe<ToggleGroup>& d) {
    d.field("allowSwitchOff", &ToggleGroup::allowSwitchOff).method("setAllTogglesOff", &ToggleGroup::setAllTogglesOff);
  }

 private:
  friend class Toggle;
  void add(Toggle& t);
  void remove(Toggle& t);
  // Turns every other toggle off, each raising its own change when `notify`.
  void turnOthersOff(Toggle& on, bool notify);
  std::vector<Ref<Toggle>> members_;
};

}  // namespace engine
