#pragma once
// The board's record of one piece: where its home is, what draws it, how it
// glides to a target and how it looks once it is home.
//
// A piece object carries a SpriteView (its picture through its outline's
// mask) and, as child 0, the rim that marks its border while it is loose.
// A piece's "material" is what its SpriteView draws: a tint and, at home, a
// picture whose edge reaches a pixel further, so that neighbours at home
// close over the seam their soft edges would leave.

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
class Sprite;
class SpriteView;
}  // namespace engine

namespace jigsaw {
struct PieceMaterial {
  engine::Color tint{1, 1, 1, 1};
  std::shared_ptr<const engine::Sprite> sprite;  // none: the picture stays
};
}  // namespace jigsaw

class PuzzlePiece {
 public:
  PuzzlePiece(engine::SceneObject& _transform, jigsaw::PieceMaterial _materialAssembled);

  engine::Ref<engine::SceneObject> transform;
  engine::Vec3 startPosition{0, 0, 0};
  engine::Quat startRotation{1, 0, 0, 0};
  engine::Vec3 targetPosition{0, 0, 0};
  engine::Ref<engine::SpriteView> renderer;
  engine::Vec3 size{0, 0, 0};

  // Centre of the drawn picture minus the object's position, x and y.
  engine::Vec2 GetPieceCenterOffset() const;
  // Glides towards the target, critically damped, until within 0.1; then
  // sets it exactly and, when the target is home, assembles the piece. The
  // caller runs it as one of its routines.
  engine::Routine Move(engine::Vec3 _targetPosition, bool _inLocalSpace, float _movementTime);
  // Hides child 0 (the rim) and gives the renderer the assembled material.
  void Assemble();

  const engine::Vec3& currentVelocity() const { return velocity; }

 private:
  engine::Vec3 position() const;
  void setPosition(const engine::Vec3& p);

  bool useLocalSpace = false;
  float movementTime = 0;
  engine::Vec3 velocity{0, 0, 0};  // kept between frames and between moves
  jigsaw::PieceMaterial materialAssembled;
};

namespace jigsaw {
// The critically damped step from `current` towards `target` with smoothing
// time `smoothTime`, over `dt` seconds; `velocity` is read and updated.
engine::Vec3 smoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity, float smoothTime,
                        float dt);
}  // namespace jigsaw
