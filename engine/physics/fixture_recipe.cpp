/*
 * Moves shape outlines from world space into a body's frame, compares the results and builds Box2D
 * fixtures from them. Callers need to ask hasArea first: createFixture treats whatever is not a
 * circle as a quad and checks no sizes. Nothing here keeps state, so the functions can run in any
 * order otherwise.
 */
#include "engine/physics/fixture_recipe.h"

#include <cmath>

#include "engine/physics/pose.h"

namespace engine {
namespace {

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The tolerance grows with b: about 1e-5 around 0, about 0.001 around 100. This absorbs the
// rounding of inFrame, which would otherwise make an unchanged shape look new.
bool near(float a, float b) { return std::abs(a - b) <= 1e-5f * (1 + std::abs(b)); }
bool near(Vec2 a, Vec2 b) { return near(a.x, b.x) && near(a.y, b.y); }

Vec2 toFrame(const b2Transform& frame, Vec2 world) { return fromB2(b2MulT(frame, toB2(world))); }

}  // namespace

bool ShapeOutline::hasArea() const {
  switch (kind) {
    case Kind::None:
      return false;
    case Kind::Circle:
      return radius >= b2_linearSlop;
    case Kind::Quad: {
      Vec2 e1 = corners[1] - corners[0];
      Vec2 e2 = corners[3] - corners[0];
      // The cross product catches a quad whose edges are long enough but nearly parallel, as a
      // skewed scale can make it.
      return glm::length(e1) >= b2_linearSlop && glm::length(e2) >= b2_linearSlop &&
             std::abs(cross(e1, e2)) >= b2_linearSlop * b2_linearSlop;
    }
  }
  return false;
}

ShapeOutline inFrame(const ShapeOutline& world, const b2Transform& frame) {
  ShapeOutline out = world;
  // The radius stays as copied, because a b2Transform only turns and shifts.
  out.center = toFrame(frame, world.center);
  for (size_t i = 0; i < out.corners.size(); ++i) out.corners[i] = toFrame(frame, world.corners[i]);
  return out;
}

bool sameRecipe(const FixtureRecipe& a, const FixtureRecipe& b) {
  if (a.shape.kind != b.shape.kind || a.sensor != b.sensor || a.friction != b.friction ||
      a.restitution != b.restitution)
    return false;
  if (a.shape.kind == ShapeOutline::Kind::Circle)
    return near(a.shape.center, b.shape.center) && near(a.shape.radius, b.shape.radius);
  for (size_t i = 0; i < a.shape.corners.size(); ++i)
    if (!near(a.shape.corners[i], b.shape.corners[i])) return false;
  return true;
}

b2Fixture* createFixture(b2Body& body, const FixtureRecipe& recipe, std::uintptr_t userData) {
  b2FixtureDef def;
  def.isSensor = recipe.sensor;
  def.friction = recipe.friction;
  def.restitution = recipe.restitution;
  def.density = 0;
  def.userData.pointer = userData;
  if (recipe.shape.kind == ShapeOutline::Kind::Circle) {
    b2CircleShape circle;
    circle.m_p = toB2(recipe.shape.center);
    circle.m_radius = recipe.shape.radius;
    // A pointer to a local is enough: CreateFixture clones the shape.
    def.shape = &circle;
    return body.CreateFixture(&def);
  }
  b2Vec2 points[4];
  for (int i = 0; i < 4; ++i) points[i] = toB2(recipe.shape.corners[static_cast<size_t>(i)]);
  b2PolygonShape polygon;
  // Set computes a convex hull, so corners that mirroring put in clockwise order still give a
  // valid polygon.
  polygon.Set(points, 4);
  def.shape = &polygon;
  return body.CreateFixture(&def);
}

}  // namespace engine
