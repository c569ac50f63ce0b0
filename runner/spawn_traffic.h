#pragma once
// The spawners that feed the road. None creates objects during a run: each
// loads its templates once, makes one inactive instance of every template
// per lane (or layer) on its first frame, and afterwards only switches free
// instances on. The objects switch themselves off at the end of their path,
// which gives them back to the pool.
//
// SpawnTraffic puts traffic, traps and pickups into the three lanes in
// waves; every second vehicle that passes starts the next wave, and in a
// run (full waves) speeds the road up and scores a point. SpawnWind lets
// gusts out in bursts; SpawnEnvironment keeps each scenery layer supplied.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace runner {

// The digit at `index` of the name of `o` (lane containers carry their lane
// as the eleventh character, scenery layers their layer as the eighth); -1
// when the name has no digit there.
int digitAt(const engine::SceneObject& o, size_t index);
inline constexpr size_t kLaneDigit = 10;
inline constexpr size_t kLayerDigit = 7;

using Templates = std::vector<std::shared_ptr<engine::SceneObject>>;
using Pool = std::vector<engine::Ref<engine::SceneObject>>;

// Switches on one inactive instance of `pool`, drawn at random among the
// free ones; false (nothing changes) when every instance is in use.
bool activateFree(const Pool& pool);

class SpawnTraffic : public engine::Component {
 public:
  // One lane's pool: an instance of every template, children of the lane.
  struct RoadObjects {
    engine::Ref<engine::SceneObject> roadlane;
    Pool vehicles;
    Pool traps;
    Pool pickups;
  };
  static constexpr int kBoostSlot = 0;
  static constexpr int kFruitSlot = 1;

  std::vector<engine::Ref<engine::SceneObject>> roadLanes;
  inline static int passed = 0;
  inline static bool fullSpawning = false;
  inline static engine::Ref<SpawnTraffic> spawnTraffic;
  inline static Templates traffic, traps, pickups;
  std::vector<RoadObjects> roadObjects;
  inline static bool spawnTrap = false;
  inline static float increaseSpeed = 0;
  float randomMin = 1;
  float randomMax = 2;

  static SpawnTraffic* live() { return spawnTraffic.get(); }

  // One wave on the live spawner: full (a run) or a menu wave.
  static void Spawn(bool spawn);
  // Activates one free instance of a lane pool; see activateFree.
  bool SpawnObject(const Pool& obj);
  // A traffic vehicle has passed the vehicle.
  static void Passed();

  // Wait bounds for the vehicle stored when the scene starts, and for the one chosen in the menu.
  void setStartBounds(int storedVehicle);
  void setChosenBounds(int chosenVehicle);

  void onCreate() override;
  void onStart() override;

  static void describe(engine::Describe<SpawnTraffic>& d);

 private:
  engine::Routine Wave(bool spawn);
  engine::Routine placeVehicle(std::vector<int>& open);
  engine::WaitAwaiter randomWait();
  bool lanesAreNamed();
};

class SpawnWind : public engine::Component {
 public:
  Templates winds;
  Pool gusts;

  void onStart() override;
  static void describe(engine::Describe<SpawnWind>& d);

 private:
  engine::Routine StartSpawning();
};

class SpawnEnvironment : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> layers;
  Templates environments;
  std::vector<Pool> props;  // [layer][template]

  void onStart() override;
  void InitializeObjects();
  void SpawnObjects(int layer);

  static void describe(engine::Describe<SpawnEnvironment>& d);

 private:
  engine::Routine Spawn(int layer);
};

}  // namespace runner
