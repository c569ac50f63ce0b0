#include "engine/ui/raycaster.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace engine {

namespace {

bool clipsAway(const SceneObject& o, Vec2 p) {
  for (auto* m : o.getComponents<RectMask>())
    if (m->isActiveAndEnabled() && !m->clipRect().contains(p)) return true;
  return false;
}

// Tree order is drawing order, so every later hit is on top of the earlier ones.
void visit(SceneObject& o, Vec2 p, SceneObject*& top) {
  if (!o.activeInHierarchy() || clipsAway(o, p)) return;
  for (auto& c : o.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && !g->isDestroyed() && g->isActiveAndEnabled() && g->raycastTarget && g->hit(p)) top = &o;
  }
  for (auto& ch : o.children()) visit(*ch, p, top);
}

}  // namespace

SceneObject* raycastUi(const std::vector<Canvas*>& canvases, Vec2 screenPoint) {
  SceneObject* top = nullptr;
  for (auto* canvas : canvases) visit(canvas->object(), screenPoint, top);
  return top;
}

}  // namespace engine
