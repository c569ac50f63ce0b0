#pragma once
// Automatic placement of a rectangle's children: in a column, in a row or in
// a grid. A group places its active children in sibling order by giving each
// top-left anchors, a size and an anchored position (pivot-aware), so the
// children's own pivots and anchors in a scene do not matter. A
// ContentSizeFitter grows its rectangle to what its group needs, which lets
// a scroll list's content follow its entries.
//
// Sizes are in the parent's units (canvas units). Layout runs in the
// interface system's layout pass every frame, and at once through
// rebuildLayout() when code needs final positions in the same frame.

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/enum_codec.h"

namespace engine {

class RectTransform;
class SceneObject;

// Where a block of children sits inside the free space.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter", "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter", "LowerRight"};
};
template <>
struct Codec<TextAnchor> : NamedEnumCodec<TextAnchor> {};

// Share of the free space left of (x) and above (y) the block: 0, 0.5 or 1.
Vec2 alignmentFraction(TextAnchor a);

// Inner margins of a group, in JSON {"left": 10, "right": 10, "top": 5, "bottom": 5}.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Padding&) const = default;
  static void describe(Describe<Padding>& d) {
    d.field("left", &Padding::left).field("right", &Padding::right).field("top", &Padding::top).field("bottom", &Padding::bottom);
  }
};

// Implemented by drawables that know how big they want to be (a label's text size).
struct LayoutSizeProvider {
  virtual ~LayoutSizeProvider() = default;
  virtual Vec2 preferredLayoutSize() const = 0;
};

// Per-child overrides: a fixed preferred size (negative: none), or leaving
// the child out of its parent's layout altogether.
class LayoutElement : public Component {
 public:
  float preferredWidth = -1;
  float preferredHeight = -1;
  bool ignoreLayout = false;

  static void describe(Describe<LayoutElement>& d) {
    d.field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight)
        .field("ignoreLayout", &LayoutElement::ignoreLayout);
  }
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The children it places: active, with a RectTransform, not ignoring layout, in sibling order.
  std::vector<RectTransform*> layoutChildren() const;
  // The size the group needs for its children and padding.
  virtual Vec2 preferredSize() const = 0;
  // Places the children inside the own rectangle.
  virtual void arrange() = 0;

  template <class T>
  static void describe(Describe<T>& d) {
    d.field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment);
  }

 protected:
  // Gives a child top-left anchors, `size`, and puts its top-left corner at
  // `topLeft` (x right, y down from the own rectangle's top-left corner).
  void place(RectTransform& child, Vec2 topLeft, Vec2 size) const;
  RectTransform* ownRect() const;
};

// A column (VerticalLayout) or a row (HorizontalLayout).
class LinearLayout : public LayoutGroup {
 public:
  float spacing = 0;
  // Controlled: the group sets the child's size from its preferred size (a
  // nested group's, a LayoutElement's, a LayoutSizeProvider's, else 0);
  // otherwise the child keeps its size.
  bool childControlWidth = false;
  bool childControlHeight = false;
  // Expanded: the free space along that axis is shared among the children.
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  Vec2 preferredSize() const override;
  void arrange() override;

  template <class T>
  static void describe(Describe<T>& d) {
    LayoutGroup::describe(d);
    d.field("spacing", &LinearLayout::spacing)
        .field("childControlWidth", &LinearLayout::childControlWidth)
        .field("childControlHeight", &LinearLayout::childControlHeight)
        .field("childForceExpandWidth", &LinearLayout::childForceExpandWidth)
        .field("childForceExpandHeight", &LinearLayout::childForceExpandHeight);
  }

 protected:
  explicit LinearLayout(int mainAxis) : axis_(mainAxis) {}

 private:
  // Each child's size as the group will give it, before sharing free space.
  std::vector<Vec2> childSizes(const std::vector<RectTransform*>& children) const;
  bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  int axis_;  // 0: a row, 1: a column
};

class VerticalLayout : public LinearLayout {
 public:
  VerticalLayout() : LinearLayout(1) {}
  static void describe(Describe<VerticalLayout>& d) { LinearLayout::describe(d); }
};

class HorizontalLayout : public LinearLayout {
 public:
  HorizontalLayout() : LinearLayout(0) {}
  static void describe(Describe<HorizontalLayout>& d) { LinearLayout::describe(d); }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
template <>
struct EnumNames<GridConstraint> {
  static constexpr std::array<std::string_view, 3> names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};
template <>
struct Codec<GridConstraint> : NamedEnumCodec<GridConstraint> {};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
template <>
struct EnumNames<GridCorner> {
  static constexpr std::array<std::string_view, 4> names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct Codec<GridCorner> : NamedEnumCodec<GridCorner> {};

enum class GridAxis { Horizontal, Vertical };
template <>
struct EnumNames<GridAxis> {
  static constexpr std::array<std::string_view, 2> names{"Horizontal", "Vertical"};
};
template <>
struct Codec<GridAxis> : NamedEnumCodec<GridAxis> {};

// Equal cells in rows and columns; every child gets cellSize.
class GridLayout : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  // Flexible: as many columns as fit the width.
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  GridCorner startCorner = GridCorner::UpperLeft;
  // Horizontal: fill a row before the next one; Vertical: fill a column first.
  GridAxis startAxis = GridAxis::Horizontal;

  // Columns and rows for `count` children in the current width.
  std::array<int, 2> columnsAndRows(int count) const;
  Vec2 preferredSize() const override;
  void arrange() override;

  static void describe(Describe<GridLayout>& d) {
    LayoutGroup::describe(d);
    d.field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("constraint", &GridLayout::constraint)
        .field("constraintCount", &GridLayout::constraintCount)
        .field("startCorner", &GridLayout::startCorner)
        .field("startAxis", &GridLayout::startAxis);
  }
};

enum class FitMode { Unconstrained, PreferredSize };
template <>
struct EnumNames<FitMode> {
  static constexpr std::array<std::string_view, 2> names{"Unconstrained", "PreferredSize"};
};
template <>
struct Codec<FitMode> : NamedEnumCodec<FitMode> {};

// Sets its rectangle's size to the preferred size of the layout group (or
// size provider) on the same object, on the chosen axes. The pivot stays
// put, so a content with its pivot at the top grows downwards.
class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void fit();

  static void describe(Describe<ContentSizeFitter>& d) {
    d.field("horizontalFit", &ContentSizeFitter::horizontalFit).field("verticalFit", &ContentSizeFitter::verticalFit);
  }
};

// The preferred size of an object for layout: a LayoutElement's fixed size,
// else its layout group's, else a size provider's; an axis with none of
// these gives `fallback`'s value.
Vec2 preferredSizeOf(const SceneObject& object, Vec2 fallback);

// The layout pass over a subtree: fitters from the leaves up (a parent's
// need depends on its children's), then groups from the top down (a child's
// room depends on its parent's size).
void runLayoutPass(SceneObject& root);

// Lays out `rect`'s subtree now: fitters, groups and every RectTransform
// position below it, for code that reads positions in the same frame.
void rebuildLayout(RectTransform& rect);

}  // namespace engine
