// The main menu's avatar, as committed: every index the editor can store
// has an option everywhere the avatar is drawn, the defaults included, and
// every picture exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/files/resources.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A file that does not open fails the expectation and yields an empty object, so the parser is not
// run on a dead stream; the first at() on that object then throws and fails the test as well.
Json readAsset(const std::string& relative) {
  std::ifstream in(engine::Resources::root() / relative);
  EXPECT_TRUE(in) << relative << " under " << engine::Resources::root();
  return in ? Json::parse(in) : Json::object();
}

// Every component of `type` in the scene, with its object's path.
std::map<std::string, Json> componentsOf(const Json& scene, const std::string& type) {
  // Keyed by path, so two matches at the same path (siblings sharing a name, or two components of
  // the type on one object) leave a single entry, the later one.
  std::map<std::string, Json> found;
  // A std::function because the lambda calls itself to go down the children.
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& o, const std::string& parent) {
    // A root's parent is empty, so paths start with a slash: root A with child B gives "/A/B", the
    // form the editor's rows must store.
    const std::string path = parent + "/" + o.at("name").get<std::string>();
    for (const auto& c : o.value("components", Json::array()))
      if (c.value("type", "") == type) found[path] = c;
    for (const auto& child : o.value("children", Json::array())) walk(child, path);
  };
  for (const auto& o : scene.at("objects")) walk(o, "");
  return found;
}

// GoogleTest builds a new fixture for each test, so both files are read afresh.
class AvatarContent : public ::testing::Test {
 protected:
  Json menu = readAsset("scenes/MainMenu.json");
  Json record = readAsset("Avatar/AvatarData.json");
};

TEST_F(AvatarContent, EveryOptionTheEditorOffersIsDrawnByTheDisplayAndTheRecord) {
  const auto editors = componentsOf(menu, "SetStart");
  const auto displays = componentsOf(menu, "GameAvatar");
  ASSERT_EQ(editors.size(), 1u);
  ASSERT_FALSE(displays.empty());
  const Json& editor = editors.begin()->second;
  // Row, the display's list or the record's list for it, and the defaults (editor, display).
  struct Row {
    const char* field;
    // Counts the options on the drawing side: skin and shorts come from the shared record, the
    // others from each display's own lists.
    std::function<size_t(const Json& display)> drawn;
    int editorDefault, displayDefault;
  } rows[] = {
      {"skin", [&](const Json&) { return record.at("skinColor").size(); }, 2, 2},
      {"hairColor", [](const Json& d) { return d.at("hairColor").size(); }, 0, 0},
      {"hairType", [](const Json& d) { return d.at("hair").size(); }, 0, 0},
      {"shorts", [&](const Json&) { return record.at("shorColor").size(); }, 1, 1},
      {"background", [](const Json& d) { return d.at("background").size(); }, 0, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    const size_t offered = editor.at(row.field).size();
    // Strictly greater because a default is an index: the background row, with defaults 0 and 2,
    // needs at least three toggles.
    EXPECT_GT(offered, static_cast<size_t>(std::max(row.editorDefault, row.displayDefault)));
    // A display may hold more options than the editor offers, but not fewer, or a stored index
    // could have nothing to draw.
    for (const auto& [path, display] : displays) EXPECT_GE(row.drawn(display), offered) << path;
  }
}

TEST_F(AvatarContent, EachOptionTogglesIdIsItsPlaceInItsRow) {
  const auto editors = componentsOf(menu, "SetStart");
  ASSERT_EQ(editors.size(), 1u);
  const Json& editor = editors.begin()->second;
  const std::pair<const char*, const char*> rows[] = {{"skin", "ToggleSkin"},
                                                       {"hairColor", "ToggleHairColor"},
                                                       {"hairType", "ToggleHair"},
                                                       {"shorts", "ToggleShirts"},
                                                       {"background", "ToggleBackground"}};
  for (auto [field, type] : rows) {
    SCOPED_TRACE(field);
    const auto options = componentsOf(menu, type);
    const Json& toggles = editor.at(field);
    // Equal counts, each listed path found and each id equal to its position make toggles and
    // components match one to one: a path listed twice would need two ids.
    ASSERT_EQ(options.size(), toggles.size());
    for (size_t i = 0; i < toggles.size(); ++i) {
      const std::string path = toggles[i];
      ASSERT_TRUE(options.count(path)) << path;
      EXPECT_EQ(options.at(path).at("id"), i) << path;
    }
  }
}

TEST_F(AvatarContent, EveryAvatarPictureExists) {
  for (const char* list : {"skinColor", "hairType", "shorColor"})
    for (const auto& sprite : record.at(list)) {
      // Sprites are named without extension: "Avatar/skin_0" is looked for as Avatar/skin_0.png
      // under the resource root.
      const fs::path file = engine::Resources::root() / (sprite.get<std::string>() + ".png");
      EXPECT_TRUE(fs::exists(file)) << file;
    }
}

}  // namespace
