#pragma once
// A collider's shape as plain data: first in world space (what the collider
// covers now, scale and mirroring included), then in its body's frame (what
// the Box2D fixture is built from). Comparing recipes step by step tells
// when a fixture must be rebuilt: the object was scaled, mirrored, or moved
// relative to its body, or a field changed.

#include <array>
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/core/math.h"

namespace engine {

struct ShapeOutline {
  enum class Kind { None, Circle, Quad };
  Kind kind = Kind::None;
  Vec2 center{0, 0};
  float radius = 0;
  std::array<Vec2, 4> corners{};  // in order around the quad

  // Shapes shrunk below Box2D's tolerances (a scale animation passing
  // through zero) have no fixture until they grow again.
  bool hasArea() const;
};

struct FixtureRecipe {
  ShapeOutline shape;  // in the body's frame
  bool sensor = false;
  float friction = 0;
  float restitution = 0;
};

ShapeOutline inFrame(const ShapeOutline& world, const b2Transform& frame);
bool sameRecipe(const FixtureRecipe& a, const FixtureRecipe& b);
// A fixture without density: the body spreads its mass over its fixtures.
b2Fixture* createFixture(b2Body& body, const FixtureRecipe& recipe, std::uintptr_t userData);

}  // namespace engine
