#pragma once
// A screen-space canvas: the root of an interface tree. Its rectangle is the
// reference resolution (1080 x 1920 by default) scaled to fit the screen,
// blending width and height matching by matchWidthOrHeight (0 = width,
// 1 = height). Objects under it are laid out by their RectTransforms and
// drawn in tree order (children over parents, later siblings over earlier
// ones); canvases draw in sortingOrder, over the world.

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  // Canvas units to screen pixels.
  float scaleFactor() const;
  // The canvas rectangle in canvas units (origin at its centre).
  Rect canvasRect() const;
  // Places the canvas object so that canvas units map to screen pixels and
  // lays out every RectTransform below it, in tree order.
  void layout();

  static void describe(Describe<Canvas>& d) {
    d.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder);
  }
};

}  // namespace engine
