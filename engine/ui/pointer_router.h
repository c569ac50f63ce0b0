#pragma once
// Follows one pointer through press, move and release and turns it into the
// handler calls of pointer.h (see UiSystem for the rules). Kept apart from
// the system so the state machine reads on its own and can be fed any hit test.

#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"

namespace engine {

class Input;
class SceneObject;

class PointerRouter {
 public:
  using HitTest = std::function<SceneObject*(Vec2)>;
  explicit PointerRouter(HitTest hitTest) : hitTest_(std::move(hitTest)) {}

  float dragThreshold = 10;  // pixels

  // One frame of input: the first touch if there is one, else the mouse.
  void update(const Input& input);

  SceneObject* pressed() const { return pressed_.get(); }
  bool dragging() const { return down_ && dragging_; }

 private:
  void press(int pointerId, Vec2 position);
  void move(Vec2 position);
  void release(Vec2 position, bool cancelled);
  void hover(SceneObject* hit, Vec2 position);
  void updateTouch(const Input& input);
  void updateMouse(const Input& input);
  PointerEvent event(Vec2 position, SceneObject* hit) const;

  HitTest hitTest_;
  bool down_ = false;
  bool dragging_ = false;
  int pointerId_ = -1;  // -1: the mouse
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
  Ref<SceneObject> pressed_;     // receives the click
  Ref<SceneObject> downTarget_;  // took the press; receives the release
  Ref<SceneObject> dragTarget_;  // nearest drag handler above the press
  std::vector<Ref<SceneObject>> hovered_;  // the hovered object and its parents, leaf first
};

}  // namespace engine
