/*
 * Scrolls a content rectangle behind a view by changing its anchored position. Drags place the
 * content directly, while onFrame() measures its speed; once the drag ends, moveFreely() uses that
 * speed to glide and pulls the content back to its edges. Bounds, pointer positions and offsets
 * are all expressed in the space of the content's parent, so they can be added to the anchored
 * position. setContentPosition() is the common way to move the content, and it reports changes
 * through notifyIfMoved().
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A damped spring step: `velocity` is carried between calls, and `decay` approximates exp(-x),
// which keeps long frames stable. The lower limit on smoothTime avoids a division by zero.
float smoothApproach(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

namespace {

// How far a pull past the edge shows: less and less as it grows, never
// more than the viewport.
float rubberBand(float overshoot, float viewSize) {
  if (viewSize <= 0) return 0;
  float shown = (1 - 1 / (std::abs(overshoot) * 0.55f / viewSize + 1)) * viewSize;
  return overshoot < 0 ? -shown : shown;
}

Rect boundsIn(const Mat4& toSpace, const RectTransform& rt) {
  Vec2 corners[4];
  rt.worldCorners(corners);
  Vec2 lo{0, 0}, hi{0, 0};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = Vec2(toSpace * Vec4(corners[i], 0, 1));
    // The first corner seeds the bounds; starting from zero would stretch them to the origin.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

bool ScrollView::hasContent() const { return content.get() != nullptr; }

RectTransform* ScrollView::viewRect() const {
  if (auto* v = viewport.get()) return v;
  return object().getComponent<RectTransform>();
}

Vec2 ScrollView::contentPosition() const {
  auto* c = content.get();
  return c ? c->anchoredPosition() : Vec2{0, 0};
}

void ScrollView::setContentPosition(Vec2 p) {
  auto* c = content.get();
  if (!c) return;
  if (c->anchoredPosition() != p) c->setAnchoredPosition(p);
  notifyIfMoved();
}

// The parent's space is used because it stays still while the content moves, so a drag does not
// feed back into its own measurement.
Vec2 ScrollView::toContentSpace(Vec2 screenPoint) const {
  auto* c = content.get();
  SceneObject* parent = c ? c->object().parent() : nullptr;
  if (!parent) return screenPoint;
  return Vec2(parent->worldToLocal() * Vec4(screenPoint, 0, 1));
}

Rect ScrollView::boundsInContentSpace(const RectTransform& rect) const {
  auto* c = content.get();
  SceneObject* parent = c ? c->object().parent() : nullptr;
  return boundsIn(parent ? parent->worldToLocal() : Mat4(1.0f), rect);
}

Rect ScrollView::viewBounds() const {
  auto* v = viewRect();
  return content.get() && v ? boundsInContentSpace(*v) : Rect{};
}

Rect ScrollView::contentBounds() const {
  auto* c = content.get();
  return c ? boundsInContentSpace(*c) : Rect{};
}

// Returns the correction to add after a trial move by `delta`, without moving anything. With a
// view of 0..100 and content at -50..150, a delta of 70 leaves a gap of 20 at the low side, so the
// result is -20.
Vec2 ScrollView::boundsOffset(Vec2 delta) const {
  auto* c = content.get();
  if (!c) return {0, 0};
  Rect view = viewBounds();
  Rect box = contentBounds();
  Vec2 offset{0, 0};
  for (int a = 0; a < 2; ++a) {
    float lo = box.min()[a] + delta[a], hi = box.max()[a] + delta[a];
    float viewLo = view.min()[a], viewHi = view.max()[a];
    // Content smaller than the view may sit anywhere a content of the
    // view's size could: it grows around its pivot for this test.
    float shortBy = (viewHi - viewLo) - (hi - lo);
    // Content 60 high with its pivot at the top, lying at 40..100 in a view of 0..100, grows
    // downwards to 0..100 and needs no correction.
    if (shortBy > 0) {
      lo -= shortBy * c->pivot[a];
      hi += shortBy * (1 - c->pivot[a]);
    }
    if (lo > viewLo)
      offset[a] = viewLo - lo;
    else if (hi < viewHi)
      offset[a] = viewHi - hi;
  }
  return offset;
}

// 0 is the left or bottom end and 1 the right or top. Content 300 high in a view of 100 has 200 of
// room; with the tops aligned its lower edge is 200 below the view's, which reads as 1.
Vec2 ScrollView::normalizedPosition() const {
  if (!content.get()) return {0, 1};
  Rect view = viewBounds();
  Rect box = contentBounds();
  Vec2 out{0, 1};
  for (int a = 0; a < 2; ++a) {
    float room = Vec2(box.width, box.height)[a] - Vec2(view.width, view.height)[a];
    if (room <= 1e-3f) continue;  // nothing to scroll: reads as the start
    out[a] = (view.min()[a] - box.min()[a]) / room;
  }
  return out;
}

// The inverse of normalizedPosition(). The value is not limited to 0..1, and the axis loses its
// speed so that a glide does not carry it off again.
void ScrollView::setNormalizedAxis(int axis, float value) {
  auto* c = content.get();
  if (!c) return;
  Rect view = viewBounds();
  Rect box = contentBounds();
  float room = Vec2(box.width, box.height)[axis] - Vec2(view.width, view.height)[axis];
  if (room <= 1e-3f) return;
  float wantedMin = view.min()[axis] - value * room;
  Vec2 p = contentPosition();
  p[axis] += wantedMin - box.min()[axis];
  velocity_[axis] = 0;
  setContentPosition(p);
}

void ScrollView::setNormalizedPosition(Vec2 position) {
  setNormalizedAxis(0, position.x);
  setNormalizedAxis(1, position.y);
}

void ScrollView::setHorizontalNormalizedPosition(float value) { setNormalizedAxis(0, value); }
void ScrollView::setVerticalNormalizedPosition(float value) { setNormalizedAxis(1, value); }

void ScrollView::notifyIfMoved() {
  if (!content.get()) return;
  Vec2 now = normalizedPosition();
  if (hasTold_ && now == told_) return;
  bool first = !hasTold_;
  // Stored before the listeners run, so one that sets the same position again does not trigger
  // another call.
  told_ = now;
  hasTold_ = true;
  // The first reading only sets where changes are measured from.
  if (!first) onValueChanged.invoke(now);
}

void ScrollView::onStart() {
  // A reference that was never set is told apart from one whose target is gone, since each needs a
  // different remedy.
  if (!content.isSet())
    logError("{} has no content: set its \"content\" field to the RectTransform that scrolls", Component::description());
  else if (!content.get())
    logError("{}: its content was destroyed", Component::description());
}

void ScrollView::onBeginDrag(PointerEvent& e) {
  if (!hasContent()) return;
  dragging_ = true;
  stopMovement();
  // From the press point, so the content stays under the finger through the
  // first pixels the drag threshold held back.
  pointerStart_ = toContentSpace(e.pressPosition);
  contentStart_ = contentPosition();
}

void ScrollView::onDrag(PointerEvent& e) {
  if (!dragging_ || !hasContent()) return;
  Vec2 current = contentPosition();
  // Worked out from the start of the drag and not from the last event, so limiting the position in
  // one event leaves no lasting error.
  Vec2 p = contentStart_ + (toContentSpace(e.position) - pointerStart_);
  if (!horizontal) p.x = current.x;
  if (!vertical) p.y = current.y;
  if (movementType != MovementType::Unrestricted) {
    Vec2 offset = boundsOffset(p - current);
    Rect view = viewBounds();
    Vec2 viewSize{view.width, view.height};
    for (int a = 0; a < 2; ++a) {
      if (offset[a] == 0) continue;
      if (movementType == MovementType::Clamped)
        p[a] += offset[a];
      else
        p[a] += offset[a] - rubberBand(offset[a], viewSize[a]);
    }
  }
  setContentPosition(p);
}

void ScrollView::onEndDrag(PointerEvent&) { dragging_ = false; }

void ScrollView::onScroll(PointerEvent& e) {
  if (!hasContent()) return;
  e.used = true;
  Vec2 current = contentPosition();
  Vec2 p = current;
  // A positive wheel step goes towards the top (or the left end).
  if (vertical)
    p.y -= e.scrollDelta * scrollSensitivity;
  else if (horizontal)
    p.x += e.scrollDelta * scrollSensitivity;
  else
    return;
  // Elastic content is held at the edge here as well, so the wheel does not make it bounce.
  if (movementType != MovementType::Unrestricted) p += boundsOffset(p - current);
  stopMovement();
  setContentPosition(p);
}

// Leaves the content alone during a drag, or when it is at rest within its bounds. On each axis,
// an elastic return takes precedence over the inertia glide.
void ScrollView::moveFreely(float dt) {
  Vec2 current = contentPosition();
  Vec2 offset = boundsOffset({0, 0});
  if (dragging_ || (offset == Vec2(0, 0) && velocity_ == Vec2(0, 0))) return;
  Vec2 p = current;
  for (int a = 0; a < 2; ++a) {
    if (movementType == MovementType::Elastic && offset[a] != 0) {
      float v = velocity_[a];
      p[a] = smoothApproach(current[a], current[a] + offset[a], v, elasticity, dt);
      velocity_[a] = std::abs(v) < 1 ? 0 : v;
      // Below one unit per second the spring is ended by landing exactly on the edge, instead of
      // creeping towards it.
      if (velocity_[a] == 0) p[a] = current[a] + offset[a];
    } else if (inertia) {
      // The rate is the share of speed left after one second, whatever the frame rate: at 0.25,
      // half remains after half a second.
      velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
      if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
      p[a] += velocity_[a] * dt;
    } else {
      velocity_[a] = 0;
    }
  }
  if (movementType == MovementType::Clamped) {
    // Checked after the glide step, so content that would pass its edge stops there in the same
    // frame.
    Vec2 back = boundsOffset(p - current);
    for (int a = 0; a < 2; ++a)
      if (back[a] != 0) {
        p[a] += back[a];
        velocity_[a] = 0;
      }
  }
  setContentPosition(p);
}

void ScrollView::onFrame() {
  if (!hasContent()) return;
  // Unscaled: lists keep scrolling while the game is paused.
  float dt = static_cast<float>(World::current().unscaledDeltaTime());
  if (dt <= 0) return;
  moveFreely(dt);
  Vec2 p = contentPosition();
  if (dragging_ && inertia && hasPrevious_) {
    Vec2 speed = (p - previousPosition_) / dt;
    // Blends in the latest speed so that one uneven frame does not decide the glide: a frame of
    // 0.02 seconds counts for 0.2.
    velocity_ = glm::mix(velocity_, speed, std::min(1.0f, dt * 10));
  }
  // Recorded outside drags too, so the first frame of a drag has a recent position to measure
  // from.
  previousPosition_ = p;
  hasPrevious_ = true;
}

// Catches changes made without setContentPosition(), such as a resized view or content moved
// directly.
void ScrollView::onLateFrame() { notifyIfMoved(); }

}  // namespace engine
