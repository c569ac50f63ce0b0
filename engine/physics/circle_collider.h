#pragma once
// A circle in the physics plane: the figures and the ball. Its radius grows
// with the larger of the object's x and y scale.
//
// Fields (scene files): radius, and those of Collider.

#include "engine/physics/collider.h"

namespace engine {

class CircleCollider2D : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  ShapeOutline worldOutline() override;
  static void describe(Describe<CircleCollider2D>& d);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
