#pragma once
// Clips its object and everything below it to its rectangle: nothing outside
// is drawn and nothing outside can be hit. A scroll view's viewport carries one
// so entries scrolled out of view neither show nor take clicks.

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"

namespace engine {

class RectMask : public Component {
 public:
  // The clip rectangle on screen (the bounding box of the object's corners);
  // empty when the object has no RectTransform.
  Rect clipRect() const;

  static void describe(Describe<RectMask>&) {}
};

}  // namespace engine
