#pragma once
// A scroll view that rests on pages: the content's active children, in
// sibling order. Changing page moves the content so the page lines up with
// the viewport (its start edge by default), with a short eased animation on
// scaled time. A drag, when allowed, follows the pointer and on release
// settles on the nearest page, or on the next or previous one when the
// swipe went further than swipeThreshold.
//
// currentPage() changes at once when a page change is asked for, before
// the animation ends, so code paging by steps reads its new page straight
// away. Pages near the end of a clamped list line up as far as the content
// allows.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/scroll_view.h"

namespace engine {

class SceneObject;

class PagedScrollView : public ScrollView {
 public:
  PagedScrollView() { vertical = false; }

  int startingPage = 0;
  // When false, drags and the wheel do not move the pages; only code does.
  bool dragEnabled = true;
  // Pages run downwards instead of to the right.
  bool verticalPages = false;
  // Where a page lines up: 0 its start edge on the viewport's start edge
  // (left, or top), 0.5 centred, 1 the end edges.
  float pageAlignment = 0;
  // Content units of a drag that count as a swipe to the next page.
  float swipeThreshold = 100;
  // Seconds of the move to a page.
  float transitionDuration = 0.25f;
  Event<int> onPageChanged;

  int pageCount() const;
  std::vector<SceneObject*> pages() const;
  int currentPage() const { return current_; }
  // Clamped to the pages there are; raises onPageChanged when the page changes.
  void changePage(int page);
  void nextPage() { changePage(current_ + 1); }
  void previousPage() { changePage(current_ - 1); }
  bool isChangingPage() const { return animating_; }
  // The content position that shows `page` (clamped to the bounds unless
  // the movement is Unrestricted).
  Vec2 pagePosition(int page) const;

  void onStart() override;
  void onFrame() override;
  void onBeginDrag(PointerEvent& e) override;
  void onDrag(PointerEvent& e) override;
  void onEndDrag(PointerEvent& e) override;
  void onScroll(PointerEvent& e) override;

  static void describe(Describe<PagedScrollView>& d) {
    ScrollView::describe(d);
    d.field("startingPage", &PagedScrollView::startingPage)
        .field("dragEnabled", &PagedScrollView::dragEnabled)
        .field("verticalPages", &PagedScrollView::verticalPages)
        .field("pageAlignment", &PagedScrollView::pageAlignment)
        .field("swipeThreshold", &PagedScrollView::swipeThreshold)
        .field("transitionDuration", &PagedScrollView::transitionDuration)
        .field("onPageChanged", &PagedScrollView::onPageChanged)
        .method("changePage", &PagedScrollView::changePage)
        .method("nextPage", &PagedScrollView::nextPage)
        .method("previousPage", &PagedScrollView::previousPage);
  }

 private:
  int axis() const { return verticalPages ? 1 : 0; }
  Vec2 unclampedPagePosition(int page) const;
  int nearestPage() const;
  void jumpToCurrent();

  int current_ = 0;
  bool placed_ = false;  // the content has been put on its starting page
  bool animating_ = false;
  float animationTime_ = 0;
  Vec2 animationFrom_{0, 0};
  bool draggingPages_ = false;
  int dragStartPage_ = 0;
};

}  // namespace engine
