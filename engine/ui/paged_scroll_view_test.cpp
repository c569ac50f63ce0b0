/*
 * Drives the pager through code, simulated drags and the wheel, and checks where the row of pages
 * ends up on the screen. makePager builds and attaches a fresh pager and runs frames, so the first
 * placing is over when a test goes on. With 400-wide pages, page n puts the row's left edge at 340
 * - 400n, which left() measures, while changes collects the onPageChanged calls. Page moves are
 * animated, so tests call settle() before checking a resting place.
 */
#include "engine/ui/paged_scroll_view.h"

#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pager_controls.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// A 400 x 400 view in the middle of the screen (its left edge at x 340) over
// a row of pages laid out by a HorizontalLayout, the row as wide as its pages.
class PagedTest : public UiTest {
 protected:
  PagedScrollView& makePager(int count, float pageWidth = 400, int startingPage = 0) {
    auto root = SceneObject::createDetached("Pager");
    auto* rt = root->addComponent<RectTransform>();
    rt->sizeDelta = {400, 400};
    root->addComponent<TestRect>();
    root->addComponent<RectMask>();
    pager = root->addComponent<PagedScrollView>();
    pager->startingPage = startingPage;
    auto row = SceneObject::createDetached("Row");
    content = row->addComponent<RectTransform>();
    // Held by its left edge and stretched over the view's height, so left() falls by as much as
    // the content scrolls.
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    content->sizeDelta = {0, 0};
    row->addComponent<HorizontalLayout>();
    row->addComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    for (int i = 0; i < count; ++i) {
      auto page = SceneObject::createDetached("Page" + std::to_string(i));
      page->addComponent<RectTransform>()->sizeDelta = {pageWidth, 400};
      page->setParent(row.get(), false);
    }
    row->setParent(root.get(), false);
    pager->content = Ref<RectTransform>(content);
    // Listening before the pager is attached lets a test see an event raised during start-up too.
    pager->onPageChanged.addListener([this](int p) { changes.push_back(p); });
    world.attach(root, canvasObject);
    frames();
    return *pager;
  }
  float left() { return content->screenRect().x; }
  // Runs past the end of a page change.
  void settle() { frames(20); }

  PagedScrollView* pager = nullptr;
  RectTransform* content = nullptr;
  std::vector<int> changes;
};

TEST_F(PagedTest, ChangePageSnapsToThePageAfterAShortEasedMove) {
  auto& p = makePager(5);
  EXPECT_EQ(p.pageCount(), 5);
  EXPECT_FLOAT_EQ(left(), 340);
  p.changePage(2);
  EXPECT_EQ(p.currentPage(), 2) << "the page is known at once";
  EXPECT_EQ(changes, std::vector<int>{2});
  frames(3);
  float early = left();
  frames(3);
  float later = left();
  EXPECT_LT(early, 340);
  EXPECT_LT(later, early);
  // The goal is 340 - 800 = -460, so the move is still under way here.
  EXPECT_GT(later, -460);
  // Eased: the first half of the time covers more than half of the way.
  EXPECT_LT(later, 340 - 400);
  settle();
  EXPECT_FLOAT_EQ(left(), 340 - 800);
  EXPECT_FLOAT_EQ(p.pages()[2]->getComponent<RectTransform>()->screenRect().x, 340);
  EXPECT_FALSE(p.isChangingPage());
}

TEST_F(PagedTest, PageRequestsAreClampedAndOnlyRealChangesAreTold) {
  auto& p = makePager(5);
  struct Step {
    const char* what;
    void (*act)(PagedScrollView&);
    int page;
  };
  // The steps share one pager and each starts where the last one ended, so the pages run 4, 4, 3,
  // 0, 0 and the two steps that change nothing raise no event.
  const Step steps[] = {
      {"past the end", [](PagedScrollView& s) { s.changePage(10); }, 4},
      {"next at the end", [](PagedScrollView& s) { s.nextPage(); }, 4},
      {"previous", [](PagedScrollView& s) { s.previousPage(); }, 3},
      {"before the start", [](PagedScrollView& s) { s.changePage(-3); }, 0},
      {"previous at the start", [](PagedScrollView& s) { s.previousPage(); }, 0},
  };
  for (auto& s : steps) {
    s.act(p);
    settle();
    EXPECT_EQ(p.currentPage(), s.page) << s.what;
    EXPECT_FLOAT_EQ(left(), 340 - 400.0f * s.page) << s.what;
  }
  EXPECT_EQ(changes, (std::vector<int>{4, 3, 0}));
}

TEST_F(PagedTest, ASwipeTurnsOnePageAndALongDragSettlesOnTheNearest) {
  auto& p = makePager(5);
  struct Case {
    float drag;  // pixels, negative: to the left
    int page;
  };
  // Pages are 400 apart and a swipe needs 100: -150 is still nearest page 0 but counts as a swipe,
  // -50 falls short, and 150 asks for page -1, which is clamped to 0. -650 is nearest page 2 (150
  // away, against 250 for page 1) and -260 is nearest page 1, so neither gets a swipe's extra
  // page.
  const Case cases[] = {{-150, 1}, {-50, 0}, {150, 0}, {-650, 2}, {-260, 1}};
  for (auto& c : cases) {
    // Starts near the edge the drag leads away from, yet inside the view, which spans 340 to 740.
    Vec2 from{c.drag < 0 ? 730.0f : 350.0f, 960};
    drag(from, from + Vec2(c.drag, 0));
    settle();
    EXPECT_EQ(p.currentPage(), c.page) << "drag " << c.drag;
    EXPECT_FLOAT_EQ(left(), 340 - 400.0f * c.page) << "drag " << c.drag;
    p.changePage(0);
    settle();
  }
}

TEST_F(PagedTest, WithDraggingOffOnlyCodeChangesPages) {
  auto& p = makePager(5);
  p.dragEnabled = false;
  // 500 to the left is well past the threshold and would turn the page if drags were allowed.
  drag({730, 960}, {230, 960});
  input().moveMouse(kCentre);
  input().scrollWheel(-1);
  frames();
  settle();
  EXPECT_EQ(p.currentPage(), 0);
  EXPECT_FLOAT_EQ(left(), 340);
  p.nextPage();
  settle();
  EXPECT_FLOAT_EQ(left(), -60);
}

TEST_F(PagedTest, ThePageMoveRunsOnScaledTime) {
  auto& p = makePager(3);
  world.setTimeScale(0);
  p.changePage(1);
  // More frames than settle() runs, yet no time passes for the move.
  frames(30);
  EXPECT_FLOAT_EQ(left(), 340);
  world.setTimeScale(1);
  settle();
  EXPECT_FLOAT_EQ(left(), -60);
}

TEST_F(PagedTest, StartsOnItsStartingPageWithoutAMove) {
  auto& p = makePager(5, 400, 3);
  EXPECT_EQ(p.currentPage(), 3);
  EXPECT_FLOAT_EQ(left(), 340 - 1200);
  // The first placing goes through jumpToCurrent, which raises no event.
  EXPECT_TRUE(changes.empty());
}

TEST_F(PagedTest, NarrowPagesNearAClampedEndLineUpAsFarAsTheListGoes) {
  // Eight 100-wide entries, four in view: paging by entries, as a level list does.
  auto& p = makePager(8, 100);
  p.movementType = MovementType::Clamped;
  // Page 6 would need a shift of 600, but a row 800 wide in a view of 400 can move only 400.
  p.changePage(6);
  settle();
  EXPECT_EQ(p.currentPage(), 6);
  EXPECT_FLOAT_EQ(content->screenRect().max().x, 740) << "the list's end meets the view's end";
  p.changePage(2);
  settle();
  EXPECT_FLOAT_EQ(left(), 340 - 200);
}

TEST_F(PagedTest, InactiveChildrenAreNotPages) {
  auto& p = makePager(4);
  // Indexes close up: pages() now holds Page0, Page2 and Page3, so index 1 means Page2.
  p.pages()[1]->setActive(false);
  ASSERT_EQ(p.pageCount(), 3);
  EXPECT_EQ(p.pages()[1]->name(), "Page2");
  p.changePage(1);
  settle();
  EXPECT_FLOAT_EQ(p.pages()[1]->getComponent<RectTransform>()->screenRect().x, 340);
}

// The dots follow the page, "next" shows before the last page and "done" on it.
TEST_F(PagedTest, ControlsShowThePageAndTheWayOnFromTheLast) {
  auto& p = makePager(3);
  auto& dotsRow = rect("Dots");
  std::vector<Image*> dot;
  for (int i = 0; i < 3; ++i) dot.push_back(rect("Dot" + std::to_string(i), &dotsRow.object()).object().addComponent<Image>());
  auto& next = rect("Next").object();
  auto& done = rect("Done").object();
  auto* controls = rect("Controls").object().addComponent<PagerControls>();
  controls->pager = Ref<PagedScrollView>(&p);
  controls->dots = &dotsRow.object();
  controls->dotColor = {1, 1, 1, 0.25f};
  controls->currentDotColor = {1, 0, 0, 1};
  controls->beforeLast = {Ref<SceneObject>(&next)};
  controls->onLast = {Ref<SceneObject>(&done)};
  // Going back from 2 to 1 checks that the objects switch back as well.
  for (int page : {0, 1, 2, 1}) {
    SCOPED_TRACE(page);
    p.changePage(page);
    // No settle() is needed, as currentPage() changes with the request.
    frames();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dot[static_cast<size_t>(i)]->color, i == page ? controls->currentDotColor : controls->dotColor) << i;
    EXPECT_EQ(next.activeSelf(), page < 2);
    EXPECT_EQ(done.activeSelf(), page == 2);
  }
}

}  // namespace
}  // namespace engine::ui_test
