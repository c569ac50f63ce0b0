/*
 * Drives a ScrollView with simulated drags, wheel steps and direct calls, then checks where the
 * content lies on screen and which positions its event told. The list tests first call makeList,
 * which builds the scene and runs frames, then act and compare screen edges or the normalised
 * position. With 800 units of travel, moving the content by 200 changes the position by 0.25.
 */
#include "engine/ui/scroll_view.h"

#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// A 400 x 400 view in the middle of the screen (screen rect 340 760 400 400)
// over a 1200-long content: 800 units of travel. A vertical list starts at
// its top, a horizontal one at its left end.
class ScrollTest : public UiTest {
 protected:
  // Runs frames before returning, so start-up and layout are done when a test acts. Inertia is off
  // so that a release leaves the content exactly where the drag put it.
  ScrollView& makeList(bool verticalList) {
    auto& view = panel("Scroll", nullptr, {{400, 400}});
    view.object().addComponent<RectMask>();
    scroll = view.object().addComponent<ScrollView>();
    // Across the list the content stretches between both edges of the view with no extra size, so
    // that axis has no travel and reads as its start: 0 for x, 1 for y.
    Box box = verticalList ? Box{{0, 1200}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1}} : Box{{1200, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0.5f}};
    content = &rect("Content", &view.object(), box);
    scroll->content = Ref<RectTransform>(content);
    scroll->horizontal = !verticalList;
    scroll->vertical = verticalList;
    scroll->inertia = false;
    scroll->onValueChanged.addListener([this](Vec2 p) { told.push_back(p); });
    frames();
    return *scroll;
  }
  float top() { return content->screenRect().max().y; }
  float left() { return content->screenRect().x; }

  ScrollView* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<Vec2> told;
};

TEST_F(ScrollTest, DraggingMovesTheContentAndTellsItsPosition) {
  struct Case {
    bool verticalList;
    Vec2 move;
    Vec2 position;
  };
  // Dragging up shows what is below; dragging left shows what is to the right.
  const Case cases[] = {{true, {0, 200}, {0, 0.75f}}, {false, {-200, 0}, {0.25f, 1}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.verticalList ? "vertical list" : "horizontal list");
    auto& s = makeList(c.verticalList);
    EXPECT_EQ(s.normalizedPosition(), Vec2(0, 1));
    // Moving up 200 of 800 takes y from 1 to 0.75 and the top edge from 1160 to 1360; moving left
    // 200 takes x from 0 to 0.25 and the left edge from 340 to 140.
    drag(kCentre, kCentre + c.move);
    EXPECT_NEAR(s.normalizedPosition().x, c.position.x, 1e-4);
    EXPECT_NEAR(s.normalizedPosition().y, c.position.y, 1e-4);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), s.normalizedPosition());
    // The content followed the pointer from the press, threshold included.
    if (c.verticalList) EXPECT_FLOAT_EQ(top(), 1360);
    else EXPECT_FLOAT_EQ(left(), 140);
    // Both cases put their view in the same place, so the first must be gone before the second is
    // dragged.
    world.destroyImmediate(s.object());
    told.clear();
  }
}

TEST_F(ScrollTest, WheelScrollsWithinBounds) {
  auto& s = makeList(true);
  input().moveMouse(kCentre);
  input().scrollWheel(-1);
  frames();
  EXPECT_NEAR(s.verticalNormalizedPosition(), 1 - s.scrollSensitivity / 800, 1e-4);
  EXPECT_EQ(told.size(), 1u);
  // Five steps ask for 1400 units but only 280 lie above, so the content stops at the top, which
  // is the second change told.
  input().scrollWheel(5);
  frames();
  EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 1);
  input().scrollWheel(1);
  frames();
  EXPECT_EQ(told.size(), 2u) << "already at the top: no change, nothing told";
}

TEST_F(ScrollTest, SettingTheNormalisedPositionShowsThatPart) {
  auto& s = makeList(true);
  s.setVerticalNormalizedPosition(0);
  // At 0 the content has moved up by the full 800: its top is at 1960 and its bottom, 1200 lower,
  // at 760.
  EXPECT_FLOAT_EQ(content->screenRect().y, 760);  // the bottom ends at the view's bottom
  s.setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(top(), 1160 + 400);
  s.setVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(top(), 1160);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_NEAR(told[0].y, 0, 1e-5);
  EXPECT_NEAR(told[1].y, 0.5f, 1e-5);
  EXPECT_NEAR(told[2].y, 1, 1e-5);
}

TEST_F(ScrollTest, ClampedContentStopsAtItsEdge) {
  auto& s = makeList(true);
  s.movementType = MovementType::Clamped;
  press(kCentre);
  moveTo(kCentre - Vec2(0, 200));
  EXPECT_FLOAT_EQ(top(), 1160);
  release();
  EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 1);
}

TEST_F(ScrollTest, ElasticContentGivesLessThanThePullAndSpringsBack) {
  auto& s = makeList(true);
  press(kCentre);
  moveTo(kCentre - Vec2(0, 200));
  // How far the content's top hangs below the view's top. The pointer moved 200, so a value
  // between 20 and 200 shows that the content yields, but with resistance.
  float pulled = 1160 - top();
  EXPECT_GT(pulled, 20);
  EXPECT_LT(pulled, 200);
  release();
  frames(60);
  EXPECT_NEAR(top(), 1160, 0.01);
  EXPECT_NEAR(s.verticalNormalizedPosition(), 1, 1e-4);
}

TEST_F(ScrollTest, InertiaKeepsAFlungListMovingThenStops) {
  auto& s = makeList(true);
  s.inertia = true;
  drag(kCentre, kCentre + Vec2(0, 150), 3);
  float atRelease = s.verticalNormalizedPosition();
  frames(10);
  float coasting = s.verticalNormalizedPosition();
  EXPECT_LT(coasting, atRelease);
  frames(600);
  // An exact comparison: the speed has to be set to zero at some point, since merely getting very
  // small would fail here.
  EXPECT_EQ(s.velocity(), Vec2(0, 0));
  EXPECT_GE(s.verticalNormalizedPosition(), 0);
  EXPECT_LT(s.verticalNormalizedPosition(), coasting);
}

TEST_F(ScrollTest, DraggingOnAButtonInTheListScrollsInsteadOfClicking) {
  makeList(true);
  // The first entry of the list: screen 1060 to 1160 high.
  auto& entry = panel("Entry", &content->object(), {{400, 100}, {0, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}});
  int clicks = 0;
  entry.object().addComponent<Button>()->onClick.addListener([&] { ++clicks; });
  Vec2 onEntry{540, 1110};
  // The entry moves with the pointer, from 1060-1160 to 1110-1210, and the press must count as a
  // drag, not a click.
  drag(onEntry, onEntry + Vec2(0, 50));
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(top(), 1210);
  // Half of it is still in view (1110 to 1160), and still a button.
  click({540, 1135});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, AScrollViewWithoutContentSaysSoAndIgnoresThePointer) {
  setLogEcho(false);
  panel("Empty", nullptr, {{400, 400}}).object().addComponent<ScrollView>();
  frames();
  drag(kCentre, kCentre + Vec2(0, 100));
  input().scrollWheel(1);
  frames();
  setLogEcho(true);
  bool said = false;
  for (auto& line : loggedLines()) said = said || line.find("has no content: set its \"content\" field") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace engine::ui_test
