#pragma once
// Rectangle layout for screen-space interface objects.
//
// A RectTransform places its object inside its parent's rectangle: the
// anchors pick a box of the parent (0..1 of its size), the pivot is the
// point of the own rectangle (0..1) that sits at the anchored position,
// measured from the anchor box's pivot point; the size is the anchor box's
// size plus sizeDelta. The object's local position is kept in step with the
// anchored position both ways, so a tween of the object's position and a
// change of anchoredPosition are the same thing.
//
// Units are canvas units; the root Canvas maps them to screen pixels.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  // Stretch offsets, as the distance of the rectangle's corners from the anchor box corners.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  void setPivotKeepingPosition(Vec2 newPivot);

  // The own rectangle in local coordinates (origin at the pivot).
  Rect rect() const;
  Vec2 size() const { return {rect().width, rect().height}; }
  // The four corners in world coordinates (screen pixels under a root canvas):
  // bottom left, top left, top right, bottom right.
  void worldCorners(Vec2 out[4]) const;
  // Bounding rectangle of the corners on screen.
  Rect screenRect() const;
  bool containsScreenPoint(Vec2 screenPoint) const;
  // The parent's rectangle in the parent's local coordinates (the canvas's
  // own rectangle for a root under a canvas).
  Rect parentRect() const;

  // Writes the object's local position from the anchored position for the
  // current parent size (called by the layout pass before drawing and hit
  // testing, and after anchors change).
  void applyLayout();

  // Laid out at once, so the object's position and the anchored position
  // agree from the start (code may move either before the first frame).
  void onCreate() override { applyLayout(); }

  static void describe(Describe<RectTransform>& d);

 private:
  Vec2 anchorReference() const;
  void syncFromObject() const;

  mutable Vec2 anchoredPosition_{0, 0};
  mutable Vec3 lastWritten_{0, 0, 0};
  mutable bool written_ = false;
};

}  // namespace engine
