/*
 * Turns a radius and offset into a world-space circle, checking the radius when the outline is
 * asked for rather than when it is set.
 */
#include "engine/physics/circle_collider.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/physics/pose.h"

namespace engine {

void CircleCollider2D::setRadius(float radius) {
  radius_ = radius;
  refresh();
}

ShapeOutline CircleCollider2D::worldOutline() {
  if (!std::isfinite(radius_) || radius_ <= 0) {
    report(fmt::format("radius {} is refused: give the circle a radius above 0; it has no shape until then", radius_));
    return {};
  }
  Vec3 scale = object().lossyScale();
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::Circle;
  out.center = planeOf(Vec3(toWorld() * Vec4(offset_, 0, 1)));
  // Mirroring makes a scale negative, hence the absolute values: radius 0.5 under scale (-2, 1)
  // becomes 1.
  out.radius = radius_ * std::max(std::abs(scale.x), std::abs(scale.y));
  return out;
}

void CircleCollider2D::describe(Describe<CircleCollider2D>& d) {
  d.field("radius", &CircleCollider2D::radius_).range(0, kMaxColliderExtent);
  describeCommon(d);
}

}  // namespace engine
