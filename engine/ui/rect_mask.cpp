/*
 * Gives a mask its on-screen clip box, taken from its object's RectTransform when there is one.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Rect RectMask::clipRect() const {
  auto* rt = object().getComponent<RectTransform>();
  return rt ? rt->screenRect() : Rect{};
}

}  // namespace engine
