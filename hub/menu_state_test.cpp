// Windows growing and shrinking, the window badge and its stored flag, and
// the app's four clips they play.

#include "hub/menu_state.h"

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/reflect.h"
#include "hub/hub_test_support.h"

namespace hub::test {
namespace {

using Clips = HubTest;

// Samples the clips at fixed times instead of playing them, so the checks do not depend on frame
// timing. Growing overshoots to 1.05 at 0.18 s before settling at 1; shrinking is halfway, at 0.5,
// after 0.1 of its 0.2 s.
TEST_F(Clips, GrowFromNothingPastFullSizeAndShrinkToNothingSwitchingOff) {
  struct Case {
    const char* path;
    float length;
    std::vector<std::pair<float, float>> scales;  // time, x scale
    bool activeAtStart, activeAtEnd;
  } cases[] = {
      {"Anim/MenuGrow", 0.25f, {{0, 0}, {0.18f, 1.05f}, {0.25f, 1}}, true, true},
      {"Anim/MarkGrow", 0.25f, {{0, 0}, {0.18f, 1.05f}, {0.25f, 1}}, true, true},
      {"Anim/MenuShrink", 0.2f, {{0, 1}, {0.1f, 0.5f}, {0.2f, 0}}, true, false},
      {"Anim/MarkShrink", 0.2f, {{0, 1}, {0.1f, 0.5f}, {0.2f, 0}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto clip = appClip(c.path);
    ASSERT_TRUE(clip);
    // Drops the five characters of "Anim/": the clip's own name is what the components pass to
    // play.
    EXPECT_EQ(clip->clipName(), std::string(c.path).substr(5));
    EXPECT_FALSE(clip->loop);
    EXPECT_NEAR(clip->duration(), c.length, 1e-6);
    EXPECT_TRUE(clip->problems().empty());
    auto& window = object("Window");
    auto* animation = window.addComponent<engine::Animation>();
    animation->playAutomatically = false;
    animation->clips = {clip};
    for (auto [time, scale] : c.scales) {
      animation->sample(clip->clipName(), time);
      EXPECT_NEAR(window.localScale().x, scale, 1e-5) << time;
      EXPECT_NEAR(window.localScale().y, scale, 1e-5) << time;
      EXPECT_FLOAT_EQ(window.localScale().z, 1) << "flat: a window keeps its depth";
    }
    // A shrink clip has just been sampled at its end and has switched the window off, so this also
    // proves that its start switches the window back on.
    animation->sample(clip->clipName(), 0);
    EXPECT_EQ(window.activeSelf(), c.activeAtStart);
    animation->sample(clip->clipName(), c.length);
    EXPECT_EQ(window.activeSelf(), c.activeAtEnd);
    world.destroyImmediate(window);
  }
}

// A window as the scenes hold it: hidden, with its clips.
class MenuStateTest : public HubTest {
 protected:
  // The window is hidden after its components are added and before the first frames, so the menu
  // has to open one that was inactive from the start.
  MenuStateTest() {
    window = &object("ExitWindow");
    animation = window->addComponent<engine::Animation>();
    animation->playAutomatically = false;
    animation->clips = {appClip("Anim/MenuGrow"), appClip("Anim/MenuShrink")};
    menu = window->addComponent<MenuState>();
    window->setLocalScale({0, 0, 1});
    window->setActive(false);
    frames();
  }
  engine::SceneObject* window = nullptr;
  engine::Animation* animation = nullptr;
  MenuState* menu = nullptr;
};

TEST_F(MenuStateTest, OpenGrowsTheWindowAndCloseShrinksItAway) {
  // Called by name, as a scene's button would, which also checks the entry in describe().
  engine::callMethod(*menu, "OpenMenu");
  EXPECT_TRUE(window->activeSelf());
  EXPECT_TRUE(animation->isPlaying("MenuGrow"));
  // Longer than both clips, 0.25 s and 0.2 s, so the scale has reached its end value.
  seconds(0.3);
  EXPECT_FLOAT_EQ(window->localScale().x, 1);
  engine::callMethod(*menu, "CloseMenu");
  EXPECT_TRUE(animation->isPlaying("MenuShrink"));
  seconds(0.3);
  EXPECT_FLOAT_EQ(window->localScale().x, 0);
  EXPECT_FALSE(window->activeSelf());
  menu->OpenMenu();
  EXPECT_TRUE(window->activeSelf()) << "a window shut by its clip opens again";
}

TEST_F(MenuStateTest, AWindowWithoutAnAnimationSaysSo) {
  auto& bare = object("RateWindow");
  auto* state = bare.addComponent<MenuState>();
  state->OpenMenu();
  EXPECT_TRUE(logged({"MenuState on /Canvas/RateWindow", "no Animation", "\"MenuGrow\""}));
}

// A badge on a window, as the scene holds it: active, at scale 0.
class MarkTest : public HubTest {
 protected:
  // Pass -1 to leave the key out of the store. The flag has to be written before frames(), because
  // the start step reads it and decides there whether the badge grows.
  Mark& badge(int storedFlag) {
    if (storedFlag >= 0) store->setInt("RewardWindowMark", storedFlag);
    auto& windowObject = object("RewardWindow");
    markObject = &object("Badge", &windowObject);
    markObject->setLocalScale({0, 0, 1});
    animation = markObject->addComponent<engine::Animation>();
    // Leaves starting a clip to the Mark, so a playing clip tells what the Mark did.
    animation->playAutomatically = false;
    animation->clips = {appClip("Anim/MarkGrow"), appClip("Anim/MarkShrink")};
    mark = markObject->addComponent<Mark>();
    frames();
    return *mark;
  }
  float scale() const { return markObject->localScale().x; }

  engine::SceneObject* markObject = nullptr;
  engine::Animation* animation = nullptr;
  Mark* mark = nullptr;
};

TEST_F(MarkTest, TakesItsWindowAndAnimationAndNamesItsFlagAfterTheWindow) {
  Mark& m = badge(0);
  EXPECT_EQ(m.menu.get(), markObject->parent());
  EXPECT_EQ(m.markAnimation.get(), animation);
  EXPECT_EQ(m.flagKey(), "RewardWindowMark");
}

TEST_F(MarkTest, AMarkWhoseFlagIsNotOneStaysHiddenAndCannotBeDisabled) {
  // No key, 0 and 2: the flag counts as set at exactly 1.
  for (int flag : {-1, 0, 2}) {
    SCOPED_TRACE(flag);
    Mark& m = badge(flag);
    seconds(0.3);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(scale(), 0);
    m.DisableMark();
    EXPECT_FALSE(animation->isPlaying());
    // DisableMark returns before writing, so a missing key is not created.
    EXPECT_EQ(store->hasKey("RewardWindowMark"), flag >= 0);
    if (flag >= 0) {
      EXPECT_EQ(store->getInt("RewardWindowMark"), flag);
    }
    world.destroyImmediate(*markObject->parent());
    // The store outlives the window, so the flag is removed before the next round.
    store->deleteKey("RewardWindowMark");
  }
}

TEST_F(MarkTest, AShownMarkGrowsAtStartAndDisablingItClearsTheFlagAndShrinksIt) {
  Mark& m = badge(1);
  EXPECT_TRUE(animation->isPlaying("MarkGrow"));
  seconds(0.3);
  EXPECT_FLOAT_EQ(scale(), 1);
  engine::callMethod(m, "DisableMark");
  // The default of -1 tells a stored 0 from a key that is gone.
  EXPECT_EQ(store->getInt("RewardWindowMark", -1), 0);
  EXPECT_TRUE(animation->isPlaying("MarkShrink"));
  seconds(0.3);
  EXPECT_FLOAT_EQ(scale(), 0);
  EXPECT_FALSE(markObject->activeSelf());
  // Playing MarkShrink again would switch the object on at its first moment, so an inactive badge
  // shows that no clip was started.
  m.DisableMark();
  EXPECT_FALSE(markObject->activeSelf()) << "a flag of 0 makes a second disable do nothing";
  EXPECT_EQ(store->getInt("RewardWindowMark", -1), 0);
}

TEST_F(MarkTest, OpenAndCloseAnimateWithoutTouchingTheFlag) {
  struct Case {
    int flag;
  } cases[] = {{0}, {1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    Mark& m = badge(c.flag);
    // With flag 1 the start step has already set MarkGrow going; it must end first, or the check
    // below could not tell that OpenMark played it.
    seconds(0.3);
    m.OpenMark();
    EXPECT_TRUE(animation->isPlaying("MarkGrow"));
    seconds(0.3);
    EXPECT_FLOAT_EQ(scale(), 1);
    m.CloseMark();
    EXPECT_TRUE(animation->isPlaying("MarkShrink"));
    seconds(0.3);
    EXPECT_FALSE(markObject->activeSelf());
    m.OpenMark();
    EXPECT_TRUE(markObject->activeSelf());
    EXPECT_EQ(store->getInt("RewardWindowMark", -1), c.flag);
    world.destroyImmediate(*markObject->parent());
  }
}

}  // namespace
}  // namespace hub::test
