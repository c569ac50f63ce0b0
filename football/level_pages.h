#pragma once
// The football level list as pages, one per star tier: which page the list
// opens on, the arrows' state at opening, and the row of page dots.
//
// Each time the list is shown it turns, without animation, to the page of
// the current level: the first time in a visit of the scene, the next level
// to play (the first one not passed, within the levels the card count
// opens); afterwards, the level the match manager holds (the one just
// played, or the next after a goal). The paging itself is the
// LevelScroller's: this only places the list and mirrors its page.
//
// In a scene file:
//   "LevelPages": {"scroll": "/Canvas/LevelPanel/Pager", "scroller": "/Canvas/LevelPanel/Pager",
//                  "match": "/Match", "dots": "/Canvas/LevelPanel/Dots",
//                  "dotColor": "#FFFFFF60", "currentDotColor": "#FFE45C"}

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {
class PagedScrollView;
}  // namespace engine
class GlobalGameManager;
class LevelScroller;

class LevelPages : public engine::Component {
 public:
  engine::Ref<engine::PagedScrollView> scroll;
  engine::Ref<LevelScroller> scroller;
  engine::Ref<GlobalGameManager> match;
  // Its children's images are the dots, one per page in order.
  engine::Ref<engine::SceneObject> dots;
  engine::Color dotColor{1, 1, 1, 0.4f};
  engine::Color currentDotColor{1, 1, 1, 1};
  int levelsPerPage = 8;

  // The 1-based number of the first level not passed, no further than the
  // last level the card count opens.
  static int nextLevelToPlay();
  // The 0-based page the list opens on now.
  int openingPage() const;

  void onStart() override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  static void describe(engine::Describe<LevelPages>& d);

 private:
  void turnTo(int page);
  void showDots();

  bool started_ = false;
  bool shownBefore_ = false;  // the list was hidden once: a match was started from it
  int dotsShown_ = -1;        // the page the dots show
};
