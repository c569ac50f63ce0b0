// The avatar in the real app, driven through the automation protocol: the
// defaults on a fresh install, picking and saving in the editor tab, and
// the same avatar and name after the program starts again.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/e2e_support.h"
#include "tools/avatar/avatar_palette.h"

namespace {

using tavi::e2e::Json;
using namespace tavi::e2e::req;

const std::string kHome = "/Canvas/Player/HomeAvatar";
const std::string kEditor = "/Canvas/AvatarPanel";
const std::string kRows = kEditor + "/Rows";
// The row order used throughout: kKeys, the choices, the picked lists and the selection all follow
// it by index.
const char* const kRowNames[] = {"Skin", "HairColor", "Hair", "Shirt", "Background"};
// Store keys, in the row order but spelled and cased differently from the row names; the fourth
// row, Shirt, is kept under "shorts".
const char* const kKeys[] = {"Skin", "hairColor", "hairType", "shorts", "background"};
// Options per row. The request builders and the readers of the replies both loop to this count, so
// their positions stay in step.
constexpr int kOptions = 6;

// Past the gate and the tutorial, on the main menu's home panel.
std::vector<Json> mainMenu() {
  // The two entries are stored before the scene loads, so they are there when it starts. These are
  // four requests, so the next reply is number 4.
  return {storeString("Plicity", "true"), storeString("Tutorial", "true"), load("MainMenu"), frames(2)};
}

std::vector<Json> openEditor() { return {click("/Canvas/Header/AvatarTab"), frames(2)}; }

// A null argument is left out of the request; the protocol then passes null to the method itself.
Json call(const std::string& path, const std::string& component, const std::string& method, Json arg = nullptr) {
  Json c = {{"op", "call"}, {"path", path}, {"component", component}, {"method", method}};
  if (!arg.is_null()) c["arg"] = std::move(arg);
  return c;
}

// Picks option `option` of row `row` as a user does: its tab, then the option.
std::vector<Json> pick(int row, int option) {
  // The tab comes first, with a frame to take effect, because a click needs its target on the
  // screen. pick(2, 4) clicks Tabs/HairTab, then Rows/Hair/Option4. Four requests in all.
  return {click(kEditor + "/Tabs/" + kRowNames[row] + "Tab"), frames(1),
          click(kRows + "/" + kRowNames[row] + "/Option" + std::to_string(option)), frames(1)};
}

// Compares a four-part colour with 0xRRGGBB and ignores the alpha. The tolerance of 0.6 of an
// 8-bit step forgives rounding but not a channel that is one whole step off.
bool sameColour(const Json& value, std::uint32_t rgb) {
  if (!value.is_array() || value.size() != 4) return false;
  const double want[] = {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
  for (int i = 0; i < 3; ++i)
    if (std::abs(value[static_cast<size_t>(i)].get<double>() - want[i]) > 0.6 / 255) return false;
  return true;
}

// Requests reading what the home panel's avatar shows; the replies are read by HomeLook.
std::vector<Json> readHome() {
  // Three fixed requests, then two for each hair style: 3 + 2 * 6 = 15. homeLook counts on exactly
  // this order.
  std::vector<Json> r = {get(kHome + "/Skin", "Image", "sprite"), get(kHome + "/Shirt", "Image", "sprite"), get(kHome, "Image", "color")};
  for (int i = 0; i < kOptions; ++i) {
    r.push_back(object(kHome + "/Hair" + std::to_string(i)));
    r.push_back(get(kHome + "/Hair" + std::to_string(i), "Image", "color"));
  }
  return r;
}
struct HomeLook {
  std::string skin, shirt;
  Json background;
  // A list rather than one number, so that two styles shown at once, or none, fail the comparison.
  std::vector<int> hairShown;
  Json hairColour;  // of the first hair shown
};
// `at` is the number of the reply to the first request of readHome.
HomeLook homeLook(const tavi::e2e::Run& r, size_t at) {
  HomeLook l{r.at(at)["value"], r.at(at + 1)["value"], r.at(at + 2)["value"], {}, nullptr};
  // Style i has its state at offset 3 + 2i and its colour at 4 + 2i: for style 2, offsets 7 and 8.
  for (int i = 0; i < kOptions; ++i)
    if (r.at(at + 3 + 2 * static_cast<size_t>(i))["active"] == true) {
      l.hairShown.push_back(i);
      if (l.hairColour.is_null()) l.hairColour = r.at(at + 4 + 2 * static_cast<size_t>(i))["value"];
    }
  return l;
}

// Requests reading the editor: which option of each row is on, the working selection, the name.
std::vector<Json> readEditor() {
  // 5 rows of 6 toggles, 5 selection fields and 2 texts make 37 requests, in the order editorLook
  // takes them.
  std::vector<Json> r;
  for (const char* row : kRowNames)
    for (int i = 0; i < kOptions; ++i) r.push_back(get(kRows + "/" + row + "/Option" + std::to_string(i), "Toggle", "isOn"));
  for (const char* field : {"skin", "hairColor", "hairType", "shorts", "background"}) r.push_back(get(kEditor, "SaveAvatarParam", field));
  r.push_back(text(kEditor + "/Name"));
  r.push_back(get(kEditor + "/NameField", "InputField", "text"));
  return r;
}
struct EditorLook {
  // For each row, the options that are on; a row working as it should has exactly one.
  std::vector<std::vector<int>> picked;
  std::vector<int> selection;
  std::string name, field;
};
// Moves `at` on by one for each reply, so its loops must mirror readEditor; a request added there
// needs a read here.
EditorLook editorLook(const tavi::e2e::Run& r, size_t at) {
  EditorLook l;
  for (int row = 0; row < 5; ++row) {
    l.picked.emplace_back();
    for (int i = 0; i < kOptions; ++i)
      if (r.at(at++)["value"] == true) l.picked.back().push_back(i);
  }
  for (int f = 0; f < 5; ++f) l.selection.push_back(r.at(at++)["value"]);
  l.name = r.at(at++)["value"];
  l.field = r.at(at)["value"];
  return l;
}

// Appends the lists in argument order, which is also the order of the replies, so positions can be
// added up from the sizes of the parts.
template <class... Parts>
std::vector<Json> join(const Parts&... parts) {
  std::vector<Json> out;
  (out.insert(out.end(), parts.begin(), parts.end()), ...);
  return out;
}

TEST(AvatarFlow, AFreshInstallShowsTheDefaultsAndStoresNothing) {
  const auto steps = join(mainMenu(), readHome(), openEditor(), readEditor(),
                          std::vector<Json>{storeGet("Skin", "int"), storeGet("background", "int"), storeGet("UserName"), Json{{"op", "log"}}});
  // The builders are called again just for their sizes: home is 4, editor 4 + 15 + 2 = 21, and
  // after 21 + 37 = 58.
  const size_t home = mainMenu().size(), editor = home + readHome().size() + openEditor().size(),
               after = editor + readEditor().size();
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;

  // The display: skin 2, shirt 1, hair style 0 in hair colour 0, on background 2.
  const HomeLook shown = homeLook(r, home);
  EXPECT_EQ(shown.skin, "Avatar/skin_2");
  EXPECT_EQ(shown.shirt, "Avatar/shirt_1");
  EXPECT_EQ(shown.hairShown, std::vector<int>{0});
  EXPECT_TRUE(sameColour(shown.hairColour, avatar_palette::kHairColours[0])) << shown.hairColour;
  EXPECT_TRUE(sameColour(shown.background, avatar_palette::kBackgrounds[2])) << shown.background;

  // The editor: skin 2, hair colour 0, hair style 0, shirt 1, background 0, the name "Pseudo".
  const EditorLook e = editorLook(r, editor);
  EXPECT_EQ(e.picked, (std::vector<std::vector<int>>{{2}, {0}, {0}, {1}, {0}}));
  EXPECT_EQ(e.selection, (std::vector<int>{2, 0, 0, 1, 0}));
  EXPECT_EQ(e.name, "Pseudo");
  EXPECT_EQ(e.field, "Pseudo");
  // Null values show that the defaults are only displayed: opening the menu and the editor wrote
  // none of these keys.
  for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(r.at(after + k)["value"].is_null()) << k;
  // Compares the whole log, so any extra line, such as a warning, fails the test too.
  EXPECT_EQ(r.at(after + 3)["lines"], Json::array({"Analytic trigger: Tab_Avatar"}));
}

TEST(AvatarFlow, APickedAndSavedAvatarAndNameAreThereAfterARestart) {
  // Each choice differs from the default of its row (2, 0, 0, 1, 0), so a value that was not saved
  // cannot pass by chance.
  const int choice[] = {4, 3, 1, 5, 3};  // skin, hair colour, hair style, shirt, background
  // An accented letter and markup, to show that the name is stored and displayed unchanged.
  const std::string name = "Zoé <b>10</b>";
  std::vector<Json> first = join(mainMenu(), openEditor());
  for (int row = 0; row < 5; ++row) {
    auto p = pick(row, choice[row]);
    first.insert(first.end(), p.begin(), p.end());
  }
  // The reply number of the first preview request: 4 + 2 + 5 * 4 = 26.
  const size_t preview = first.size();
  first.insert(first.end(), {get(kEditor + "/Preview", "Image", "color"), object(kEditor + "/Preview/Hair1"), object(kEditor + "/Preview/Hair0"),
                             get(kEditor + "/Preview/Skin", "Image", "sprite"), get(kEditor + "/Preview/Shirt", "Image", "sprite")});
  // The name as typed in the field, ended by the user.
  first.insert(first.end(), {click(kEditor + "/NameField"), call(kEditor + "/NameField", "InputField", "setText", name),
                             call(kEditor + "/NameField", "InputField", "endEdit"), frames(1), click(kEditor + "/SaveButton"), frames(1)});
  // Five preview and six name and save requests later: 37. The five avatar keys are read from
  // here, then the name.
  const size_t stored = first.size();
  for (const char* key : kKeys) first.push_back(storeGet(key, "int"));
  first.push_back(storeGet("UserName"));
  first.push_back(Json{{"op", "quit"}});

  // Declared outside both runs, because the second program must find what the first one saved.
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, first);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_TRUE(sameColour(r.at(preview)["value"], avatar_palette::kBackgrounds[3])) << "the preview follows each pick at once";
  EXPECT_EQ(r.at(preview + 1)["active"], true);
  EXPECT_EQ(r.at(preview + 2)["active"], false);
  EXPECT_EQ(r.at(preview + 3)["value"], "Avatar/skin_4");
  EXPECT_EQ(r.at(preview + 4)["value"], "Avatar/shirt_5");
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(r.at(stored + k)["value"], choice[k]) << kKeys[k];
  EXPECT_EQ(r.at(stored + 5)["value"], name);

  // A second program on the same data folder.
  const auto second = join(mainMenu(), readHome(), openEditor(), readEditor(),
                           std::vector<Json>{click(kEditor + "/Tabs/HairTab"), frames(1), object(kRows + "/Hair/Option1/Marker"),
                                             object(kRows + "/Hair/Option1")});
  // The last + 2 skips the replies to the tab click and its frame, so marker is the reply for the
  // Marker object and marker + 1 the one for its option.
  const size_t home = mainMenu().size(), editor = home + readHome().size() + openEditor().size(),
               marker = editor + readEditor().size() + 2;
  auto again = tavi::e2e::runTavi(data.path, second);
  ASSERT_EQ(again.exitCode, 0) << again.stderrText;
  const HomeLook shown = homeLook(again, home);
  EXPECT_EQ(shown.skin, "Avatar/skin_4");
  EXPECT_EQ(shown.shirt, "Avatar/shirt_5");
  EXPECT_EQ(shown.hairShown, std::vector<int>{1});
  EXPECT_TRUE(sameColour(shown.hairColour, avatar_palette::kHairColours[3])) << shown.hairColour;
  EXPECT_TRUE(sameColour(shown.background, avatar_palette::kBackgrounds[3])) << shown.background;
  const EditorLook e = editorLook(again, editor);
  EXPECT_EQ(e.picked, (std::vector<std::vector<int>>{{4}, {3}, {1}, {5}, {3}}));
  EXPECT_EQ(e.selection, (std::vector<int>{4, 3, 1, 5, 3}));
  // Shown as typed: the markup is part of the name.
  EXPECT_EQ(e.name, name);
  EXPECT_EQ(e.field, name);
  // The marker of a row first shown after the editor opened sits on the stored option.
  EXPECT_EQ(again.at(marker)["screenRect"], again.at(marker + 1)["screenRect"]);
}

// Picks background 3 and hair style 2, leaves by the home tab and loads the menu again. The
// defaults on the home panel and the null keys show that a pick alone stores nothing.
TEST(AvatarFlow, LeavingTheEditorWithoutSavingKeepsTheStoredAvatar) {
  std::vector<Json> steps = join(mainMenu(), openEditor(), pick(4, 3), pick(2, 2),
                                 std::vector<Json>{click("/Canvas/Header/HomeTab"), frames(1), load("MainMenu"), frames(2)});
  const size_t home = steps.size();
  steps = join(steps, readHome(), std::vector<Json>{storeGet("background", "int"), storeGet("hairType", "int")});
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  const HomeLook shown = homeLook(r, home);
  EXPECT_TRUE(sameColour(shown.background, avatar_palette::kBackgrounds[2])) << shown.background;
  EXPECT_EQ(shown.hairShown, std::vector<int>{0});
  EXPECT_TRUE(r.at(home + readHome().size())["value"].is_null());
  EXPECT_TRUE(r.at(home + readHome().size() + 1)["value"].is_null());
}

TEST(AvatarFlow, AnEmptyNameIsKeptAndADamagedChoiceShowsTheDefault) {
  tavi::e2e::DataDir data;
  // Stored before the menu loads, so the scene starts with the damaged values: 40 is beyond the
  // six options and -3 is below the first.
  auto r = tavi::e2e::runTavi(data.path, join(std::vector<Json>{storeString("UserName", ""), storeInt("Skin", 40), storeInt("hairType", -3)},
                                              mainMenu(), readHome(), openEditor(), readEditor(), std::vector<Json>{Json{{"op", "log"}}}));
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  // The 3 counts the store requests sent ahead of mainMenu, which move every later reply along.
  const size_t home = 3 + mainMenu().size(), editor = home + readHome().size() + openEditor().size();
  const HomeLook shown = homeLook(r, home);
  EXPECT_EQ(shown.skin, "Avatar/skin_2");
  EXPECT_EQ(shown.hairShown, std::vector<int>{0});
  const EditorLook e = editorLook(r, editor);
  EXPECT_EQ(e.picked[0], std::vector<int>{2});
  EXPECT_EQ(e.picked[2], std::vector<int>{0});
  // A stored empty name is not a missing one, which would show "Pseudo".
  EXPECT_EQ(e.name, "");
  EXPECT_EQ(e.field, "");
  const std::string log = r.at(editor + readEditor().size()).dump();
  // dump() escapes the quotes inside each log line, so the text to look for holds a backslash
  // before each quote.
  EXPECT_NE(log.find("\\\"Skin\\\" = 40 has no skin option"), std::string::npos) << log;
}

}  // namespace
