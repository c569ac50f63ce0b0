#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Canvas::scaleFactor() const {
  // Blend of the width and height ratios in log space, so half-way matching
  // treats growing and shrinking alike.
  float sw = static_cast<float>(Screen::width()) / std::max(1.0f, referenceResolution.x);
  float sh = static_cast<float>(Screen::height()) / std::max(1.0f, referenceResolution.y);
  float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(std::log2(sw) * (1 - t) + std::log2(sh) * t);
}

Rect Canvas::canvasRect() const {
  float s = scaleFactor();
  Vec2 size = Screen::size() / s;
  return {-size.x / 2, -size.y / 2, size.x, size.y};
}

namespace {

void layoutTree(SceneObject& o) {
  if (!o.activeInHierarchy()) return;
  for (auto& ch : o.children()) {
    if (!ch->activeInHierarchy()) continue;
    if (auto* rt = ch->getComponent<RectTransform>()) rt->applyLayout();
    layoutTree(*ch);
  }
}

}  // namespace

void Canvas::layout() {
  SceneObject& o = object();
  float s = scaleFactor();
  Rect r = canvasRect();
  if (auto* rt = o.getComponent<RectTransform>()) {
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {r.width, r.height};
  }
  // The canvas sits at the screen's centre with one canvas unit worth s
  // pixels, so world coordinates below it are screen pixels.
  Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3(1, 1, 1);
  o.setLocalRotation(Quat(1, 0, 0, 0));
  o.setLocalScale({s / parentScale.x, s / parentScale.y, 1});
  o.setPosition({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
  layoutTree(o);
}

}  // namespace engine
