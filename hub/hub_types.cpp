/*
 * Gives the hub's component classes their names in the global type registry. Lookups match the
 * string given here rather than the C++ class name, so changing one breaks the scenes that use it.
 */
#include "hub/hub_types.h"

#include "engine/core/reflect.h"
#include "hub/level_button.h"
#include "hub/level_info.h"
#include "hub/level_scroller.h"
#include "hub/menu_state.h"
#include "hub/switch_layouts.h"

void registerHubTypes() {
  auto& r = engine::TypeRegistry::global();
  r.addComponent<LevelButton>("LevelButton");
  r.addComponent<LevelOpenInfo>("LevelOpenInfo");
  r.addComponent<LevelInfo>("LevelInfo");
  r.addComponent<LevelChange>("LevelChange");
  r.addComponent<LevelScroller>("LevelScroller");
  r.addComponent<SwitchLayouts>("SwitchLayouts");
  r.addComponent<MenuState>("MenuState");
  r.addComponent<Mark>("Mark");
}
