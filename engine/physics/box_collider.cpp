/*
 * Turns a size, angle and offset into the four world-space corners of a quad. The setters store
 * their value unchecked and refresh; worldOutline() does the checking, reports a bad value and
 * returns an empty outline.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/object.h"
#include "engine/physics/pose.h"

namespace engine {

void BoxCollider2D::setSize(Vec2 size) {
  size_ = size;
  refresh();
}

void BoxCollider2D::setAngle(float degrees) {
  angle_ = degrees;
  refresh();
}

ShapeOutline BoxCollider2D::worldOutline() {
  // NaN fails every comparison, so `<= 0` alone would let it through.
  if (!std::isfinite(size_.x) || !std::isfinite(size_.y) || size_.x <= 0 || size_.y <= 0) {
    report(fmt::format("size ({}, {}) is refused: give the box a width and a height above 0; it has no shape until then",
                       size_.x, size_.y));
    return {};
  }
  if (!std::isfinite(angle_)) {
    report(fmt::format("angle {} is refused: give the box an angle in degrees; it has no shape until then", angle_));
    return {};
  }
  const float a = angle_ / kDegreesPerRadian;
  // u and v are the turned half-extents: size (2, 1) at angle 0 gives (1, 0) and (0, 0.5), so the
  // corners run from (-1, -0.5) around to (-1, 0.5).
  const Vec2 u = Vec2(std::cos(a), std::sin(a)) * (size_.x / 2);
  const Vec2 v = Vec2(-std::sin(a), std::cos(a)) * (size_.y / 2);
  const Vec2 local[4] = {offset_ - u - v, offset_ + u - v, offset_ + u + v, offset_ - u + v};
  const Mat4 m = toWorld();
  ShapeOutline out;
  out.kind = ShapeOutline::Kind::Quad;
  for (size_t i = 0; i < 4; ++i) out.corners[i] = planeOf(Vec3(m * Vec4(local[i], 0, 1)));
  // Corners 0 and 2 are opposite.
  out.center = (out.corners[0] + out.corners[2]) / 2.0f;
  return out;
}

void BoxCollider2D::describe(Describe<BoxCollider2D>& d) {
  d.field("size", &BoxCollider2D::size_).range(0, kMaxColliderExtent).field("angle", &BoxCollider2D::angle_);
  describeCommon(d);
}

}  // namespace engine
