/*
 * Checks which object takes a pointer at a screen point, and the order in which canvases are
 * drawn. The tests place panels on the fixture's canvas and query them through hitName, which
 * turns the result of hitTest into a name. The last test hands the system a RecordingPainter and
 * compares its list of calls. No frames are run, because hitTest and draw both lay out before they
 * answer.
 */
#include "engine/ui/ui_system.h"

#include <functional>

#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// A full-screen back panel, and two overlapping squares A then B in the middle.
class HitTest : public UiTest {
 protected:
  HitTest() {
    // Anchors from (0, 0) to (1, 1) with a zero size stretch the panel over the whole canvas.
    back = &panel("Back", nullptr, {{0, 0}, {0, 0}, {0, 0}, {1, 1}});
    a = &panel("A", nullptr, {{200, 200}});
    b = &panel("B", nullptr, {{200, 200}, {50, 0}});
  }

 public:  // for the table's changes
  TestRect* back;
  TestRect* a;
  TestRect* b;
};

TEST_F(HitTest, TopmostRaycastTargetTakesThePoint) {
  struct Case {
    const char* what;
    std::function<void(HitTest&)> change;
    Vec2 point;
    const char* hit;
  };
  // A covers x 440 to 640 and B, shifted by 50, covers 490 to 690. The centre at x 540 lies in
  // both, while x 450 lies in A alone.
  const Case cases[] = {
      {"the later sibling is on top", nullptr, kCentre, "B"},
      {"outside the later sibling", nullptr, kCentre + Vec2(-90, 0), "A"},
      {"moved first, the other is on top", [](HitTest& t) { t.b->object().setAsFirstSibling(); }, kCentre, "A"},
      {"not a raycast target lets the pointer through", [](HitTest& t) { t.b->raycastTarget = false; }, kCentre, "A"},
      {"an inactive object is not hit", [](HitTest& t) { t.b->object().setActive(false); }, kCentre, "A"},
      {"a disabled graphic is not hit", [](HitTest& t) { t.b->setEnabled(false); }, kCentre, "A"},
      {"nothing but the back", [](HitTest& t) { t.a->object().setActive(false); t.b->object().setActive(false); }, kCentre, "Back"},
      {"no graphic at all", [](HitTest& t) { t.back->object().setActive(false); }, {5, 5}, "(nothing)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.change) c.change(*this);
    EXPECT_EQ(hitName(c.point), c.hit);
    // Undo for the next case.
    for (auto* g : {a, b, back}) {
      g->object().setActive(true);
      g->raycastTarget = true;
      g->setEnabled(true);
    }
    // Restores the order back, A, B after the case that moved B to the front of the list.
    b->object().setAsLastSibling();
  }
}

TEST_F(HitTest, AChildGraphicIsHitOverItsParent) {
  // The child covers x 450 to 470, left of B's edge at 490, so B cannot take these points.
  panel("Child", &a->object(), {{20, 20}, {-80, 0}});
  EXPECT_EQ(hitName(kCentre + Vec2(-80, 0)), "Child");
  EXPECT_EQ(hitName(kCentre + Vec2(-80, 50)), "A");
}

TEST_F(HitTest, ARectMaskClipsHitsToItsRectangle) {
  auto& view = rect("View", nullptr, {{200, 200}, {0, -500}});
  view.object().addComponent<RectMask>();
  // Half of the entry hangs out of the view, over the back panel.
  panel("Entry", &view.object(), {{200, 100}, {0, 100}});
  // The view covers y 360 to 560 and the entry 510 to 610. The point at 535 is in both; the one at
  // 585 is in the entry but outside the mask.
  Vec2 viewCentre = kCentre + Vec2(0, -500);
  EXPECT_EQ(hitName(viewCentre + Vec2(0, 75)), "Entry");
  EXPECT_EQ(hitName(viewCentre + Vec2(0, 125)), "Back");
  view.object().getComponent<RectMask>()->setEnabled(false);
  EXPECT_EQ(hitName(viewCentre + Vec2(0, 125)), "Entry");
}

TEST_F(HitTest, HigherSortingOrderCanvasIsOnTop) {
  // Made first, but sorted over the main canvas.
  SceneObject& popup = SceneObject::create("Popup");
  popup.addComponent<Canvas>()->sortingOrder = 5;
  popup.addComponent<RectTransform>();
  // As the first sibling the popup would come under the main canvas, so only its sortingOrder can
  // put it on top.
  popup.setSiblingIndex(0);
  panel("Dialog", &popup, {{300, 300}});
  EXPECT_EQ(hitName(kCentre), "Dialog");
  popup.getComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(hitName(kCentre), "B");
}

TEST_F(HitTest, DrawsParentsFirstSiblingsInOrderClippedByMasks) {
  auto& view = rect("View", nullptr, {{200, 200}, {0, -500}});
  view.object().addComponent<RectMask>();
  panel("Entry", &view.object(), {{50, 50}});
  panel("Hidden", &view.object(), {{50, 50}}).object().setActive(false);
  panel("Child", &a->object(), {{20, 20}});
  b->setEnabled(false);
  RecordingPainter painter;
  ui.draw(painter);
  // The clip is the view's rectangle: centre (540, 460) less half of 200 gives 440 and 360. The
  // disabled B and the inactive Hidden leave no call.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"draw Back", "draw A", "draw Child", "clip 440 360 200 200",
                                                     "draw Entry", "pop"}));
}

}  // namespace
}  // namespace engine::ui_test
