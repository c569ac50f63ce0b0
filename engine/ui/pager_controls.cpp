/*
 * Compares the pager's page and page count with the pair last shown, at start and on each late
 * frame, and touches the dots and objects only when either differs.
 */
#include "engine/ui/pager_controls.h"

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/paged_scroll_view.h"

namespace engine {

void PagerControls::paintDots(const SceneObject& row, int page, Color other, Color current) {
  int i = 0;
  for (const auto& dot : row.children()) {
    if (auto* image = dot->getComponent<Image>()) image->color = i == page ? current : other;
    ++i;
  }
}

void PagerControls::show() {
  const PagedScrollView* p = pager.get();
  if (!p) {
    // -2 marks the error as logged, so it is not repeated every frame; being no real count, it
    // also forces a redraw once a pager is set.
    if (shownCount_ != -2) logError("{}: set its \"pager\" field to the PagedScrollView it shows", description());
    shownCount_ = -2;
    return;
  }
  const int page = p->currentPage(), count = p->pageCount();
  if (page == shownPage_ && count == shownCount_) return;
  shownPage_ = page;
  shownCount_ = count;
  if (const SceneObject* row = dots.get()) paintDots(*row, page, dotColor, currentDotColor);
  // With no pages, page 0 passes as the last one, since 0 >= -1.
  const bool last = page >= count - 1;
  for (auto& o : beforeLast)
    if (auto* obj = o.get()) obj->setActive(!last);
  for (auto& o : onLast)
    if (auto* obj = o.get()) obj->setActive(last);
}

}  // namespace engine
