#pragma once
// A rectangle in the physics plane: goal posts, borders, trigger areas.
// It is the object's own rectangle of `size`, turned by `angle` about its
// centre at `offset`, then carried by the object's full transform, so
// scaling and mirroring the object reshape it.
//
// Fields (scene files): size, angle (degrees), and those of Collider.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider2D : public Collider {
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 size);
  // Degrees, counter-clockwise, in the object's own space.
  float angle() const { return angle_; }
  void setAngle(float degrees);

  ShapeOutline worldOutline() override;
  static void describe(Describe<BoxCollider2D>& d);

 private:
  Vec2 size_{1, 1};
  float angle_ = 0;
};

}  // namespace engine
