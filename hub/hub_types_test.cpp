// The names scene files and the automation protocol use for the hub's components.

#include "hub/hub_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace {

// Compares each component's description with a full list of its names, so a field or method that
// is added, dropped or renamed in a describe() must be changed here too.
TEST(HubTypes, EachComponentIsKnownByNameWithItsFieldsAndMethods) {
  registerHubTypes();
  registerHubTypes();  // again: harmless
  struct Case {
    const char* name;
    std::vector<std::string> fields, methods;
  } cases[] = {
      {"LevelButton",
       {"starNeeded", "icon", "closedSprite", "openedSprite", "passedSprite", "button", "textNumber", "_currentState"},
       {"UpdateState", "setCardOpen15", "setCardOpen35"}},
      {"LevelOpenInfo", {"levelInfo", "games"}, {}},
      {"LevelInfo", {"star", "level", "levelName", "number", "starOn"}, {}},
      {"LevelChange", {"levl", "levlPlay", "icon", "stars", "preset", "look", "count"}, {"setLevel"}},
      {"LevelScroller", {"previousButton", "nextButton", "scroll", "step"}, {"Next", "Previous"}},
      {"SwitchLayouts", {"layouts", "line", "selected", "unselected", "duration"}, {"Show"}},
      {"MenuState", {}, {"OpenMenu", "CloseMenu"}},
      {"Mark", {}, {"DisableMark", "OpenMark", "CloseMark"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::TypeInfo* type = engine::TypeRegistry::global().find(c.name);
    // Stops the test here when a name is unknown, because the lines below read through the
    // pointer.
    ASSERT_TRUE(type);
    EXPECT_EQ(type->kind, engine::TypeInfo::Kind::Component);
    std::vector<std::string> fields, methods;
    for (auto& f : type->fields) fields.push_back(f.name);
    for (auto& m : type->methods) methods.push_back(m.name);
    // Vectors compare element by element, so the order of the calls in describe() counts as well
    // as the names.
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(methods, c.methods);
  }
  // Callers by name also depend on how a method is called: Show takes one int, and setCardOpen35
  // is registered with staticMethod and so must be marked static.
  const auto* show = engine::TypeRegistry::global().find("SwitchLayouts")->method("Show");
  EXPECT_EQ(show->argumentType, "int");
  EXPECT_TRUE(engine::TypeRegistry::global().find("LevelButton")->method("setCardOpen35")->isStatic);
}

}  // namespace
