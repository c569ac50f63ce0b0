/*
 * Default pointer test for graphics: a point hits when the object's RectTransform contains it;
 * without one, nothing hits.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

bool Graphic::hit(Vec2 screenPoint) const {
  auto* rt = rectTransform();
  return rt && rt->containsScreenPoint(screenPoint);
}

}  // namespace engine
