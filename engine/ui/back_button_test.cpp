/*
 * Checks which button an Escape press clicks, by counting clicks on a page's back button and on a
 * button in a cover above it. The fixture builds both panels once with the cover hidden, and the
 * tests then change activity, names, position or interactability before pressing the key. Clicks
 * come only from simulated input run through frames, so the path from key to onClick is exercised
 * as a whole.
 */
#include "engine/ui/back_button.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// A page with its back button in the top left corner; over it, when shown,
// a full-screen cover with a button of its own in the middle.
class BackButtonTest : public UiTest {
 public:
  BackButtonTest() {
    page = &panel("Page", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}}).object();
    back = button("BackButton", page, {{200, 100}, {20, -20}, {0, 1}, {0, 1}, {0, 1}}, backClicks);
    cover = &panel("Cover", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}}).object();
    coverButton = button("OkButton", cover, {{300, 100}}, coverClicks);
    cover->setActive(false);
  }
  // The listener keeps a reference to the counter, so the counter must outlive the button; the
  // fixture passes its own members.
  Button* button(const std::string& name, SceneObject* parent, Box b, int& clicks) {
    auto* made = panel(name, parent, b).object().addComponent<Button>();
    made->onClick.addListener([&clicks] { ++clicks; });
    return made;
  }
  // Frames run after the press so that it is noticed, and again after the release so that the next
  // call counts as a new press.
  void escape() {
    input().pressKey("Escape");
    frames();
    input().releaseKey("Escape");
    frames();
  }

  SceneObject* page;
  SceneObject* cover;
  Button* back;
  Button* coverButton;
  int backClicks = 0, coverClicks = 0;
};

TEST_F(BackButtonTest, EscapePressesTheTopmostBackButtonThePointerCouldReach) {
  struct Case {
    const char* what;
    void (*arrange)(BackButtonTest&);
    int back, cover;
  } cases[] = {
      {"the page alone", [](BackButtonTest&) {}, 1, 0},
      {"a notice over it", [](BackButtonTest& t) { t.cover->setActive(true); }, 0, 1},
      {"a cover with no way back",
       [](BackButtonTest& t) {
         t.cover->setActive(true);
         // The renamed button no longer qualifies, yet the cover still hides the page's button, so
         // neither is clicked.
         t.coverButton->object().setName("Confirm");
       },
       0, 0},
      {"the back button not interactable", [](BackButtonTest& t) { t.back->setInteractable(false); }, 0, 0},
      {"the back button off the screen",
       [](BackButtonTest& t) { t.back->object().getComponent<RectTransform>()->setAnchoredPosition({-500, 0}); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackButtonTest& t = *this;
    // The cases share one fixture, so whatever an earlier case changed is put back first.
    t.cover->setActive(false);
    t.coverButton->object().setName("OkButton");
    t.back->setInteractable(true);
    t.back->object().getComponent<RectTransform>()->setAnchoredPosition({20, -20});
    backClicks = coverClicks = 0;
    c.arrange(t);
    escape();
    EXPECT_EQ(backClicks, c.back);
    EXPECT_EQ(coverClicks, c.cover);
  }
}

// Ten frames with the key down still give one click, because only the frame in which it went down
// counts.
TEST_F(BackButtonTest, HeldEscapePressesOnceAndOtherKeysNever) {
  input().pressKey("Escape");
  frames(10);
  input().releaseKey("Escape");
  input().pressKey("Space");
  frames(2);
  EXPECT_EQ(backClicks, 1);
}

// A game's pause key: the component reads Escape in its frame step, before
// the interface system looks for a back button.
class PauseOnEscape : public Component {
 public:
  int pauses = 0;
  void onFrame() override {
    if (World::current().input().useKeyDown("Escape")) ++pauses;
  }
};

TEST_F(BackButtonTest, AComponentThatTakesEscapeComesFirst) {
  auto* pause = SceneObject::create("Game").addComponent<PauseOnEscape>();
  escape();
  EXPECT_EQ(pause->pauses, 1);
  EXPECT_EQ(backClicks, 0);
  // With the component disabled nothing takes the key first, so the same press now reaches the
  // back button.
  pause->setEnabled(false);
  escape();
  EXPECT_EQ(backClicks, 1);
}

}  // namespace
}  // namespace engine::ui_test
