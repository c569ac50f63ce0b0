/*
 * Plays grow and shrink clips by name on windows and their badges, and ties a badge to an integer
 * flag in the progress store. Plain opening and closing go through one helper that looks up the
 * Animation on the component's own object. Mark adds state: its start step takes hold of the
 * window and the animation and grows the badge if the flag is 1; DisableMark later clears that
 * flag and shrinks it.
 */
#include "hub/menu_state.h"

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/store/progress_store.h"

namespace {

// Plays a clip on the Animation of the component's own object.
void playOwn(const engine::Component& c, const std::string& clip) {
  if (auto* animation = c.getComponent<engine::Animation>()) {
    animation->play(clip);
    return;
  }
  engine::logError("{}: its object has no Animation to play \"{}\"", c.description(), clip);
}

}  // namespace

// ---------------------------------------------------------------- MenuState

void MenuState::describe(engine::Describe<MenuState>& d) {
  d.method("OpenMenu", &MenuState::OpenMenu).method("CloseMenu", &MenuState::CloseMenu);
}

void MenuState::OpenMenu() { playOwn(*this, "MenuGrow"); }

void MenuState::CloseMenu() { playOwn(*this, "MenuShrink"); }

// ---------------------------------------------------------------- Mark

void Mark::describe(engine::Describe<Mark>& d) {
  d.method("DisableMark", &Mark::DisableMark).method("OpenMark", &Mark::OpenMark).method("CloseMark", &Mark::CloseMark);
}

std::string Mark::flagKey() const {
  // Before the start step the window is still the parent.
  const engine::SceneObject* window = menu ? menu.get() : object().parent();
  // A window named "RewardWindow" gives the key "RewardWindowMark", so renaming a window cuts it
  // off from a flag stored earlier.
  return window ? window->name() + "Mark" : std::string();
}

void Mark::onStart() {
  menu = engine::Ref<engine::SceneObject>(object().parent());
  markAnimation = engine::Ref<engine::Animation>(getComponent<engine::Animation>());
  const std::string key = flagKey();
  if (key.empty()) {
    engine::logError("{}: a mark needs a parent window to name its flag", description());
    return;
  }
  // A key not stored yet reads as 0, so the badge stays as the scene made it.
  if (engine::ProgressStore::current().getInt(key, 0) != 1) return;
  if (auto* animation = markAnimation.get()) {
    animation->play("MarkGrow");
  } else {
    engine::logError("{}: its object has no Animation to play \"MarkGrow\"", description());
  }
}

void Mark::DisableMark() {
  const std::string key = flagKey();
  if (key.empty()) {
    engine::logError("{}: a mark needs a parent window to name its flag", description());
    return;
  }
  auto& store = engine::ProgressStore::current();
  if (store.getInt(key, 0) != 1) return;
  // Cleared before the clip is played, so the flag goes to 0 even without an Animation to shrink
  // the badge.
  store.setInt(key, 0);
  // The badge's animation as taken at the start, or its own one before then.
  if (auto* animation = markAnimation.get()) {
    animation->play("MarkShrink");
  } else {
    playOwn(*this, "MarkShrink");
  }
}

void Mark::OpenMark() { playOwn(*this, "MarkGrow"); }

void Mark::CloseMark() { playOwn(*this, "MarkShrink"); }
