/*
 * Moves one piece to a target over several frames and switches it to its look at home. Move runs
 * as a routine that takes one smoothDamp step per frame, carrying the velocity between steps in
 * the piece, and calls Assemble on arriving at the position the constructor recorded as home. The
 * bounds helper measures the drawn sprite in world space for the piece's size and centre offset.
 */
#include "jigsaw/puzzle_piece.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_view.h"

namespace jigsaw {

engine::Vec3 smoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity, float smoothTime,
                        float dt) {
  // Keeps the division below away from zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const engine::Vec3 change = current - target;
  const engine::Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  engine::Vec3 out = target + (change + temp) * decay;
  // Never past the target.
  if (glm::dot(target - current, out - target) > 0) {
    // With `out` on the target, the difference below is zero, so the velocity is cleared and the
    // piece doesn't swing on.
    out = target;
    velocity = (out - target) / std::max(dt, 1e-6f);
  }
  return out;
}

}  // namespace jigsaw

namespace {

// World bounds of a drawn sprite: the corners of its picture through the object's matrix.
void worldBounds(const engine::SpriteView& view, engine::Vec3& lo, engine::Vec3& hi) {
  const engine::SceneObject& o = view.object();
  // Without a sprite both corners stay at the object's position, giving a size of zero.
  lo = hi = o.position();
  const engine::Sprite* s = view.sprite.get();
  if (!s) return;
  const engine::Vec2 size = s->worldSize();
  const engine::Vec2 from = -s->pivot() * size;
  const engine::Mat4 m = o.localToWorld();
  bool first = true;
  // All four corners are needed, since under rotation any of them can be the outermost.
  for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{1, 1}}) {
    const engine::Vec3 p = engine::Vec3(m * engine::Vec4(from + corner * size, 0, 1));
    lo = first ? p : glm::min(lo, p);
    hi = first ? p : glm::max(hi, p);
    first = false;
  }
}

}  // namespace

// The object must already lie at home and carry its SpriteView, as both are read here. `size` is
// measured once and doesn't follow later scaling.
PuzzlePiece::PuzzlePiece(engine::SceneObject& _transform, jigsaw::PieceMaterial _materialAssembled)
    : transform(&_transform),
      startPosition(_transform.localPosition()),
      startRotation(_transform.localRotation()),
      renderer(_transform.getComponent<engine::SpriteView>()),
      materialAssembled(std::move(_materialAssembled)) {
  if (auto* view = renderer.get()) {
    engine::Vec3 lo, hi;
    worldBounds(*view, lo, hi);
    size = hi - lo;
  }
}

engine::Vec2 PuzzlePiece::GetPieceCenterOffset() const {
  const engine::SpriteView* view = renderer.get();
  if (!view) return {0, 0};
  engine::Vec3 lo, hi;
  worldBounds(*view, lo, hi);
  const engine::Vec3 centre = (lo + hi) * 0.5f - transform->position();
  return {centre.x, centre.y};
}

engine::Vec3 PuzzlePiece::position() const {
  return useLocalSpace ? transform->localPosition() : transform->position();
}

void PuzzlePiece::setPosition(const engine::Vec3& p) {
  if (useLocalSpace) transform->setLocalPosition(p);
  else transform->setPosition(p);
}

engine::Routine PuzzlePiece::Move(engine::Vec3 _targetPosition, bool _inLocalSpace, float _movementTime) {
  // Target, space, time and velocity live in the piece, so two moves of one piece running at once
  // would steer each other.
  targetPosition = _targetPosition;
  useLocalSpace = _inLocalSpace;
  movementTime = _movementTime;
  while (glm::distance(position(), targetPosition) > 0.1f) {
    setPosition(jigsaw::smoothDamp(position(), targetPosition, velocity, movementTime, engine::Time::deltaTime()));
    co_await engine::nextFrame();
  }
  setPosition(targetPosition);
  // startPosition is local, so this matches home for moves made in local space.
  if (glm::distance(targetPosition, startPosition) < 1e-5f) Assemble();
}

void PuzzlePiece::Assemble() {
  engine::SceneObject& o = *transform;
  if (o.childCount() > 0) o.child(0).setActive(false);
  if (auto* view = renderer.get()) {
    view->color = materialAssembled.tint;
    // Without an assembled sprite, the piece keeps its current picture and changes just its tint.
    if (materialAssembled.sprite) view->setSprite(materialAssembled.sprite);
  }
}
