#pragma once
// Windows that grow open and shrink shut, and the small badge a window may
// carry.
//
// MenuState plays the clips "MenuGrow" and "MenuShrink" on the Animation of
// its own object; the clips switch the window on as they start and off as
// they end, so a window may rest inactive in its scene.
//
// Mark sits on the badge's own object, a child of its window, beside an
// Animation with the clips "MarkGrow" and "MarkShrink". The badge object must
// be active in the scene so the Mark starts, and look hidden (scale 0): at
// its start the badge grows when the window's stored flag (the window's name
// followed by "Mark") is 1.
//
// In a scene file:
//   "MenuState": {}
//   "Animation": {"clips": ["Anim/MenuGrow", "Anim/MenuShrink"], "playAutomatically": false}
//   "Mark": {}
//   "Animation": {"clips": ["Anim/MarkGrow", "Anim/MarkShrink"], "playAutomatically": false}

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class Animation;
}

class MenuState : public engine::Component {
 public:
  void OpenMenu();
  void CloseMenu();

  static void describe(engine::Describe<MenuState>& d);
};

class Mark : public engine::Component {
 public:
  // Taken when the component starts: the window, and the badge's animation.
  engine::Ref<engine::SceneObject> menu;
  engine::Ref<engine::Animation> markAnimation;

  void onStart() override;

  // Hides a shown badge for good: its flag goes back to 0.
  void DisableMark();
  // Grow or shrink the badge without touching its flag.
  void OpenMark();
  void CloseMark();

  // The store key of the badge's flag; empty when the badge has no window.
  std::string flagKey() const;

  static void describe(engine::Describe<Mark>& d);
};
