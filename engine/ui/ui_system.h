#pragma once
// The interface system: lays out every canvas, routes the pointer to the
// interface objects under it and draws the canvases.
//
// Installed on a world, it runs once a frame right after input is sampled:
// layout (fitters, layout groups, RectTransform positions), then pointer
// events. One pointer is followed: the first touch, else the mouse's left
// button. Events go to components that derive from the handlers in
// pointer.h, on the object under the pointer or the nearest parent that has
// one:
//   press    PointerDown; the pressed object is the nearest with a click
//            handler (else the one that took the press, else the hit);
//   release  PointerUp to the pressed object, then PointerClick when the
//            pointer is still over it and did not drag;
//   moving more than dragThreshold pixels from the press starts a drag:
//            BeginDrag, Drag on every move, EndDrag on release; a drag
//            cancels the click;
//   wheel    Scroll; hover changes send Enter and Exit.
// Later in the frame, Escape presses the screen's back button (back_button.h).
// What is under a point is the topmost (last drawn) active, enabled Graphic
// with raycastTarget whose hit() holds and that no RectMask above it clips.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/painter.h"

namespace engine {

class World;
class SceneObject;
class Canvas;

class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Adds the layout-and-pointer hook to the world. One system serves one
  // world; a second install is logged and ignored. The hook does nothing
  // once this system is destroyed, so either may go first.
  void install(World& world);

  // Lays out, then draws every active canvas in sortingOrder: parents
  // before children, siblings in order, each active Graphic; RectMasks clip
  // their subtrees.
  void draw(Painter& painter);

  // The object whose Graphic takes a pointer at this screen point (pixels,
  // origin bottom left), after laying out; nullptr when nothing does.
  SceneObject* hitTest(Vec2 screenPoint);

  // Pixels the pointer must move from the press before a drag starts.
  float dragThreshold() const;
  void setDragThreshold(float pixels);
  // The object the followed pointer pressed (nullptr when up).
  SceneObject* pressedObject() const;
  bool isDragging() const;

  // Root canvases of the world (active, enabled, with no canvas above them)
  // in drawing order.
  static std::vector<Canvas*> rootCanvases(World& world);
  // Lays out every root canvas now: for code that needs final positions
  // within the frame that changed them.
  static void layoutNow(World& world);

 private:
  struct State;
  World& world() const;
  std::shared_ptr<State> state_;
};

}  // namespace engine
