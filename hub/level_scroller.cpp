/*
 * Turns a paged list by a fixed number of pages per press, then holds two buttons locked for a
 * while. Next and Previous work out the target page, hand it to the scroll view and start a
 * delayed task; when the delay ends, that task sets the buttons from the page the list stands on.
 * The press counter links the two: a task whose number is out of date leaves the buttons alone.
 * Layout stands apart from this and wraps one page object and its select interface.
 */
#include "hub/level_scroller.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/ui/paged_scroll_view.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "hub/rect_moves.h"

void LevelScroller::describe(engine::Describe<LevelScroller>& d) {
  d.field("previousButton", &LevelScroller::previousButton)
      .field("nextButton", &LevelScroller::nextButton)
      .field("scroll", &LevelScroller::scroll)
      .field("step", &LevelScroller::step)
      .method("Next", &LevelScroller::Next)
      .method("Previous", &LevelScroller::Previous);
}

void LevelScroller::onStart() {
  if (auto* s = scroll.get()) {
    s->dragEnabled = false;
  } else {
    engine::logError("{}: the field \"scroll\" is not set; its pages cannot change", description());
  }
}

void LevelScroller::Next() {
  auto* s = scroll.get();
  if (!s) {
    engine::logError("{}: Next needs the field \"scroll\"", description());
    return;
  }
  const int target = s->currentPage() + step;
  // A step past the end is refused whole, not shortened: with 8 pages and step 6, page 0 goes to
  // 6, but page 3 would need 9 and stays. The press still locks the buttons.
  if (target < static_cast<int>(s->pages().size())) s->changePage(target);
  lockClicks();
}

void LevelScroller::Previous() {
  auto* s = scroll.get();
  if (!s) {
    engine::logError("{}: Previous needs the field \"scroll\"", description());
    return;
  }
  // std::clamp needs a lower bound no greater than the upper, so an empty list, whose upper bound
  // would be -1, must not reach it.
  const int count = static_cast<int>(s->pages().size());
  // changePage reports a list without pages itself.
  s->changePage(count > 0 ? std::clamp(s->currentPage() - step, 0, count - 1) : 0);
  lockClicks();
}

void LevelScroller::lockClicks() {
  if (!nextButton || !previousButton)
    engine::logError("{}: the click lock needs both \"nextButton\" and \"previousButton\"; only those set are locked",
                     description());
  clickLock(engine::Ref<LevelScroller>(this), ++presses_);
}

engine::Task LevelScroller::clickLock(engine::Ref<LevelScroller> self, std::uint64_t press) {
  if (auto* b = self->nextButton.get()) b->setInteractable(false);
  if (auto* b = self->previousButton.get()) b->setInteractable(false);
  co_await engine::delayMs(MillisecondsDelay);
  // The scroller may be gone by now, and a later press holds the lock longer.
  LevelScroller* scroller = self.get();
  if (!scroller || scroller->presses_ != press) co_return;
  scroller->updateButtons();
}

void LevelScroller::updateButtons() {
  if (auto* s = scroll.get()) updateButtons(s->currentPage());
}

void LevelScroller::updateButtons(int page) {
  auto* s = scroll.get();
  if (!s) return;
  const int count = static_cast<int>(s->pages().size());
  if (auto* b = nextButton.get()) b->setInteractable(page + step < count);
  if (auto* b = previousButton.get()) b->setInteractable(page - step >= 0);
}

// ---------------------------------------------------------------- Layout

LevelScroller::Layout::Layout(engine::SceneObject& group) : group_(&group) {
  LayoutTransform = engine::Ref<engine::RectTransform>(group.getComponent<engine::RectTransform>());
  for (auto& c : group.components()) {
    if (c->isDestroyed()) continue;
    if (auto* select = dynamic_cast<ILayoutSelect*>(c.get())) {
      _layoutSelect = select;
      // The interface pointer cannot tell when its component is destroyed; this handle can, and
      // Select asks it first.
      selectOwner_ = engine::Ref<engine::Component>(c.get());
      break;
    }
  }
}

void LevelScroller::Layout::Select() {
  if (_layoutSelect && selectOwner_) _layoutSelect->Select();
}

void LevelScroller::Layout::SetActive(bool active) { LayoutTransform->object().setActive(active); }

void LevelScroller::Layout::SetLocalPositionX(float x) { hub::setLocalPositionX(*LayoutTransform, x); }

void LevelScroller::Layout::SetPivotX(float x) { hub::setPivotX(*LayoutTransform, x); }
