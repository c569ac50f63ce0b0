#pragma once
// Pointer events for interface objects. A component receives an event by
// deriving from the handler for it; the event goes to the first handler on
// the hit object or up its parents.

#include "engine/core/math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
  int pointerId = 0;          // -1 for the mouse, else the finger id
  Vec2 position{0, 0};        // screen pixels, origin bottom left
  Vec2 delta{0, 0};           // since the last event
  Vec2 pressPosition{0, 0};
  SceneObject* pressed = nullptr;   // the object that received the press
  SceneObject* hit = nullptr;       // the object under the pointer now
  bool dragging = false;
  float scrollDelta = 0;
  bool used = false;          // a handler may mark the event as consumed
};

struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void onPointerDown(PointerEvent&) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void onPointerUp(PointerEvent&) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void onPointerClick(PointerEvent&) = 0; };
struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void onPointerEnter(PointerEvent&) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void onPointerExit(PointerEvent&) = 0; };
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void onBeginDrag(PointerEvent&) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void onDrag(PointerEvent&) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void onEndDrag(PointerEvent&) = 0; };
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void onScroll(PointerEvent&) = 0; };

}  // namespace engine
