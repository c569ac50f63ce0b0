// The small screen pieces: a pressed label, the two-tab underline, an effect moved under a control.

#include "engine/text/label.h"
#include "engine/text/text_types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "runner/runner_test_support.h"
#include "runner/widgets.h"

namespace runner::test {
namespace {

class WidgetsTest : public RunnerTest {
 protected:
  // Runs before every test body, so the UI and text component types are registered by the time a
  // test adds a RectTransform or a Label.
  WidgetsTest() {
    engine::registerUiTypes();
    engine::registerTextTypes();
  }
};

TEST_F(WidgetsTest, APressedLabelShiftsRightAndDownAndComesBack) {
  engine::SceneObject& caption = engine::SceneObject::create("Caption");
  caption.setLocalPosition({4, 6, 0});
  auto* b = caption.addComponent<ButtonText>();
  b->offsetX = 3;
  b->offsetY = 5;
  frames();
  b->Down();
  // The horizontal offset is added and the vertical one subtracted: (4 + 3, 6 - 5) gives (7, 1). A
  // positive offsetY therefore moves the caption down.
  EXPECT_EQ(caption.localPosition(), engine::Vec3(7, 1, 0));
  b->Up();
  EXPECT_EQ(caption.localPosition(), engine::Vec3(4, 6, 0));
}

TEST_F(WidgetsTest, TheChosenTabIsColouredAndTakesTheUnderline) {
  engine::SceneObject& tabs = engine::SceneObject::create("Tabs");
  auto* line = engine::SceneObject::create("Line", &tabs).addComponent<engine::RectTransform>();
  auto* move = tabs.addComponent<MoveLine>();
  move->line = line;
  for (const char* name : {"First", "Second"}) {
    engine::SceneObject& t = engine::SceneObject::create(name, &tabs);
    t.addComponent<engine::RectTransform>();
    move->button.emplace_back(t.addComponent<engine::Label>());
  }
  move->moveLine(1);
  // Tabs are numbered from zero, so 1 picks "Second". Colour channels are floats from 0 to 1,
  // hence the division by 255. The tab left behind goes to about half opacity, 128 / 255.
  EXPECT_FLOAT_EQ(move->button[1]->color.r, 60 / 255.0f);
  EXPECT_FLOAT_EQ(move->button[0]->color.a, 128 / 255.0f);
  // The underline began as a child of the bar and is re-parented to the chosen label's object.
  EXPECT_EQ(line->object().parent(), &move->button[1]->object());
  move->moveLine(0);
  EXPECT_FLOAT_EQ(move->button[0]->color.r, 60 / 255.0f);
  EXPECT_EQ(line->object().parent(), &move->button[0]->object());
}

TEST_F(WidgetsTest, AnEffectMovesUnderItsControlKeepingItsOffsetAndShows) {
  engine::SceneObject& control = engine::SceneObject::create("Control");
  control.setLocalPosition({100, 0, 0});
  engine::SceneObject& fx = engine::SceneObject::create("Sparkle");
  fx.setLocalPosition({2, 3, 0});
  fx.setActive(false);
  auto* move = control.addComponent<MoveFx>();
  move->fx = &fx;
  frames();
  move->move();
  EXPECT_EQ(fx.parent(), &control);
  // The local position is kept, not the world one: with the control at x 100, the effect goes from
  // x 2 to x 102 in the world. No target was set here, so the effect lands under the object that
  // holds MoveFx.
  EXPECT_EQ(fx.localPosition(), engine::Vec3(2, 3, 0));
  EXPECT_TRUE(fx.activeSelf());
}

}  // namespace
}  // namespace runner::test
