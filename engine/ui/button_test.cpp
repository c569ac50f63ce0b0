/*
 * Drives a button through simulated mouse and touch input and checks when a click is raised, what
 * blocks it and how the state tint shows. A second button fills the screen behind the first, so a
 * click that leaks through is counted in backClicks. The tests feed input, let frames run and then
 * compare the two counters or the graphic's colours.
 */
#include "engine/ui/button.h"

#include <stdexcept>

#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// A button in the middle over a full-screen back button; both count clicks.
class ButtonTest : public UiTest {
 protected:
  ButtonTest() {
    auto& backGraphic = panel("Back", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}});
    back = backGraphic.object().addComponent<Button>();
    back->onClick.addListener([this] { ++backClicks; });
    graphic = &panel("Button", nullptr, {{300, 100}});
    graphic->color = {0.5f, 1, 1, 1};
    button = graphic->object().addComponent<Button>();
    button->onClick.addListener([this] { ++clicks; });
  }
  Button* back;
  Button* button;
  TestRect* graphic;
  int clicks = 0;
  int backClicks = 0;
};

TEST_F(ButtonTest, PressAndReleaseOverTheButtonClicksOnce) {
  click(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(backClicks, 0);
  // Further frames without input must not repeat the click.
  frames(3);
  EXPECT_EQ(clicks, 1);
}

// Both events arrive before a frame runs, so the press must not be lost although the button is
// already up again.
TEST_F(ButtonTest, PressAndReleaseWithinOneFrameClicks) {
  input().moveMouse(kCentre);
  input().pressMouse(0);
  input().releaseMouse(0);
  frames();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ATapWithAFingerClicks) {
  input().touchBegin(3, kCentre);
  frames();
  input().touchEnd(3);
  frames();
  EXPECT_EQ(clicks, 1);
  // Fed between two frames: the input shows it over two.
  input().touchBegin(4, kCentre);
  input().touchEnd(4);
  frames(2);
  EXPECT_EQ(clicks, 2);
}

// The caption covers the centre and is what the pointer hits; the click has to climb to the Button
// on its parent.
TEST_F(ButtonTest, AClickOnAChildGraphicReachesTheButton) {
  panel("Caption", &graphic->object(), {{100, 40}});
  click(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableButtonIgnoresAndBlocksTheClick) {
  button->setInteractable(false);
  click(kCentre);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(backClicks, 0);
  button->setInteractable(true);
  click(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NoClickUnlessPressAndReleaseAreBothOverIt) {
  ui.setDragThreshold(1000);  // these moves are not drags
  // This point is off the middle button but still over the back one, so each half of the test
  // presses one button and releases over the other.
  Vec2 outside = kCentre + Vec2(0, 400);
  press(outside);
  moveTo(kCentre);
  release();
  EXPECT_EQ(clicks, 0);
  press(kCentre);
  moveTo(outside);
  release();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(backClicks, 0);
}

TEST_F(ButtonTest, MovingPastTheDragThresholdCancelsTheClick) {
  // The count stays at 1 after the second drag: 8 pixels still clicks, 30 does not.
  drag(kCentre, kCentre + Vec2(8, 0));
  EXPECT_EQ(clicks, 1) << "8 pixels is a shaky click, not a drag";
  drag(kCentre, kCentre + Vec2(30, 0));
  EXPECT_EQ(clicks, 1);
  // Back to the press point before release: it was still a drag.
  press(kCentre);
  moveTo(kCentre + Vec2(0, 30));
  moveTo(kCentre);
  release();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, StateTintMultipliesTheGraphicColour) {
  input().moveMouse(kCentre + Vec2(0, 400));
  frames();
  EXPECT_EQ(graphic->tintMultiplier, button->normalColor);
  moveTo(kCentre);
  EXPECT_EQ(graphic->tintMultiplier, button->highlightedColor);
  press(kCentre);
  EXPECT_EQ(graphic->tintMultiplier, button->pressedColor);
  Color p = button->pressedColor;
  // The graphic's own red is 0.5 and its other channels are 1, so only red differs from the plain
  // pressed colour.
  EXPECT_EQ(graphic->drawColor(), (Color{0.5f * p.r, p.g, p.b, p.a}));
  release();
  // Writing the field bypasses setInteractable, so a frame must run before the tint follows.
  button->interactable = false;  // set directly, as code may
  frames();
  EXPECT_EQ(graphic->tintMultiplier, button->disabledColor);
  // The graphic keeps its own colour throughout.
  EXPECT_EQ(graphic->color, (Color{0.5f, 1, 1, 1}));
  // Disabling the component gives back the neutral multiplier at once, with no frame in between.
  button->setEnabled(false);
  EXPECT_EQ(graphic->tintMultiplier, (Color{1, 1, 1, 1}));
}

TEST_F(ButtonTest, AFailingListenerIsLoggedAndTheButtonKeepsWorking) {
  setLogEcho(false);
  button->onClick.addListener([] { throw std::runtime_error("listener broke"); });
  click(kCentre);
  // The second click shows that the exception from the first left the button usable. The counting
  // listener was added before the throwing one.
  click(kCentre);
  setLogEcho(true);
  EXPECT_EQ(clicks, 2);
  bool logged = false;
  for (auto& line : loggedLines()) logged = logged || line.find("listener broke") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ButtonTest, HitTestReportsTheObjectAClickWouldHit) {
  EXPECT_EQ(hitName(kCentre), "Button");
  EXPECT_EQ(hitName(kCentre + Vec2(0, 400)), "Back");
}

}  // namespace
}  // namespace engine::ui_test
