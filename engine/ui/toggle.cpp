/*
 * Switches toggles on and off and keeps a group to one that is on. Clicks and the public setters
 * go through Toggle::set, which asks the live group for permission and lets it turn the others
 * off. The group changes its members directly, and toggles join and leave it as they are enabled
 * and disabled.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine {

// ---- Toggle

ToggleGroup* Toggle::liveGroup() const {
  ToggleGroup* g = group.get();
  return g && g->isActiveAndEnabled() ? g : nullptr;
}

void Toggle::set(bool value, bool notify) {
  // A disabled toggle, or one whose group is disabled, is treated as ungrouped: it may go off
  // freely and turns no other off.
  ToggleGroup* g = isActiveAndEnabled() ? liveGroup() : nullptr;
  // The one toggle on in a strict group cannot leave the group with none.
  if (!value && isOn && g && !g->allowSwitchOff) return;
  if (value == isOn) return;
  isOn = value;
  showGraphic();
  // The others go off before this toggle raises its own event, so listeners hear "A off" and then
  // "B on", with isOn already up to date.
  if (value && g) g->turnOthersOff(*this, notify);
  if (notify) onValueChanged.invoke(value);
}

void Toggle::setIsOn(bool value) { set(value, true); }
void Toggle::setIsOnWithoutNotify(bool value) { set(value, false); }

void Toggle::setGroup(ToggleGroup* newGroup) {
  if (auto* old = group.get()) old->remove(*this);
  group = Ref<ToggleGroup>(newGroup);
  if (newGroup && isActiveAndEnabled()) {
    newGroup->add(*this);
    if (isOn && newGroup->isActiveAndEnabled()) newGroup->turnOthersOff(*this, true);
  }
}

void Toggle::showGraphic() {
  if (auto* g = graphic.get()) g->setEnabled(isOn);
}

void Toggle::onCreate() {
  Selectable::onCreate();
  showGraphic();
}

void Toggle::onEnable() {
  Selectable::onEnable();
  if (auto* g = group.get()) g->add(*this);
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (auto* g = group.get()) g->remove(*this);
}

void Toggle::onPointerClick(PointerEvent& e) {
  // Marked used even when the toggle is not interactable.
  e.used = true;
  if (!isInteractable()) return;
  setIsOn(!isOn);
}

// ---- ToggleGroup

void ToggleGroup::add(Toggle& t) {
  Ref<Toggle> r(&t);
  if (std::find(members_.begin(), members_.end(), r) == members_.end()) members_.push_back(r);
}

void ToggleGroup::remove(Toggle& t) {
  Toggle* p = &t;
  // Also drops references to toggles that no longer exist.
  std::erase_if(members_, [p](const Ref<Toggle>& r) { return !r.alive() || r.get() == p; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& r : members_)
    if (auto* t = r.get(); t && t->group.get() == this) out.push_back(t);
  return out;
}

bool ToggleGroup::anyTogglesOn() const { return activeToggle() != nullptr; }

Toggle* ToggleGroup::activeToggle() const {
  for (auto* t : toggles())
    if (t->isOn) return t;
  return nullptr;
}

void ToggleGroup::turnOthersOff(Toggle& on, bool notify) {
  for (auto* t : toggles()) {
    if (t == &on || !t->isOn) continue;
    // Written directly, because set() would refuse to switch off a toggle that is on in a strict
    // group.
    t->isOn = false;
    t->showGraphic();
    if (notify) t->onValueChanged.invoke(false);
  }
}

void ToggleGroup::setAllTogglesOff() {
  for (auto* t : toggles()) {
    if (!t->isOn) continue;
    t->isOn = false;
    t->showGraphic();
    t->onValueChanged.invoke(false);
  }
}

void ToggleGroup::onStart() {
  auto all = toggles();
  if (all.empty()) return;
  Toggle* keep = activeToggle();
  if (!keep && !allowSwitchOff) {
    keep = all.front();
    keep->isOn = true;
    keep->showGraphic();
  }
  // Members off, on, on become off, on, off, and no event is raised.
  if (keep) turnOthersOff(*keep, false);
}

}  // namespace engine
