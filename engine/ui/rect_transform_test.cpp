/*
 * Checks rectangle layout by building objects under a canvas, running layout() and comparing
 * screen rectangles as text. The expected numbers assume the 1080 x 1920 design size, except where
 * a test sets a smaller screen.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

using RectLayoutTest = UiTest;

// The box lists size delta and anchored position, then the minimum anchor, maximum anchor and
// pivot where given.
struct LayoutCase {
  const char* what;
  bool nested;  // under a 400 x 400 parent centred 100 to the right
  Box box;
  const char* screenRect;  // x y width height, origin bottom left
};

// In the first case the screen centre (540, 960) less half of 100 x 50 gives 490, 935. The nested
// parent spans 440 to 840 across and 760 to 1160 up, so its left half starts at 440, 760.
TEST_F(RectLayoutTest, PlacesRectanglesByAnchorsPivotSizeAndPosition) {
  const LayoutCase cases[] = {
      {"centred point anchor", false, {{100, 50}, {0, 0}}, "490 935 100 50"},
      {"top-left corner, pivot at its own top-left", false, {{200, 100}, {10, -20}, {0, 1}, {0, 1}, {0, 1}}, "10 1800 200 100"},
      {"bottom-right corner, pivot bottom-right", false, {{100, 100}, {-10, 10}, {1, 0}, {1, 0}, {1, 0}}, "970 10 100 100"},
      {"stretched both ways with a margin", false, {{-40, -40}, {0, 0}, {0, 0}, {1, 1}}, "20 20 1040 1880"},
      {"stretched across, moved up", false, {{0, 300}, {0, 100}, {0, 0.5f}, {1, 0.5f}}, "0 910 1080 300"},
      {"left half of a parent", true, {{0, 0}, {0, 0}, {0, 0}, {0.5f, 1}}, "440 760 200 400"},
      {"point anchor in a parent's top-right", true, {{50, 50}, {-5, -5}, {1, 1}, {1, 1}, {1, 1}}, "785 1105 50 50"},
  };
  std::vector<std::pair<const LayoutCase*, RectTransform*>> built;
  int i = 0;
  for (auto& c : cases) {
    SceneObject* parent = nullptr;
    if (c.nested) parent = &rect("Parent" + std::to_string(i), nullptr, {{400, 400}, {100, 0}}).object();
    built.push_back({&c, &rect("Case" + std::to_string(i++), parent, c.box)});
  }
  // One pass lays out all the cases together, so they are checked only after everything is built.
  layout();
  for (auto& [c, rt] : built) EXPECT_EQ(str(rt->screenRect()), c->screenRect) << c->what;
}

// The centre is at pixel (270, 480); the offset of 100 units adds 50 pixels, and half of the 100 x
// 50 pixel box comes off, leaving 270, 455.
TEST_F(RectLayoutTest, CanvasScalesCanvasUnitsToASmallerScreen) {
  Screen::setSize(540, 960);
  auto& rt = rect("Half", nullptr, {{200, 100}, {100, 0}});
  layout();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // Canvas units stay those of the 1080 x 1920 design; pixels are halved.
  EXPECT_EQ(str(rt.screenRect()), "270 455 100 50");
  EXPECT_EQ(rt.size(), Vec2(200, 100));
}

TEST_F(RectLayoutTest, MovingTheObjectMovesTheAnchoredPosition) {
  auto& rt = rect("Moved", nullptr, {{100, 100}, {10, -10}, {0, 1}, {0, 1}, {0, 1}});
  layout();
  Vec3 p = rt.object().localPosition();
  rt.object().setLocalPosition(p + Vec3(30, -40, 0));
  // Read without a layout in between, so the getter itself must adopt the move: 10 + 30 and -10 -
  // 40.
  EXPECT_EQ(rt.anchoredPosition(), Vec2(40, -50));
  // The next layout keeps the moved place instead of restoring the old one.
  layout();
  EXPECT_EQ(str(rt.screenRect()), "40 1770 100 100");
}

TEST_F(RectLayoutTest, SettingOffsetsResizesAStretchedRectangle) {
  auto& rt = rect("Stretched", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}});
  layout();
  rt.setOffsetMin({10, 48});
  rt.setOffsetMax({-10, 0});
  layout();
  EXPECT_EQ(str(rt.screenRect()), "10 48 1060 1872");
  // Setting the maximum offset afterwards must not disturb the minimum.
  EXPECT_EQ(rt.offsetMin(), Vec2(10, 48));
}

}  // namespace
}  // namespace engine::ui_test
