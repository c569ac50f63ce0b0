// The avatar drawn from the stored choices.

#include "avatar/game_avatar.h"

#include "avatar/avatar_test_support.h"

namespace avatar::test {
namespace {

using DisplayedAvatarTest = AvatarTest;

// With nothing stored, the expected indices are the display's defaults: skin 2, shirt 1, hair
// style 0, hair colour 0 and background 2.
TEST_F(DisplayedAvatarTest, AFreshInstallShowsTheDisplayDefaults) {
  auto me = displayed();
  me.show();
  EXPECT_EQ(shown(*me.skin), "Avatar/skin_2");
  EXPECT_EQ(shown(*me.shirt), "Avatar/shirt_1");
  EXPECT_TRUE(me.hair[0]->object().activeSelf());
  EXPECT_FALSE(me.hair[1]->object().activeSelf());
  EXPECT_EQ(me.hair[0]->color, shade(kHairColourRow, 0));
  // The display's background default is not the editor's.
  EXPECT_EQ(me.back->color, shade(kBackgroundRow, 2));
  // Falling back because a key is missing is normal and must not be reported.
  EXPECT_TRUE(engine::loggedLines().empty());
}

TEST_F(DisplayedAvatarTest, DrawsTheStoredChoicesOnceWhenCreated) {
  // Each stored value differs from its default (3 for 2, 0 for 1, 1 for 0, 2 for 0, 0 for 2), so
  // no part can pass by falling back.
  store->setInt("Skin", 3);
  store->setInt("shorts", 0);
  store->setInt("hairType", 1);
  store->setInt("hairColor", 2);
  store->setInt("background", 0);
  auto me = displayed();
  me.show();
  EXPECT_EQ(shown(*me.skin), "Avatar/skin_3");
  EXPECT_EQ(shown(*me.shirt), "Avatar/shirt_0");
  EXPECT_TRUE(me.hair[1]->object().activeSelf());
  EXPECT_EQ(me.hair[1]->color, shade(kHairColourRow, 2));
  // Other styles stay as the scene has them.
  EXPECT_FALSE(me.hair[0]->object().activeSelf());
  EXPECT_FALSE(me.hair[2]->object().activeSelf());
  EXPECT_EQ(me.back->color, shade(kBackgroundRow, 0));

  // A later change shows only when the avatar is made again.
  store->setInt("Skin", 0);
  // Gives the component a frame in which it could redraw; the picture has to stay at skin 3
  // although the store now says 0.
  world.frame(0.02);
  EXPECT_EQ(shown(*me.skin), "Avatar/skin_3");
}

// A damaged or hand-edited store must not reach past a row's options.
TEST_F(DisplayedAvatarTest, AStoredIndexOutsideItsRowFallsBackToTheRowsDefault) {
  struct Case {
    const char* key;
    // Holds the first index past the end, such as hair colour 3 in a row of 0 to 2, as well as far
    // and negative ones.
    int value;
  } cases[] = {{"Skin", kSkins}, {"Skin", -1}, {"shorts", 99}, {"hairType", kHairStyles}, {"hairType", -7},
               {"hairColor", kHairColours}, {"background", 1000}, {"background", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    // Some keys occur twice, so an earlier message must not answer for a later case.
    engine::clearLoggedLines();
    store->setInt(c.key, c.value);
    auto me = displayed();
    me.show();
    // The whole avatar is checked in each case, which also shows that one damaged key leaves the
    // other parts alone.
    EXPECT_EQ(shown(*me.skin), "Avatar/skin_2");
    EXPECT_EQ(shown(*me.shirt), "Avatar/shirt_1");
    EXPECT_TRUE(me.hair[0]->object().activeSelf());
    EXPECT_EQ(me.hair[0]->color, shade(kHairColourRow, 0));
    EXPECT_EQ(me.back->color, shade(kBackgroundRow, 2));
    EXPECT_TRUE(logged({"GameAvatar on /Canvas/Me", c.key, std::to_string(c.value), "is used instead"}));
    store->deleteKey(c.key);
    world.destroyImmediate(*me.root);
  }
}

TEST_F(DisplayedAvatarTest, ARowTooShortForItsDefaultIsReportedAndTheOtherPartsStillShow) {
  // Leaves skins 0 and 1, so the default 2 is itself out of range and there is nothing to fall
  // back to.
  record->skinColor.resize(2);  // no skin 2
  auto me = displayed();
  me.show();
  // The image was built without a sprite, and showSkin() returns before it sets one.
  EXPECT_EQ(shown(*me.skin), "");
  EXPECT_EQ(shown(*me.shirt), "Avatar/shirt_1");
  EXPECT_EQ(me.back->color, shade(kBackgroundRow, 2));
  EXPECT_TRUE(logged({"GameAvatar on /Canvas/Me", "skin row has 2 options", "give the row more options"}));
}

}  // namespace
}  // namespace avatar::test
