// Paging the level list by steps, with both buttons locked for 400 ms after a press.

#include "hub/level_scroller.h"

#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/paged_scroll_view.h"
#include "engine/ui/pointer.h"
#include "hub/hub_test_support.h"

namespace hub::test {
namespace {

// A list of `pages` pages with a previous and a next button bound to the
// scroller by name, as the scene binds them.
class LevelScrollerTest : public HubTest {
 protected:
  // The fields are set before frames() runs the start step, since onStart reads `scroll`. With a
  // transition time of 0 a page change can be checked right after the press.
  LevelScroller& build(int pages = 8, int startingPage = 0, bool withPrevious = true) {
    engine::RectTransform& listRect = rect("List");
    listRect.sizeDelta = {400, 400};
    list = listRect.object().addComponent<engine::PagedScrollView>();
    list->startingPage = startingPage;
    list->transitionDuration = 0;
    engine::RectTransform& row = rect("Row", &listRect.object());
    for (int i = 0; i < pages; ++i) rect("Page" + std::to_string(i), &row.object()).sizeDelta = {400, 400};
    list->content = &row;

    auto& holder = object("Levels");
    scroller = holder.addComponent<LevelScroller>();
    next = &button("Next");
    bind(*next, holder, "Next");
    scroller->nextButton = next;
    if (withPrevious) {
      previous = &button("Previous");
      bind(*previous, holder, "Previous");
      scroller->previousButton = previous;
    }
    scroller->scroll = list;
    frames();
    return *scroller;
  }

  engine::Button& button(const std::string& name) {
    auto& o = object(name);
    o.addComponent<engine::RectTransform>();
    return *o.addComponent<engine::Button>();
  }
  static void bind(engine::Button& b, engine::SceneObject& target, const std::string& method) {
    // The method is found by the name given to describe(), so these presses also cover that
    // registration.
    b.onClick.bound().push_back({engine::Ref<engine::SceneObject>(&target), "LevelScroller", method, nullptr});
  }
  // A click as the pointer gives it: ignored by a button that is not interactable.
  static void press(engine::Button& b) {
    engine::PointerEvent e;
    e.pressed = e.hit = &b.object();
    b.onPointerClick(e);
  }
  // Past the lock, on the frame loop's clock.
  void afterLock() { seconds(0.45); }

  int page() const { return list->currentPage(); }

  engine::PagedScrollView* list = nullptr;
  LevelScroller* scroller = nullptr;
  engine::Button* next = nullptr;
  engine::Button* previous = nullptr;
};

TEST_F(LevelScrollerTest, StartingSwitchesDraggingOff) {
  build();
  EXPECT_FALSE(list->dragEnabled);
}

// Eight pages with the default step of 6. Next from 0 lands on 6, where 6 + 6 = 12 is out of range
// but 6 - 6 = 0 is not, so previous alone unlocks. From 3 neither 9 nor -3 is a page, so after a
// refused Next both stay locked.
TEST_F(LevelScrollerTest, PagesByStepAndUnlocksOnlyTheButtonsThatCanStillMove) {
  struct Case {
    const char* what;
    int from;
    bool pressNext;
    int to;
    bool nextAfter, previousAfter;
  } cases[] = {
      {"next from 0", 0, true, 6, false, true},
      {"previous from 6", 6, false, 0, true, false},
      {"previous from 3 is clamped", 3, false, 0, true, false},
      {"next from 3 stays: 9 is past the last page", 3, true, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    build(8, c.from);
    ASSERT_EQ(page(), c.from);
    // Both buttons are still usable here, even on a page where the end of a lock would leave them
    // off, as onStart does not update them.
    press(c.pressNext ? *next : *previous);
    EXPECT_EQ(page(), c.to);
    EXPECT_FALSE(next->interactable);
    EXPECT_FALSE(previous->interactable);
    afterLock();
    EXPECT_EQ(next->interactable, c.nextAfter);
    EXPECT_EQ(previous->interactable, c.previousAfter);
    // The next case builds objects with the same names, and find must not meet the old ones.
    for (auto* o : {"List", "Levels", "Next", "Previous"}) world.destroyImmediate(*world.find(o));
  }
}

TEST_F(LevelScrollerTest, ASecondPressWithinTheLockDoesNothing) {
  build();
  press(*next);
  ASSERT_EQ(page(), 6);
  seconds(0.3);
  // Clicks on a locked button do not reach the scroller, so they neither turn the list nor restart
  // the lock.
  press(*previous);
  press(*next);
  EXPECT_EQ(page(), 6);
  EXPECT_FALSE(next->interactable);
  EXPECT_FALSE(previous->interactable);
  seconds(0.15);
  EXPECT_TRUE(previous->interactable) << "400 ms after the first press";
  press(*previous);
  EXPECT_EQ(page(), 0);
}

TEST_F(LevelScrollerTest, TheLockLastsItsTimeOnTheWallClockWhateverTheTimeScale) {
  // On scaled time a scale of 0 would hold the lock for good, and 4 would end it after 0.1 s,
  // before the first check at 0.35 s.
  for (double scale : {0.0, 1.0, 4.0}) {
    SCOPED_TRACE(scale);
    world.setTimeScale(scale);
    build();
    press(*next);
    seconds(0.35);
    EXPECT_FALSE(previous->interactable);
    seconds(0.1);
    EXPECT_TRUE(previous->interactable);
    for (auto* o : {"List", "Levels", "Next", "Previous"}) world.destroyImmediate(*world.find(o));
  }
}

TEST_F(LevelScrollerTest, TheLockRunsFromTheLastPressWhenCalledDirectly) {
  // Twenty pages leave room for two steps, 0 to 6 to 12, with 18 still in range for the final
  // unlock.
  build(20);
  scroller->Next();
  seconds(0.2);
  scroller->Next();
  ASSERT_EQ(page(), 12);
  // This is 0.45 s after the first press and 0.25 s after the second. The first task has woken,
  // found the counter at 2 instead of 1 and left; the second ends at 0.6 s, before the last check
  // at 0.65 s.
  seconds(0.25);
  EXPECT_FALSE(next->interactable) << "the first press's lock would have ended here";
  seconds(0.2);
  EXPECT_TRUE(next->interactable);
  EXPECT_TRUE(previous->interactable);
}

TEST_F(LevelScrollerTest, AScrollerDestroyedDuringTheLockLeavesTheButtonsAlone) {
  build();
  press(*next);
  // The waiting task holds a handle, which is empty when it wakes, so it returns without touching
  // the destroyed component or the buttons.
  world.destroyImmediate(*world.find("Levels"));
  afterLock();
  EXPECT_FALSE(next->interactable);
  EXPECT_FALSE(previous->interactable);
  EXPECT_FALSE(logged({"asynchronous task ended by an error"}));
}

TEST_F(LevelScrollerTest, AMissingButtonIsReportedAndTheOtherStillUpdates) {
  build(8, 0, false);
  press(*next);
  EXPECT_EQ(page(), 6);
  EXPECT_TRUE(logged({"LevelScroller on /Canvas/Levels", "needs both \"nextButton\" and \"previousButton\""}));
  // Called directly, for there is no button to click. It also makes the lock of the first press
  // out of date.
  scroller->Previous();
  afterLock();
  EXPECT_EQ(page(), 0);
  EXPECT_TRUE(next->interactable);
}

// A page layout whose object says when it is chosen.
class Chosen : public engine::Component, public LevelScroller::ILayoutSelect {
 public:
  int selections = 0;
  void Select() override { ++selections; }
};

TEST_F(LevelScrollerTest, ALayoutHandleWorksOnTheRectangleOfItsGroupAndTellsItsSelectInterface) {
  engine::RectTransform& panel = rect("Panel");
  panel.sizeDelta = {1000, 600};
  engine::RectTransform& page = rect("Page", &panel.object());
  page.anchorMin = {0, 0};
  page.anchorMax = {1, 1};
  page.sizeDelta = {0, 0};
  auto* chosen = page.object().addComponent<Chosen>();
  frames();

  LevelScroller::Layout layout(page.object());
  EXPECT_EQ(layout.LayoutTransform.get(), &page);
  EXPECT_EQ(layout.group().get(), &page.object());
  layout.Select();
  EXPECT_EQ(chosen->selections, 1);

  layout.SetPivotX(1.5f);
  EXPECT_EQ(page.pivot, engine::Vec2(1.5f, 0.5f));
  EXPECT_FLOAT_EQ(page.screenRect().x, 40) << "a stretched page stays where it is";
  layout.SetLocalPositionX(0);
  EXPECT_FLOAT_EQ(page.object().localPosition().x, 0);
  // With pivot 1.5 the left edge lies 1500 left of the pivot point, which local x 0 puts at the
  // panel's middle, 500 from its left edge: 500 - 1500 = -1000.
  EXPECT_FLOAT_EQ(page.screenRect().x, 40 - 1000) << "one page width to the left";
  layout.SetActive(false);
  EXPECT_FALSE(page.object().activeSelf());

  // Once its interface is gone, or when there never was one, Select does nothing.
  world.destroyImmediate(*chosen);
  layout.Select();
  LevelScroller::Layout plain(rect("Plain").object());
  plain.Select();
  EXPECT_TRUE(plain.LayoutTransform);
}

}  // namespace
}  // namespace hub::test
