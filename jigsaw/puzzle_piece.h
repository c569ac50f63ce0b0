#pragma once
// The board's record of one piece: where its home is, what draws it, how it
// glides to a target and how it looks once it is home.
//
// A piece object carries a SpriteView (its picture through its outline's
// mask) and, as child 0, the rim that marks its border while it is loose.
// A piece's "material" is the tint of its SpriteView: the assembled look
// is the tint it takes at home, where the rim is hidden too.

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
class SpriteView;
}  // namespace engine

class PuzzlePiece {
 public:
  PuzzlePiece(engine::SceneObject& _transform, engine::Color _materialAssembled);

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
  // Hides child 0 (the rim) and gives the renderer the assembled look.
  void Assemble();

  const engine::Vec3& currentVelocity() const { return velocity; }

 private:
  engine::Vec3 position() const;
  void setPosition(const engine::Vec3& p);

  bool useLocalSpace = false;
  float movementTime = 0;
  engine::Vec3 velocity{0, 0, 0};  // kept between frames and between moves
  engine::Color materialAssembled{1, 1, 1, 1};
};

namespace jigsaw {
// The critically damped step from `current` towards `target` with smoothing
// time `smoothTime`, over `dt` seconds; `velocity` is read and updated.
engine::Vec3 smoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity, float smoothTime,
                        float dt);
}  // namespace jigsaw
