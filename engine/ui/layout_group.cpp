/*
 * Measures and places the children of layout groups. Measuring starts at preferredSizeOf, which
 * may ask a nested group, and that group in turn measures its own children. Arranging turns those
 * sizes into top-left offsets with y down, and both kinds of group write them through place. A
 * full pass runs the fitters first and the groups second, so groups divide up rectangles that
 * already have their fitted size. rebuildLayout then applies the resulting positions as well.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Vec2 alignmentFraction(TextAnchor a) {
  // Relies on the enumerators running row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2
  // gives x = 1 and 5 / 3 = 1 gives y = 0.5.
  int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

namespace {

template <class T>
T* activeComponent(const SceneObject& o) {
  for (auto* c : o.getComponents<T>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// LayoutSizeProvider is not a Component, so each active component is cross-cast to it and the
// first match wins.
LayoutSizeProvider* sizeProvider(const SceneObject& o) {
  for (auto& c : o.components())
    if (!c->isDestroyed() && c->isActiveAndEnabled())
      if (auto* p = dynamic_cast<LayoutSizeProvider*>(c.get())) return p;
  return nullptr;
}

}  // namespace

// The two axes are settled separately: a LayoutElement may fix the width while the height is still
// measured.
Vec2 preferredSizeOf(const SceneObject& o, Vec2 fallback) {
  Vec2 out = fallback;
  bool known[2] = {false, false};
  if (auto* le = activeComponent<LayoutElement>(o)) {
    const float fixed[2] = {le->preferredWidth, le->preferredHeight};
    for (int a = 0; a < 2; ++a)
      if (fixed[a] >= 0) {
        out[a] = fixed[a];
        known[a] = true;
      }
  }
  // With both axes fixed the measuring is skipped, which for a group would mean visiting its
  // children.
  if (known[0] && known[1]) return out;
  Vec2 measured{0, 0};
  // A group takes precedence over a size provider on the same object.
  if (auto* g = activeComponent<LayoutGroup>(o))
    measured = g->preferredSize();
  else if (auto* p = sizeProvider(o))
    measured = p->preferredLayoutSize();
  else
    return out;
  for (int a = 0; a < 2; ++a)
    if (!known[a]) out[a] = measured[a];
  return out;
}

// ---- LayoutGroup

RectTransform* LayoutGroup::ownRect() const { return object().getComponent<RectTransform>(); }

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto& ch : object().children()) {
    if (!ch->activeInHierarchy()) continue;
    auto* rt = ch->getComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = activeComponent<LayoutElement>(*ch); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

void LayoutGroup::place(RectTransform& child, Vec2 topLeft, Vec2 size) const {
  // With both anchors on one point the anchored span is zero, so sizeDelta is the size itself.
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = size;
  Vec2 p = child.pivot;
  // The anchored position locates the pivot, with y up from the parent's top edge. A 120 x 60
  // child with pivot (1, 0) and topLeft (10, 85) gets (130, -145).
  child.setAnchoredPosition({topLeft.x + p.x * size.x, -(topLeft.y + (1 - p.y) * size.y)});
}

// ---- LinearLayout

std::vector<Vec2> LinearLayout::childSizes(const std::vector<RectTransform*>& children) const {
  std::vector<Vec2> sizes;
  sizes.reserve(children.size());
  for (auto* c : children) {
    Vec2 current = c->size();
    Vec2 preferred = preferredSizeOf(c->object(), {0, 0});
    // A controlled axis with no preferred size becomes 0, because the fallback passed above is
    // zero.
    sizes.push_back({controls(0) ? preferred.x : current.x, controls(1) ? preferred.y : current.y});
  }
  return sizes;
}

Vec2 LinearLayout::preferredSize() const {
  auto children = layoutChildren();
  auto sizes = childSizes(children);
  int main = axis_, cross = 1 - axis_;
  Vec2 out{padding.left + padding.right, padding.top + padding.bottom};
  float along = 0, across = 0;
  for (auto& s : sizes) {
    along += s[main];
    across = std::max(across, s[cross]);
  }
  // The check matters: size() is unsigned, so 0 - 1 would wrap to a huge number of gaps.
  if (!sizes.empty()) along += spacing * static_cast<float>(sizes.size() - 1);
  out[main] += along;
  out[cross] += across;
  return out;
}

void LinearLayout::arrange() {
  RectTransform* own = ownRect();
  if (!own) return;
  auto children = layoutChildren();
  if (children.empty()) return;
  auto sizes = childSizes(children);
  int main = axis_, cross = 1 - axis_;
  Vec2 inner = own->size() - Vec2(padding.left + padding.right, padding.top + padding.bottom);
  Vec2 align = alignmentFraction(childAlignment);
  float n = static_cast<float>(children.size());

  float total = spacing * (n - 1);
  for (auto& s : sizes) total += s[main];
  // Free space is split evenly, whatever the children's sizes: heights 50, 60 and 40 in 600 leave
  // 450, so 150 each. When the children overflow, extra stays 0.
  float extra = expands(main) ? std::max(0.0f, inner[main] - total) / n : 0;
  float block = total + extra * n;
  // An overflowing block makes this negative for centre and end alignments, so it spills over both
  // sides or over the start.
  float cursor = align[main] * (inner[main] - block);

  for (size_t i = 0; i < children.size(); ++i) {
    Vec2 size = sizes[i];
    float slot = size[main] + extra;
    // A controlled child fills its slot; any other keeps its size and is aligned within the slot.
    if (controls(main)) size[main] = slot;
    if (controls(cross) && expands(cross)) size[cross] = inner[cross];
    Vec2 topLeft;
    topLeft[main] = cursor + align[main] * (slot - size[main]);
    topLeft[cross] = align[cross] * (inner[cross] - size[cross]);
    place(*children[i], topLeft + Vec2(padding.left, padding.top), size);
    cursor += slot + spacing;
  }
}

// ---- GridLayout

std::array<int, 2> GridLayout::columnsAndRows(int count) const {
  // Returning here also keeps the clamp below valid, since its upper bound is count.
  if (count <= 0) return {0, 0};
  int fixed = std::max(1, constraintCount);
  auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  switch (constraint) {
    case GridConstraint::FixedColumnCount: return {fixed, ceilDiv(count, fixed)};
    case GridConstraint::FixedRowCount: return {ceilDiv(count, fixed), fixed};
    case GridConstraint::Flexible: break;
  }
  float width = 0;
  if (auto* own = ownRect()) width = own->size().x - padding.left - padding.right;
  float step = cellSize.x + spacing.x;
  // n columns need n cells but only n - 1 gaps, so one gap is added to the width: 250 wide with
  // cells of 100 and gaps of 20 gives 270 / 120 = 2.25, so 2 columns. The small term keeps an
  // exact fit from being rounded down.
  int columns = step > 0 ? static_cast<int>(std::floor((width + spacing.x) / step + 1e-4f)) : count;
  columns = std::clamp(columns, 1, count);
  return {columns, ceilDiv(count, columns)};
}

Vec2 GridLayout::preferredSize() const {
  auto [columns, rows] = columnsAndRows(static_cast<int>(layoutChildren().size()));
  auto span = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.0f; };
  return {padding.left + padding.right + span(columns, cellSize.x, spacing.x),
          padding.top + padding.bottom + span(rows, cellSize.y, spacing.y)};
}

void GridLayout::arrange() {
  RectTransform* own = ownRect();
  if (!own) return;
  auto children = layoutChildren();
  int count = static_cast<int>(children.size());
  if (count == 0) return;
  auto [columns, rows] = columnsAndRows(count);
  Vec2 inner = own->size() - Vec2(padding.left + padding.right, padding.top + padding.bottom);
  Vec2 block = preferredSize() - Vec2(padding.left + padding.right, padding.top + padding.bottom);
  // Alignment moves the block of whole rows and columns, so a partly filled last row is not
  // centred by itself.
  Vec2 start = alignmentFraction(childAlignment) * (inner - block) + Vec2(padding.left, padding.top);
  bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;

  for (int i = 0; i < count; ++i) {
    // With 2 columns and 2 rows, child 2 lands in row 1, column 0 when filling rows, and in row 0,
    // column 1 when filling columns.
    int column = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
    int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
    // Mirroring happens inside the block, so child 0 starts in the last column and an incomplete
    // row leaves its gap on the left.
    if (fromRight) column = columns - 1 - column;
    if (fromBottom) row = rows - 1 - row;
    Vec2 topLeft = start + Vec2(column * (cellSize.x + spacing.x), row * (cellSize.y + spacing.y));
    place(*children[static_cast<size_t>(i)], topLeft, cellSize);
  }
}

// ---- ContentSizeFitter

void ContentSizeFitter::fit() {
  auto* rt = object().getComponent<RectTransform>();
  if (!rt) return;
  Vec2 preferred = preferredSizeOf(object(), rt->size());
  Rect parent = rt->parentRect();
  Vec2 parentSize{parent.width, parent.height};
  const FitMode modes[2] = {horizontalFit, verticalFit};
  // sizeDelta is what the size adds to the anchored span: anchors 0 to 1 in a parent 600 high with
  // a preferred height of 178 give -422.
  for (int a = 0; a < 2; ++a)
    if (modes[a] == FitMode::PreferredSize)
      rt->sizeDelta[a] = preferred[a] - (rt->anchorMax[a] - rt->anchorMin[a]) * parentSize[a];
}

// ---- passes

namespace {

void fitPass(SceneObject& o) {
  // Children go first because a group measures uncontrolled children by their current size, which
  // their own fitters may change.
  for (auto& ch : o.children())
    if (ch->activeInHierarchy()) fitPass(*ch);
  for (auto* f : o.getComponents<ContentSizeFitter>())
    if (f->isActiveAndEnabled()) f->fit();
}

void arrangePass(SceneObject& o) {
  // The group runs before the descent because a nested group reads the size that place has just
  // given it.
  if (auto* g = activeComponent<LayoutGroup>(o)) g->arrange();
  for (auto& ch : o.children())
    if (ch->activeInHierarchy()) arrangePass(*ch);
}

void applyPositions(SceneObject& o) {
  for (auto& ch : o.children()) {
    if (!ch->activeInHierarchy()) continue;
    if (auto* rt = ch->getComponent<RectTransform>()) rt->applyLayout();
    applyPositions(*ch);
  }
}

}  // namespace

void runLayoutPass(SceneObject& root) {
  if (!root.activeInHierarchy()) return;
  fitPass(root);
  arrangePass(root);
}

void rebuildLayout(RectTransform& rect) {
  SceneObject& o = rect.object();
  runLayoutPass(o);
  // The pass only covers the rectangle's own subtree and applyPositions starts at its children, so
  // the rectangle itself is applied here, ahead of them.
  rect.applyLayout();
  applyPositions(o);
}

}  // namespace engine
