/*
 * Computes a rectangle from its parent's rectangle and keeps two records of its place, the
 * anchored position and the object's local position, in agreement. applyLayout() writes the local
 * position and remembers it; syncFromObject() later compares against that memory to notice outside
 * moves. Reads and writes of the anchored position sync first, so whichever side changed last
 * wins.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine {

void RectTransform::describe(Describe<RectTransform>& d) {
  d.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("anchoredPosition", &RectTransform::anchoredPosition_);
}

Rect RectTransform::parentRect() const {
  SceneObject* parent = object().parent();
  if (!parent) return {};
  if (auto* prt = parent->getComponent<RectTransform>()) return prt->rect();
  return {};
}

// With anchors 0 and 1, a 1080 x 1920 parent and sizeDelta (-40, -40), the size is 1040 x 1880; a
// pivot of 0.5 puts the corner at (-520, -940).
Rect RectTransform::rect() const {
  Rect p = parentRect();
  Vec2 size = (anchorMax - anchorMin) * Vec2(p.width, p.height) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point, in the parent's coordinates, where an anchored position of zero puts the pivot.
Vec2 RectTransform::anchorReference() const {
  Rect p = parentRect();
  Vec2 psize{p.width, p.height};
  Vec2 boxMin = p.min() + anchorMin * psize;
  Vec2 boxMax = p.min() + anchorMax * psize;
  return boxMin + (boxMax - boxMin) * pivot;
}

void RectTransform::syncFromObject() const {
  if (!written_) return;  // the stored anchored position is still the truth
  Vec3 lp = object().localPosition();
  if (lp != lastWritten_) {
    // Someone moved the object (a tween, a drag): adopt its position.
    anchoredPosition_ = Vec2(lp) - anchorReference();
    lastWritten_ = lp;
  }
}

Vec2 RectTransform::anchoredPosition() const {
  syncFromObject();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  // Without this, an outside move not yet adopted would be picked up inside applyLayout() and
  // overwrite `p`.
  syncFromObject();
  anchoredPosition_ = p;
  applyLayout();
}

void RectTransform::applyLayout() {
  syncFromObject();
  Vec2 pos = anchorReference() + anchoredPosition_;
  // Layout is flat, so the object's own z is kept.
  Vec3 lp{pos.x, pos.y, object().localPosition().z};
  object().setLocalPosition(lp);
  lastWritten_ = lp;
  written_ = true;
}

Vec2 RectTransform::offsetMin() const {
  Rect r = rect();
  Rect p = parentRect();
  Vec2 boxMin = p.min() + anchorMin * Vec2(p.width, p.height);
  Vec2 own = anchorReference() + anchoredPosition() + r.min();
  return own - boxMin;
}

Vec2 RectTransform::offsetMax() const {
  Rect r = rect();
  Rect p = parentRect();
  Vec2 boxMax = p.min() + anchorMax * Vec2(p.width, p.height);
  Vec2 own = anchorReference() + anchoredPosition() + r.max();
  return own - boxMax;
}

// Moves the bottom left corner and leaves the top right one in place: the size shrinks by delta,
// and the pivot point shifts by the share of delta that lies beyond it.
void RectTransform::setOffsetMin(Vec2 v) {
  Vec2 delta = v - offsetMin();
  sizeDelta -= delta;
  setAnchoredPosition(anchoredPosition() + delta * (Vec2(1, 1) - pivot));
}

void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 delta = v - offsetMax();
  sizeDelta += delta;
  setAnchoredPosition(anchoredPosition() + delta * pivot);
}

void RectTransform::setPivotKeepingPosition(Vec2 newPivot) {
  // The rectangle's corner stays: the anchor reference moves by the anchor
  // box's share of the pivot change, the pivot point by the whole size's.
  Vec2 ap = anchoredPosition();
  // With sizeDelta 100, a pivot going from 0.5 to 0 changes the anchored position by -50.
  Vec2 change = newPivot - pivot;
  pivot = newPivot;
  setAnchoredPosition(ap + change * sizeDelta);
}

void RectTransform::worldCorners(Vec2 out[4]) const {
  Rect r = rect();
  Mat4 m = object().localToWorld();
  const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(local[i], 0, 1));
}

Rect RectTransform::screenRect() const {
  Vec2 c[4];
  worldCorners(c);
  Vec2 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Tested in local space, so a rotated rectangle is matched exactly and not by its bounding box.
bool RectTransform::containsScreenPoint(Vec2 p) const {
  Mat4 inv = object().worldToLocal();
  Vec2 local = Vec2(inv * Vec4(p, 0, 1));
  return rect().contains(local);
}

}  // namespace engine
