#include "hub/rect_moves.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace hub {

void setLocalPositionX(engine::RectTransform& rect, float x) {
  // A rectangle never laid out yet ignores its object's position: laying it
  // out first makes the local position the one it adopts from now on.
  rect.applyLayout();
  engine::SceneObject& o = rect.object();
  engine::Vec3 p = o.localPosition();
  p.x = x;
  o.setLocalPosition(p);
  (void)rect.anchoredPosition();
}

void setPivotX(engine::RectTransform& rect, float x) {
  engine::Vec2 anchored = rect.anchoredPosition();
  rect.pivot.x = x;
  rect.setAnchoredPosition(anchored);
}

}  // namespace hub
