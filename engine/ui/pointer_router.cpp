/*
 * Turns one frame of raw input into handler calls on scene objects. update() serves the wheel
 * first, then hands the frame to the touch or the mouse path, and both drive the same steps:
 * hover(), press(), move() and release(). press() fixes which objects the gesture belongs to, and
 * the later steps use those stored references even when the pointer is over something else. The
 * hit test is run anew in several steps, because a handler called in between may have changed the
 * scene. lastPosition_ is the base of each event's delta, so move() updates it after its events
 * are built.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/input.h"
#include "engine/core/object.h"

namespace engine {

namespace {

// Applies the same test as send(), so an object chosen through it has at least one component ready
// to receive the call at that moment.
template <class I>
bool hasHandler(const SceneObject& o) {
  for (auto& c : o.components())
    if (!c->isDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

// The walk begins at `start` itself and passes over inactive or destroyed objects; a null start
// gives nullptr, which send() accepts.
template <class I>
SceneObject* nearestWith(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->parent())
    if (!o->isDestroyed() && o->activeInHierarchy() && hasHandler<I>(*o)) return o;
  return nullptr;
}

// One object is picked for the whole drag, and any of the three interfaces is enough. If the
// nearest match has only DragHandler, a parent's BeginDragHandler is not called.
SceneObject* nearestDragTarget(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->parent())
    if (!o->isDestroyed() && o->activeInHierarchy() &&
        (hasHandler<BeginDragHandler>(*o) || hasHandler<DragHandler>(*o) || hasHandler<EndDragHandler>(*o)))
      return o;
  return nullptr;
}

// Calls every live handler I on `o`. The components are held while they run,
// so a handler that destroys its object at once cannot pull them away, and a
// fault in one handler ends that call only.
template <class I, class F>
void send(SceneObject* o, const char* what, F&& call) {
  if (!o || o->isDestroyed()) return;
  std::vector<std::shared_ptr<Component>> targets;
  for (auto& c : o->components())
    if (!c->isDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.push_back(c);
  for (auto& c : targets) {
    // Checked again because an earlier handler in this loop may have disabled or destroyed this
    // component since the list was built.
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    try {
      call(*dynamic_cast<I*>(c.get()));
    } catch (const std::exception& e) {
      logError("{} of {} failed: {}", what, c->description(), e.what());
    }
  }
}

}  // namespace

// Must be called before lastPosition_ moves on, or the delta comes out as zero.
PointerEvent PointerRouter::event(Vec2 position, SceneObject* hit) const {
  PointerEvent e;
  e.pointerId = pointerId_;
  e.position = position;
  e.delta = position - lastPosition_;
  e.pressPosition = pressPosition_;
  e.pressed = pressed_.get();
  e.hit = hit;
  e.dragging = dragging_;
  return e;
}

void PointerRouter::update(const Input& input) {
  if (input.mouseWheel() != 0) {
    Vec2 at = input.mousePosition();
    PointerEvent e = event(at, hitTest_(at));
    // The pointer id may still be that of a finger, while the wheel belongs to the mouse.
    e.pointerId = -1;
    e.delta = {0, 0};
    e.scrollDelta = input.mouseWheel();
    send<ScrollHandler>(nearestWith<ScrollHandler>(e.hit), "scroll", [&](ScrollHandler& h) { h.onScroll(e); });
  }
  if (input.touchCount() > 0)
    updateTouch(input);
  else
    updateMouse(input);
}

void PointerRouter::updateTouch(const Input& input) {
  const Touch& t = input.touch(0);
  // The finger followed so far is gone without an end (the first touch changed).
  if (down_ && pointerId_ != t.fingerId) release(lastPosition_, true);
  switch (t.phase) {
    case TouchPhase::Began:
      hover(hitTest_(t.position), t.position);
      if (down_) release(lastPosition_, true);
      press(t.fingerId, t.position);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (down_) {
        hover(hitTest_(t.position), t.position);
        move(t.position);
      }
      break;
    case TouchPhase::Ended:
      if (down_) {
        move(t.position);
        release(t.position, false);
      }
      break;
    case TouchPhase::Cancelled:
      if (down_) release(t.position, true);
      break;
  }
  // A lifted finger hovers over nothing, so the objects it was over get their exit here.
  if (!down_) hover(nullptr, t.position);
}

void PointerRouter::updateMouse(const Input& input) {
  Vec2 at = input.mousePosition();
  if (down_ && pointerId_ != -1) release(lastPosition_, true);
  hover(hitTest_(at), at);
  bool pressedNow = input.mouseButtonDown(0);
  bool releasedNow = input.mouseButtonUp(0);
  bool held = input.mouseButton(0);
  // The button is down at the end of the frame, so the old press must finish before the new one
  // starts. A quick press and release with the button up at the end takes the steps below instead:
  // press, move and release, all in this frame.
  if (pressedNow && releasedNow && held) {
    // Released and pressed again between two frames.
    if (down_) release(at, false);
    press(-1, at);
    return;
  }
  if (pressedNow && !down_) press(-1, at);
  if (down_) move(at);
  // Checking the held state as well ends the press even when no button-up was reported for it.
  if (down_ && (releasedNow || !held)) release(at, false);
}

void PointerRouter::press(int pointerId, Vec2 position) {
  down_ = true;
  dragging_ = false;
  pointerId_ = pointerId;
  // Both are set before the event is built, so a press reports a delta of zero.
  pressPosition_ = lastPosition_ = position;
  SceneObject* hit = hitTest_(position);
  SceneObject* downObject = nearestWith<PointerDownHandler>(hit);
  SceneObject* clickObject = nearestWith<PointerClickHandler>(hit);
  downTarget_ = downObject;
  // The click handler comes first, so that a press on a child without one still clicks its parent.
  // The fallbacks keep an object to report as pressed when nothing there takes clicks.
  pressed_ = clickObject ? clickObject : downObject ? downObject : hit;
  dragTarget_ = nearestDragTarget(hit);
  PointerEvent e = event(position, hit);
  send<PointerDownHandler>(downObject, "pointer down", [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void PointerRouter::move(Vec2 position) {
  if (!down_) return;
  // The distance must exceed the threshold: with 10 pixels, a move of (6, 8) has length 10 and
  // starts nothing. dragging_ is set even without a drag target, so a long move also rules out the
  // click.
  if (!dragging_ && glm::length(position - pressPosition_) > dragThreshold) {
    dragging_ = true;
    PointerEvent e = event(position, hitTest_(position));
    send<BeginDragHandler>(dragTarget_.get(), "begin drag", [&](BeginDragHandler& h) { h.onBeginDrag(e); });
  }
  // Runs in the frame that began the drag too, so the movement that crossed the threshold is
  // delivered as a drag.
  if (dragging_ && position != lastPosition_) {
    PointerEvent e = event(position, hitTest_(position));
    send<DragHandler>(dragTarget_.get(), "drag", [&](DragHandler& h) { h.onDrag(e); });
  }
  lastPosition_ = position;
}

void PointerRouter::release(Vec2 position, bool cancelled) {
  if (!down_) return;
  SceneObject* hit = hitTest_(position);
  PointerEvent e = event(position, hit);
  SceneObject* pressed = pressed_.get();
  send<PointerUpHandler>(nearestWith<PointerUpHandler>(pressed), "pointer up", [&](PointerUpHandler& h) { h.onPointerUp(e); });
  // The hit may be a child of the pressed object, such as a label inside a button, and still count
  // as a click.
  bool overPressed = pressed && hit && (hit == pressed || hit->isChildOf(*pressed));
  if (!cancelled && !dragging_ && overPressed)
    send<PointerClickHandler>(pressed, "click", [&](PointerClickHandler& h) { h.onPointerClick(e); });
  if (dragging_)
    send<EndDragHandler>(dragTarget_.get(), "end drag", [&](EndDragHandler& h) { h.onEndDrag(e); });
  // Cleared after the calls above, so handlers still see the press and drag state of the gesture
  // that is ending.
  down_ = false;
  dragging_ = false;
  pressed_.reset();
  downTarget_.reset();
  dragTarget_.reset();
}

// Compares the old and new chains from leaf to root. Parents common to both get no call: going
// from one child to its sibling exits the first and enters the second, while their parent stays
// hovered.
void PointerRouter::hover(SceneObject* hit, Vec2 position) {
  std::vector<SceneObject*> now;
  for (SceneObject* o = hit; o; o = o->parent()) now.push_back(o);
  std::vector<SceneObject*> before;
  for (auto& r : hovered_)
    if (auto* o = r.get()) before.push_back(o);
  auto contains = [](const std::vector<SceneObject*>& v, SceneObject* o) { return std::find(v.begin(), v.end(), o) != v.end(); };
  if (now == before) return;
  PointerEvent e = event(position, hit);
  for (auto* o : before)
    if (!contains(now, o)) send<PointerExitHandler>(o, "pointer exit", [&](PointerExitHandler& h) { h.onPointerExit(e); });
  // Enters run from the root down, the reverse of the exits, so a parent is entered before its
  // child.
  for (auto it = now.rbegin(); it != now.rend(); ++it)
    if (!contains(before, *it)) send<PointerEnterHandler>(*it, "pointer enter", [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
  hovered_.clear();
  for (auto* o : now) hovered_.emplace_back(o);
}

}  // namespace engine
