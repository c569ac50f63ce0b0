#pragma once
// What goes around a paged scroll view so people see where they are and
// how to go on: a row of dots, the current page's highlighted, and objects
// shown only before the last page (a "next" button) or only on it (a
// "done" button, which then is the way on).
//
// In a scene file:
//   "PagerControls": {"pager": "/Canvas/Tutorial/Pager", "dots": "/Canvas/Tutorial/Dots",
//                     "dotColor": "#1E5C3440", "currentDotColor": "#1E5C34",
//                     "beforeLast": ["/Canvas/Tutorial/NextButton"], "onLast": ["/Canvas/Tutorial/StartButton"]}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"

namespace engine {

class PagedScrollView;

class PagerControls : public Component {
 public:
  Ref<PagedScrollView> pager;
  // Its children's Images are the dots, one per page in order.
  Ref<SceneObject> dots;
  Color dotColor{1, 1, 1, 0.4f};
  Color currentDotColor{1, 1, 1, 1};
  std::vector<Ref<SceneObject>> beforeLast;
  std::vector<Ref<SceneObject>> onLast;

  // Colours the Images of `row`'s children: `current` for child `page`, `other` for the rest.
  static void paintDots(const SceneObject& row, int page, Color other, Color current);

  void onStart() override { show(); }
  void onLateFrame() override { show(); }

  static void describe(Describe<PagerControls>& d) {
    d.field("pager", &PagerControls::pager)
        .field("dots", &PagerControls::dots)
        .field("dotColor", &PagerControls::dotColor)
        .field("currentDotColor", &PagerControls::currentDotColor)
        .field("beforeLast", &PagerControls::beforeLast)
        .field("onLast", &PagerControls::onLast);
  }

 private:
  void show();
  int shownPage_ = -1;
  int shownCount_ = -1;
};

}  // namespace engine
