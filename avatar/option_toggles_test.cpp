// The option toggles: what switching one on or off does.

#include "avatar/option_toggles.h"

#include "avatar/avatar_test_support.h"

namespace avatar::test {
namespace {

using OptionToggles = AvatarTest;

// Feeds an "off" report to one unpicked option in each row, then compares the picks, the marker
// parents, the skin picture and two selection fields with their state just after opening.
TEST_F(OptionToggles, SwitchedOffTheyChangeNothing) {
  auto e = editor();
  open(e);
  const auto before = picked(e);
  for (size_t r = 0; r < e.rows.size(); ++r) {
    SCOPED_TRACE(r);
    // Picking an option moves the row's marker under it, so an unchanged parent shows that the
    // report was not taken as a pick.
    auto* marker = &e.markers[r]->object();
    auto* markerParent = marker->parent();
    // The option that is not picked reports "off".
    auto& other = e.rows[r][r == 2 ? 1 : 0]->object();
    // Row 2 opens on option 0 (hairType is 0), so option 1 is its unpicked one; row 0 opens on
    // skin 2, so option 0 serves there.
    other.getComponent<OptionToggle>()->change(false);
    EXPECT_EQ(marker->parent(), markerParent);
  }
  EXPECT_EQ(picked(e), before);
  EXPECT_EQ(shown(*e.skin), "Avatar/skin_2");
  EXPECT_EQ(e.selection->skin, 2);
  EXPECT_EQ(e.selection->hairType, 0);
}

TEST_F(OptionToggles, EachRowSetsItsOwnSelectionField) {
  auto e = editor();
  open(e);
  struct Case {
    size_t row, option;
    int SaveAvatarParam::*field;
  } cases[] = {{0, 0, &SaveAvatarParam::skin},
               {1, 1, &SaveAvatarParam::hairColor},
               {2, 2, &SaveAvatarParam::hairType},
               {3, 2, &SaveAvatarParam::shorts},
               {4, 1, &SaveAvatarParam::background}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const std::vector<int SaveAvatarParam::*> fields = {&SaveAvatarParam::skin, &SaveAvatarParam::hairColor, &SaveAvatarParam::hairType,
                                                        &SaveAvatarParam::shorts, &SaveAvatarParam::background};
    // Taken afresh for each case because picks pile up on one editor: when hairColor becomes 1,
    // skin must still be the 0 set by the case before.
    std::vector<int> before;
    for (auto f : fields) before.push_back(e.selection->*f);
    e.rows[c.row][c.option]->setIsOn(true);
    EXPECT_EQ(e.selection->*c.field, static_cast<int>(c.option));
    for (size_t f = 0; f < fields.size(); ++f) {
      if (fields[f] != c.field) {
        EXPECT_EQ(e.selection->*fields[f], before[f]);
      }
    }
    EXPECT_EQ(e.markers[c.row]->object().parent(), &e.rows[c.row][c.option]->object());
  }
  EXPECT_EQ(shown(*e.skin), "Avatar/skin_0");
  // Hair colour is picked before hair type, so this also shows that the later type change kept the
  // shade.
  for (auto* h : e.hairImages) EXPECT_EQ(h->color, shade(kHairColourRow, 1));
  EXPECT_EQ(shown(*e.shirt), "Avatar/shirt_2");
  EXPECT_EQ(e.back->color, shade(kBackgroundRow, 1));
}

TEST_F(OptionToggles, AnOptionWithoutItsPictureOrSelectionIsReportedNotFollowed) {
  auto e = editor();
  open(e);
  // Only index 0 is left, so option 3 has no entry to show and the picture must stay at skin 2.
  record->skinColor.resize(1);  // the record lost skins 1 and more
  e.rows[0][3]->setIsOn(true);
  EXPECT_EQ(shown(*e.skin), "Avatar/skin_2");
  EXPECT_TRUE(logged({"ToggleSkin on /Canvas/Editor/Skins/Option3", "no skin picture 3"}));

  e.rows[3][0]->object().getComponent<OptionToggle>()->save = nullptr;
  e.rows[3][0]->setIsOn(true);
  // Still the value from opening: without a selection to write to, picking option 0 must not
  // change it.
  EXPECT_EQ(e.selection->shorts, 1);
  EXPECT_TRUE(logged({"ToggleShirts on /Canvas/Editor/Shirts/Option0", "no working selection"}));
}

// Rows under tabs not picked yet are inactive when the editor opens.
TEST_F(OptionToggles, AMarkerInARowNotShownYetSitsOnItsOptionWhenTheRowShows) {
  auto e = editor();
  auto* row = e.rows[2][0]->object().parent();
  // Must come before the editor opens, so that the marker is placed while its row is inactive.
  row->setActive(false);
  open(e);
  row->setActive(true);
  world.frame(0.02);
  auto* marker = e.markers[2];
  auto* option = e.rows[2][0]->object().getComponent<engine::RectTransform>();
  EXPECT_EQ(marker->object().parent(), &option->object());
  const engine::Rect m = marker->screenRect(), o = option->screenRect();
  // Centres are compared, not edges, so marker and option may differ in size.
  EXPECT_NEAR(m.x + m.width / 2, o.x + o.width / 2, 0.01);
  EXPECT_NEAR(m.y + m.height / 2, o.y + o.height / 2, 0.01);
}

}  // namespace
}  // namespace avatar::test
