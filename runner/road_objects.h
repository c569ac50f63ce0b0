#pragma once
// Everything that moves past the vehicle. Each object follows a straight
// path in its container's coordinates, from its start point S to
// E = (-S.x, S.y - drop), at a rate scaled by the road speed, and switches
// itself off at the end, which returns it to its pool. Contacts with the
// vehicle (the collider tagged "Player") are judged by the object itself,
// and only for the vehicle's lane: the lane digit of the container's name.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Animation;
class Collider;
class SpriteView;
}  // namespace engine

namespace runner {

class SpawnEnvironment;

// The path shared by every road object.
class RoadPath : public engine::Component {
 public:
  float journey = 0;
  engine::Vec2 startPos{0, 0};
  engine::Vec2 endPos{0, 0};

 protected:
  // S from the local position, E mirrored and lowered by `drop`.
  void takePath(float drop);
  // Moves on by one physics step at `rate` (path per second); true when the path was already done.
  bool step(float rate);
  // The object stands in the vehicle's lane.
  bool inVehicleLane() const;
  static bool isVehicle(const engine::Collider& other);
  // Sets off towards the upper left from where it is, as a boosted vehicle sends it.
  void pushOff();
};

class Traffic : public RoadPath {
 public:
  static constexpr float kDrop = 82;
  static constexpr float kPushRate = 5;

  float speed = 0;
  engine::AssetRef<engine::Sprite> crashed;
  engine::AssetRef<engine::Sprite> normal;
  engine::Ref<engine::SceneObject> body;
  engine::Ref<engine::SceneObject> smokes;
  bool push = false;
  engine::Vec2 defStartPos{0, 0};
  engine::Vec2 defEndPos{0, 0};

  void onStart() override;
  void onEnable() override;
  void onPhysicsStep() override;
  void onTriggerEnter(engine::Collider& other) override;
  static void describe(engine::Describe<Traffic>& d);

 private:
  void showWreck();
  bool counted_ = false;  // this trip's pass was counted
};

class Trap : public RoadPath {
 public:
  bool playerEnter = false;
  engine::Vec2 defStartPos{0, 0};
  engine::Vec2 defEndPos{0, 0};
  bool push = false;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerStay(engine::Collider& other) override;
  static void describe(engine::Describe<Trap>& d);
};

class Coin : public RoadPath {
 public:
  bool playerEnter = false;
  std::vector<engine::AssetRef<engine::Sprite>> frut;
  engine::Ref<engine::SpriteView> frutImage;
  engine::Ref<engine::Animation> take;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerStay(engine::Collider& other) override;
  static void describe(engine::Describe<Coin>& d);
};

class Boost : public RoadPath {
 public:
  bool playerEnter = false;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerStay(engine::Collider& other) override;
  static void describe(engine::Describe<Boost>& d);
};

class Wind : public RoadPath {
 public:
  void onEnable() override;
  void onPhysicsStep() override;
  static void describe(engine::Describe<Wind>& d);
};

class Environment : public RoadPath {
 public:
  bool large = false;
  engine::Ref<SpawnEnvironment> spawnEnvironment;
  float lowerSpeed = 0.1f;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerExit(engine::Collider& other) override;
  static void describe(engine::Describe<Environment>& d);
};

class Line : public RoadPath {
 public:
  static constexpr float kDrop = 125.36f;
  inline static bool first = false;

  void onStart() override;
  void onPhysicsStep() override;
  static void describe(engine::Describe<Line>& d);
};

}  // namespace runner
