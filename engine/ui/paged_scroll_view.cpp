/*
 * Paging requests from code, the wheel and the end of a drag all meet in changePage, which stores
 * the page and the start of the move; onFrame then carries the move out. Positions are worked out
 * anew from the live layout, and a page index counts only the children active at that moment.
 * While a move runs, onFrame returns before ScrollView::onFrame, so the base class does not step
 * the same content.
 */
#include "engine/ui/paged_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Fast start, soft landing.
float easeOutCubic(float t) {
  // Gives exactly 0 at t = 0 and 1 at t = 1; at half time 1 - 0.125 = 0.875 of the way is done.
  float u = 1 - t;
  return 1 - u * u * u;
}

}  // namespace

std::vector<SceneObject*> PagedScrollView::pages() const {
  std::vector<SceneObject*> out;
  if (auto* c = content.get())
    for (auto& ch : c->object().children())
      if (ch->activeInHierarchy()) out.push_back(ch.get());
  return out;
}

int PagedScrollView::pageCount() const { return static_cast<int>(pages().size()); }

// Shifts the present position by the gap between the page's and the viewport's alignment points: a
// page starting 800 right of the view's left edge gives x - 800. An index out of range, or a page
// without a RectTransform, gives the present position.
Vec2 PagedScrollView::unclampedPagePosition(int page) const {
  Vec2 p = contentPosition();
  auto list = pages();
  if (page < 0 || page >= static_cast<int>(list.size())) return p;
  auto* rt = list[static_cast<size_t>(page)]->getComponent<RectTransform>();
  if (!rt) return p;
  Rect box = boundsInContentSpace(*rt);
  Rect view = viewBounds();
  int a = axis();
  float pagePoint, viewPoint;
  if (a == 0) {
    pagePoint = box.x + pageAlignment * box.width;
    viewPoint = view.x + pageAlignment * view.width;
  } else {
    // y grows upwards, so the start edge is the maximum and alignment counts down from it.
    pagePoint = box.max().y - pageAlignment * box.height;
    viewPoint = view.max().y - pageAlignment * view.height;
  }
  p[a] += viewPoint - pagePoint;
  return p;
}

Vec2 PagedScrollView::pagePosition(int page) const {
  Vec2 p = unclampedPagePosition(page);
  if (movementType != MovementType::Unrestricted) p[axis()] += boundsOffset(p - contentPosition())[axis()];
  return p;
}

// Compares unclamped positions, since the last pages of a clamped list can share one clamped
// position and could not be told apart.
int PagedScrollView::nearestPage() const {
  int n = pageCount();
  int best = current_;
  float bestDistance = std::numeric_limits<float>::infinity();
  float here = contentPosition()[axis()];
  for (int i = 0; i < n; ++i) {
    float d = std::abs(unclampedPagePosition(i)[axis()] - here);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void PagedScrollView::changePage(int page) {
  int n = pageCount();
  if (n == 0) {
    logWarning("{} has no pages to change to: give its content active children", Component::description());
    return;
  }
  page = std::clamp(page, 0, n - 1);
  stopMovement();
  placed_ = true;
  bool changed = page != current_;
  current_ = page;
  animationFrom_ = contentPosition();
  animationTime_ = 0;
  animating_ = transitionDuration > 0;
  if (!animating_) setContentPosition(pagePosition(current_));
  // Comes last, so a listener that reads currentPage() or asks for another page finds the state
  // complete.
  if (changed) onPageChanged.invoke(current_);
}

void PagedScrollView::jumpToCurrent() {
  int n = pageCount();
  if (n == 0) return;
  current_ = std::clamp(current_, 0, n - 1);
  setContentPosition(pagePosition(current_));
}

void PagedScrollView::onStart() {
  ScrollView::onStart();
  current_ = std::max(0, startingPage);
}

void PagedScrollView::onFrame() {
  if (!hasContent()) return;
  if (animating_) {
    animationTime_ += static_cast<float>(World::current().deltaTime());
    // The duration is tested again because it can be set to 0 while a move runs.
    float t = transitionDuration > 0 ? std::clamp(animationTime_ / transitionDuration, 0.0f, 1.0f) : 1.0f;
    // Aimed at the page's live position, so a layout that settles during
    // the move still ends on the page.
    Vec2 target = pagePosition(current_);
    Vec2 p = contentPosition();
    p[axis()] = animationFrom_[axis()] + (target[axis()] - animationFrom_[axis()]) * easeOutCubic(t);
    setContentPosition(p);
    if (t >= 1) animating_ = false;
    return;
  }
  // The first frame step comes after the first layout: the pages have
  // their places now.
  if (!placed_ && !draggingPages_) {
    jumpToCurrent();
    placed_ = true;
  }
  ScrollView::onFrame();
}

void PagedScrollView::onBeginDrag(PointerEvent& e) {
  bool alongPages = verticalPages ? vertical : horizontal;
  if (!dragEnabled || !alongPages || !hasContent()) return;
  // Otherwise onFrame would go on moving the content towards its page during the drag.
  animating_ = false;
  placed_ = true;
  draggingPages_ = true;
  dragStartPage_ = current_;
  ScrollView::onBeginDrag(e);
}

void PagedScrollView::onDrag(PointerEvent& e) {
  if (draggingPages_) ScrollView::onDrag(e);
}

void PagedScrollView::onEndDrag(PointerEvent& e) {
  if (!draggingPages_) return;
  draggingPages_ = false;
  ScrollView::onEndDrag(e);
  float moved = (toContentSpace(e.position) - toContentSpace(e.pressPosition))[axis()];
  int target = nearestPage();
  // A drag long enough to reach another page has already turned it; only one that is still nearest
  // its starting page needs the swipe rule.
  if (target == dragStartPage_ && std::abs(moved) >= swipeThreshold) {
    // Pulling the content towards the start shows the pages after.
    bool forward = verticalPages ? moved > 0 : moved < 0;
    target = dragStartPage_ + (forward ? 1 : -1);
  }
  changePage(target);
}

void PagedScrollView::onScroll(PointerEvent& e) {
  e.used = true;
  if (!dragEnabled || e.scrollDelta == 0) return;
  // Counts from the page last asked for, so two quick notches down from page 0 lead to page 2.
  changePage(current_ + (e.scrollDelta > 0 ? -1 : 1));
}

}  // namespace engine
