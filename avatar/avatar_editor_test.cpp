// The editor: preparing the rows from the store, the working selection and
// its save, the name, the tabs.

#include "avatar/avatar_editor.h"

#include "avatar/avatar_test_support.h"

namespace avatar::test {
namespace {

using Editing = AvatarTest;

// Nothing is in the store at this point, so each expected index is the default that the editor
// itself supplies for that row.
TEST_F(Editing, AFreshInstallOpensOnTheEditorDefaults) {
  auto e = editor();
  open(e);
  // Skin 2, hair colour 0, hair style 0, shirt 1, background 0.
  EXPECT_EQ(picked(e), (std::vector<std::vector<int>>{{2}, {0}, {0}, {1}, {0}}));
  EXPECT_EQ(e.selection->skin, 2);
  EXPECT_EQ(e.selection->hairColor, 0);
  EXPECT_EQ(e.selection->hairType, 0);
  EXPECT_EQ(e.selection->shorts, 1);
  EXPECT_EQ(e.selection->background, 0);
  // The preview follows, the display's background 2 is not the editor's.
  EXPECT_EQ(shown(*e.skin), "Avatar/skin_2");
  EXPECT_EQ(shown(*e.shirt), "Avatar/shirt_1");
  EXPECT_EQ(e.back->color, shade(kBackgroundRow, 0));
  EXPECT_TRUE(e.hair[0]->activeSelf());
  EXPECT_FALSE(e.hair[1]->activeSelf());
  EXPECT_EQ(e.name->text, "Pseudo");
  EXPECT_EQ(e.nameField->text, "Pseudo");
  // A missing key counts as a normal first start and logs nothing, unlike an index outside its
  // row, which is reported.
  EXPECT_TRUE(engine::loggedLines().empty());
}

TEST_F(Editing, OpensOnTheStoredChoicesWithEachMarkerOnItsOption) {
  // Each value differs from the default of its row (2, 0, 0, 1, 0), so a row that ignored the
  // store and fell back would fail here.
  const int stored[] = {3, 2, 1, 0, 3};
  // Same order as Editor::rows and Editor::markers, because r indexes all four.
  const char* keys[] = {"Skin", "hairColor", "hairType", "shorts", "background"};
  for (int r = 0; r < 5; ++r) store->setInt(keys[r], stored[r]);
  auto e = editor();
  open(e);
  EXPECT_EQ(picked(e), (std::vector<std::vector<int>>{{3}, {2}, {1}, {0}, {3}}));
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(keys[r]);
    auto& option = e.rows[static_cast<size_t>(r)][static_cast<size_t>(stored[r])]->object();
    // moveMarker() makes the marker a child of the picked option, so comparing the parent's
    // address tells exactly which option holds it. The zero local position then says that it sits
    // on that option.
    EXPECT_EQ(e.markers[static_cast<size_t>(r)]->object().parent(), &option);
    EXPECT_EQ(e.markers[static_cast<size_t>(r)]->object().localPosition(), engine::Vec3(0, 0, 0));
  }
  EXPECT_EQ(shown(*e.skin), "Avatar/skin_3");
  EXPECT_EQ(shown(*e.shirt), "Avatar/shirt_0");
  EXPECT_TRUE(e.hair[1]->activeSelf());
  EXPECT_FALSE(e.hair[0]->activeSelf());
  // The tint is expected on the hidden styles too, so changing the style afterwards keeps the
  // picked colour.
  for (auto* h : e.hairImages) EXPECT_EQ(h->color, shade(kHairColourRow, 2));
  EXPECT_EQ(e.back->color, shade(kBackgroundRow, 3));
}

TEST_F(Editing, AStoredIndexOutsideItsRowOpensOnTheRowsDefault) {
  struct Case {
    const char* key;
    int value;
    int row;
    // Both ends are covered: kSkins is 4 while the row's options run from 0 to 3, so 4 is the
    // first index past the end, and -1 is the first before the start.
    int expected;
  } cases[] = {{"Skin", kSkins, 0, 2},        {"Skin", -1, 0, 2},      {"hairColor", 50, 1, 0}, {"hairType", kHairStyles, 2, 0},
               {"shorts", -2, 3, 1},          {"background", 9, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    // Skin appears in two cases, so without this the message of the first could satisfy the check
    // of the second.
    engine::clearLoggedLines();
    store->setInt(c.key, c.value);
    auto e = editor();
    open(e);
    EXPECT_EQ(picked(e)[static_cast<size_t>(c.row)], std::vector<int>{c.expected});
    EXPECT_TRUE(logged({"SetStart on /Canvas/Editor", c.key, "is used instead"}));
    // Saving now writes an option the row has, never the damaged index back.
    e.selection->save();
    // The fallback -100 is neither stored nor expected by a case, so a save that skipped the key
    // would show.
    EXPECT_EQ(store->getInt(c.key, -100), c.expected);
    // The save also wrote the other rows. They stay in the store, but hold their defaults, so the
    // following cases still start with one damaged key.
    store->deleteKey(c.key);
    world.destroyImmediate(*e.root);
  }
}

TEST_F(Editing, PickingPreviewsAtOnceAndStoresNothingUntilSaved) {
  auto e = editor();
  open(e);
  e.rows[4][3]->setIsOn(true);  // background 3
  e.rows[2][2]->setIsOn(true);  // hair style 2
  EXPECT_EQ(e.back->color, shade(kBackgroundRow, 3));
  EXPECT_TRUE(e.hair[2]->activeSelf());
  // Style 0 goes away through its own toggle: the group switches it off when style 2 goes on, and
  // hairChange(false) hides its object.
  EXPECT_FALSE(e.hair[0]->activeSelf());
  EXPECT_EQ(e.selection->background, 3);
  EXPECT_EQ(e.selection->hairType, 2);
  // Asks for the key itself, since reading a value could not tell a stored default from nothing
  // stored.
  for (const char* key : {"Skin", "hairColor", "hairType", "shorts", "background"}) EXPECT_FALSE(store->hasKey(key)) << key;

  // Left without saving, the display still uses its own default.
  world.destroyImmediate(*e.root);
  auto me = displayed();
  me.show();
  // Background 2 is neither the unsaved pick, 3, nor the editor's default, 0, so a leak of either
  // into the store would change this colour.
  EXPECT_EQ(me.back->color, shade(kBackgroundRow, 2));
  EXPECT_TRUE(me.hair[0]->object().activeSelf());
}

TEST_F(Editing, SaveStoresTheWholeSelection) {
  auto e = editor();
  open(e);
  e.rows[2][1]->setIsOn(true);  // hair style 1, the rest as opened
  e.selection->save();
  // The fallback -1 is no option index, so a key that was not written cannot pass as a default.
  EXPECT_EQ(store->getInt("Skin", -1), 2);
  EXPECT_EQ(store->getInt("hairColor", -1), 0);
  EXPECT_EQ(store->getInt("hairType", -1), 1);
  EXPECT_EQ(store->getInt("shorts", -1), 1);
  // The first save stores the editor's background, 0.
  EXPECT_EQ(store->getInt("background", -1), 0);

  world.destroyImmediate(*e.root);
  auto me = displayed();
  me.show();
  EXPECT_TRUE(me.hair[1]->object().activeSelf());
  EXPECT_FALSE(me.hair[0]->object().activeSelf());
  // Had the save left the background out, the display would use its own default and show shade 2
  // here.
  EXPECT_EQ(me.back->color, shade(kBackgroundRow, 0));
}

TEST_F(Editing, TheNameIsStoredAsTypedAndShownAsPlainText) {
  // Covers a plain name, the empty one, closed and unclosed markup, and letters outside ASCII
  // beside an ampersand.
  const char* names[] = {"Lou", "", "<color=#FF0000>Zaza</color>", "<b>Tim", "Élodie & Noé"};
  for (const char* typed : names) {
    SCOPED_TRACE(typed);
    auto e = editor();
    open(e);
    e.start->SetName(typed);
    // No name in the list equals the fallback "absent", so a stored empty string is told apart
    // from a missing key.
    EXPECT_EQ(store->getString("UserName", "absent"), typed);
    EXPECT_EQ(e.name->text, typed);
    EXPECT_FALSE(e.name->richText);
    world.destroyImmediate(*e.root);

    // The next start shows it again, the empty name too (not "Pseudo").
    auto next = editor();
    next.name->richText = true;  // as a scene may leave it
    open(next);
    EXPECT_EQ(next.name->text, typed);
    EXPECT_FALSE(next.name->richText);
    EXPECT_EQ(next.nameField->text, typed);
    world.destroyImmediate(*next.root);
  }
}

TEST_F(Editing, TabsColourTheirTitles) {
  auto& tab = object("SkinTab");
  // The tab stays off until its labels are set, so the menu does not start with empty references.
  tab.setActive(false);
  auto* menu = tab.addComponent<ToggleAvatarMenu>();
  auto& own = *object("Caption", &tab).addComponent<engine::Label>();
  auto& other1 = *object("Other1", &tab).addComponent<engine::Label>();
  auto& other2 = *object("Other2", &tab).addComponent<engine::Label>();
  menu->maintext = &own;
  menu->athertext = {engine::Ref<engine::Label>(&other1), engine::Ref<engine::Label>(&other2)};
  tab.setActive(true);
  world.frame(0.02);
  // The test assigns neither colour, so these values have to come from the component's own start.
  const engine::Color on{60 / 255.0f, 94 / 255.0f, 168 / 255.0f, 1}, off{154 / 255.0f, 154 / 255.0f, 154 / 255.0f, 1};
  EXPECT_EQ(menu->on_toggle, on);
  EXPECT_EQ(menu->off_toggle, off);
  const engine::Color untouched{0.1f, 0.2f, 0.3f, 1};
  own.color = other1.color = other2.color = untouched;
  // Switching a tab off must leave the labels alone. The tab that goes on paints its own title and
  // the others, so the result does not depend on which of the two calls comes first.
  menu->change(false);
  EXPECT_EQ(own.color, untouched);
  EXPECT_EQ(other1.color, untouched);
  menu->change(true);
  EXPECT_EQ(own.color, on);
  EXPECT_EQ(other1.color, off);
  EXPECT_EQ(other2.color, off);
}

}  // namespace
}  // namespace avatar::test
