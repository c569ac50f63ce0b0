#pragma once
// A scrollable area: the content rectangle moves inside the viewport when
// the pointer drags it or the mouse wheel turns, keeps moving with inertia
// after release, and stays within bounds (Clamped) or springs back to them
// (Elastic).
//
// The normalised position is 0..1 per axis: horizontal 0 shows the left
// end, 1 the right end; vertical 1 shows the top, 0 the bottom. Content no
// larger than the viewport on an axis reads as its start (left, top).
// onValueChanged carries the normalised position every time it changes,
// whoever moved the content.

#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"
#include "engine/ui/enum_codec.h"
#include "engine/ui/pointer.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
template <>
struct EnumNames<MovementType> {
  static constexpr std::array<std::string_view, 3> names{"Unrestricted", "Elastic", "Clamped"};
};
template <>
struct Codec<MovementType> : NamedEnumCodec<MovementType> {};

class ScrollView : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler, public ScrollHandler {
 public:
  Ref<RectTransform> content;
  // The visible window; the scroll view's own rectangle when unset.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds an Elastic content takes, roughly, to spring back in bounds.
  float elasticity = 0.1f;
  bool inertia = true;
  // Share of the speed kept after one second of free movement.
  float decelerationRate = 0.135f;
  // Content units moved per wheel step: about one row of the app's lists
  // (entries of 200 to 320 units and their spacing), as a desktop user expects.
  float scrollSensitivity = 280;
  Event<Vec2> onValueChanged;

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void setHorizontalNormalizedPosition(float value);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setVerticalNormalizedPosition(float value);

  Vec2 velocity() const { return velocity_; }
  void stopMovement() { velocity_ = {0, 0}; }
  bool isDragging() const { return dragging_; }

  // The content's anchored position, and setting it (raises onValueChanged
  // when the normalised position changes).
  Vec2 contentPosition() const;
  void setContentPosition(Vec2 anchoredPosition);
  // The viewport and the content's rectangles in the content's parent's
  // coordinates (where moving the content by d moves its rectangle by d).
  Rect viewBounds() const;
  Rect contentBounds() const;
  // Any rectangle's bounds in the same coordinates.
  Rect boundsInContentSpace(const RectTransform& rect) const;
  // How far the content must move, after moving it by `delta`, to be back in
  // bounds on both axes (zero when it is).
  Vec2 boundsOffset(Vec2 delta) const;
  // A screen point in the content's parent's coordinates.
  Vec2 toContentSpace(Vec2 screenPoint) const;

  void onStart() override;
  void onFrame() override;
  void onLateFrame() override;
  void onBeginDrag(PointerEvent& e) override;
  void onDrag(PointerEvent& e) override;
  void onEndDrag(PointerEvent& e) override;
  void onScroll(PointerEvent& e) override;

  template <class T>
  static void describe(Describe<T>& d) {
    d.field("content", &ScrollView::content)
        .field("viewport", &ScrollView::viewport)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical)
        .field("movementType", &ScrollView::movementType)
        .field("elasticity", &ScrollView::elasticity)
        .field("inertia", &ScrollView::inertia)
        .field("decelerationRate", &ScrollView::decelerationRate)
        .field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .field("onValueChanged", &ScrollView::onValueChanged)
        .method("setVerticalNormalizedPosition", &ScrollView::setVerticalNormalizedPosition)
        .method("setHorizontalNormalizedPosition", &ScrollView::setHorizontalNormalizedPosition)
        .method("stopMovement", &ScrollView::stopMovement);
  }

 protected:
  // Free movement after release: springing back, inertia, clamping.
  void moveFreely(float dt);
  // Raises onValueChanged if the normalised position differs from the last one told.
  void notifyIfMoved();
  bool hasContent() const;

 private:
  RectTransform* viewRect() const;
  void setNormalizedAxis(int axis, float value);

  bool dragging_ = false;
  Vec2 velocity_{0, 0};
  Vec2 pointerStart_{0, 0};
  Vec2 contentStart_{0, 0};
  Vec2 previousPosition_{0, 0};
  bool hasPrevious_ = false;
  Vec2 told_{0, 0};
  bool hasTold_ = false;
  bool warnedNoContent_ = false;
};

// Critically damped approach of `target`, as springs in interfaces move;
// `velocity` carries over between calls.
float smoothApproach(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
