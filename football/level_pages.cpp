/*
 * Puts the level list on the page of the current level whenever the component is enabled, then
 * keeps the page dots in step with the scroll view. Enabling works out a page from stored progress
 * or from the match manager, clamps it and hands it to the scroll view, the pager and the dots.
 * How the scroll view is placed depends on whether onStart has run. After that a check per frame
 * compares its page with the one last painted.
 */
#include "football/level_pages.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/store/progress_store.h"
#include "engine/ui/paged_scroll_view.h"
#include "engine/ui/pager_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "football/global_game_manager.h"
#include "hub/level_button.h"
#include "hub/level_scroller.h"

void LevelPages::describe(engine::Describe<LevelPages>& d) {
  d.field("scroll", &LevelPages::scroll)
      .field("scroller", &LevelPages::scroller)
      .field("match", &LevelPages::match)
      .field("dots", &LevelPages::dots)
      .field("dotColor", &LevelPages::dotColor)
      .field("currentDotColor", &LevelPages::currentDotColor)
      .field("levelsPerPage", &LevelPages::levelsPerPage);
}

int LevelPages::nextLevelToPlay() {
  engine::ProgressStore& store = engine::ProgressStore::current();
  const int open = LevelButton::CountOfAvailableLevels();
  // With 8 levels open and 1 and 2 passed the result is 3. With all 8 passed it stays at 8, and
  // with none open it is still 1.
  int n = 1;
  while (n < open && store.getString("FootballLevel_" + std::to_string(n)) == "passed") ++n;
  return n;
}

int LevelPages::openingPage() const {
  int level = nextLevelToPlay();
  if (shownBefore_) {
    // Level() is 0-based while the page sum below takes a 1-based number.
    if (const GlobalGameManager* m = match.get()) level = m->Level() + 1;
  }
  // With 8 levels per page, level 8 gives 7 / 8 = page 0 and level 9 gives 8 / 8 = page 1. The
  // second max keeps a page size of 0 from dividing by zero.
  return std::max(0, level - 1) / std::max(1, levelsPerPage);
}

void LevelPages::onStart() { started_ = true; }

void LevelPages::onEnable() {
  if (!scroll) {
    engine::logError("{}: the field \"scroll\" is not set; the list opens where it was left", description());
    return;
  }
  turnTo(openingPage());
}

void LevelPages::onDisable() { shownBefore_ = true; }

void LevelPages::turnTo(int page) {
  engine::PagedScrollView& s = *scroll;
  const int count = s.pageCount();
  // Without pages the clamp below would get an upper bound of -1, under its lower bound.
  if (count == 0) return;
  page = std::clamp(page, 0, count - 1);
  if (!started_) {
    // The scroll view has not started either: it places itself on this
    // page once the first layout has given the pages their places.
    s.startingPage = page;
  } else {
    const float duration = s.transitionDuration;
    // The duration is 0 for this one change and is then put back, so later page turns keep their
    // animation.
    s.transitionDuration = 0;
    s.changePage(page);
    s.transitionDuration = duration;
  }
  if (LevelScroller* pager = scroller.get()) pager->updateButtons(page);
  // No page is -1, so the dots are painted even if the page number is the same as before.
  dotsShown_ = -1;
  showDots();
}

void LevelPages::onFrame() { showDots(); }

void LevelPages::showDots() {
  const engine::SceneObject* row = dots.get();
  const engine::PagedScrollView* s = scroll.get();
  if (!row || !s) return;
  const int page = started_ ? s->currentPage() : s->startingPage;
  if (page == dotsShown_) return;
  dotsShown_ = page;
  engine::PagerControls::paintDots(*row, page, dotColor, currentDotColor);
}
