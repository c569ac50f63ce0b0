#pragma once
// Pages a horizontal level list by `step` pages with a next and a previous
// button. After each press both buttons are locked for MillisecondsDelay
// milliseconds of the frame loop's wall clock, so quick repeated presses
// cannot skip pages; then each is unlocked exactly when it still has
// somewhere to go. Dragging the list is switched off: pages change only by
// the buttons.
//
// In a scene file:
//   "LevelScroller": {"previousButton": "/Canvas/Levels/Previous", "nextButton": "/Canvas/Levels/Next",
//                     "scroll": "/Canvas/Levels/List", "step": 6}
// with the buttons' onClick bound to "Previous" and "Next".

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class PagedScrollView;
class RectTransform;
class Selectable;
}  // namespace engine

class LevelScroller : public engine::Component {
 public:
  static constexpr int MillisecondsDelay = 400;

  engine::Ref<engine::Selectable> previousButton;
  engine::Ref<engine::Selectable> nextButton;
  engine::Ref<engine::PagedScrollView> scroll;
  int step = 6;

  void Next();
  void Previous();
  // Sets both buttons as the end of a press leaves them, for the list
  // standing on `page`: each usable exactly when it has somewhere to go.
  // For lists turned to a page by other means.
  void updateButtons(int page);

  void onStart() override;
  static void describe(engine::Describe<LevelScroller>& d);

  // What a layout's object may implement to be told it was chosen.
  class ILayoutSelect {
   public:
    virtual ~ILayoutSelect() = default;
    virtual void Select() = 0;
  };

  // A handle on one page layout, built from the object that groups its
  // interface elements: its rectangle and, when one of the object's
  // components implements ILayoutSelect, that interface.
  class Layout {
   public:
    explicit Layout(engine::SceneObject& group);

    engine::Ref<engine::RectTransform> LayoutTransform;

    // The object the layout was built from.
    const engine::Ref<engine::SceneObject>& group() const { return group_; }

    // Tells the layout's ILayoutSelect, when there is one (and it still exists).
    void Select();
    void SetActive(bool active);
    void SetLocalPositionX(float x);
    void SetPivotX(float x);

   private:
    engine::Ref<engine::SceneObject> group_;
    engine::Ref<engine::Component> selectOwner_;  // the component behind _layoutSelect
    ILayoutSelect* _layoutSelect = nullptr;
  };

 private:
  // Locks both buttons now and updates them after the delay.
  void lockClicks();
  static engine::Task clickLock(engine::Ref<LevelScroller> self, std::uint64_t press);
  void updateButtons();  // for the scroll view's current page

  // Counts presses, so only the last one's lock ends.
  std::uint64_t presses_ = 0;
};
