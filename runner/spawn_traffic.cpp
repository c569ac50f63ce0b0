/*
 * Feeds the road with vehicles, traps, pickups, gusts and scenery by switching prepared inactive
 * instances on. On start each spawner loads its template folders, copies the templates under its
 * parent objects and starts routines that wait and then activate free instances. Traffic keeps
 * itself going: a wave puts out two vehicles, each vehicle that passes is reported to Passed, and
 * the second report starts the next wave. Spawn and Passed are static and reach the spawner
 * through live(), so onCreate must have registered it first. The pass count and the fullSpawning
 * flag are static as well, shared by these calls.
 */
#include "runner/spawn_traffic.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/store/progress_store.h"
#include "runner/player_controller.h"
#include "runner/runner_random.h"
#include "runner/score.h"

namespace runner {

int digitAt(const engine::SceneObject& o, size_t index) {
  const std::string& n = o.name();
  // The length is tested first, so a short name gives -1 and is not read past its end. The cast is
  // needed because std::isdigit is undefined for negative char values, which non-ASCII names can
  // hold.
  if (index >= n.size() || !std::isdigit(static_cast<unsigned char>(n[index]))) return -1;
  return n[index] - '0';
}

bool activateFree(const Pool& pool) {
  // Counted, then the drawn one found: no list is built (this runs every
  // frame for a spawn that waits for a free instance).
  auto isFree = [](const engine::Ref<engine::SceneObject>& r) {
    // A reference with no object behind it counts as not free, so it is never drawn.
    engine::SceneObject* o = r.get();
    return o && !o->activeSelf();
  };
  int free = 0;
  for (const auto& r : pool) free += isFree(r) ? 1 : 0;
  if (free == 0) return false;
  // The draw gives 0 to free - 1. The counter falls only on free instances because isFree is
  // tested first: with slots 1 and 3 free and pick 1, slot 1 lowers it to 0 and slot 3 is switched
  // on.
  int pick = randomInt(0, free);
  for (const auto& r : pool)
    if (isFree(r) && pick-- == 0) {
      r->setActive(true);
      break;
    }
  return true;
}

namespace {

// Loads a folder of templates and makes them inactive, so copies start in the pool.
Templates loadInactive(const char* folder) {
  Templates t = engine::Resources::loadTemplates(folder);
  if (t.empty()) engine::logError("no object templates in \"{}\": the road stays empty there; check the assets folder", folder);
  for (auto& root : t) root->setActive(false);
  return t;
}

// The pool keeps the order of the templates, which the fixed pickup slots used in Wave depend on.
Pool instances(const Templates& templates, engine::SceneObject& parent) {
  Pool pool;
  for (const auto& t : templates) pool.emplace_back(&engine::World::current().instantiate(*t, &parent));
  return pool;
}

}  // namespace

// ---------------------------------------------------------------- SpawnTraffic

void SpawnTraffic::onCreate() { spawnTraffic = engine::Ref<SpawnTraffic>(this); }

// Goes through all lanes even after a failure, so one start logs every lane that needs attention.
bool SpawnTraffic::lanesAreNamed() {
  bool ok = roadLanes.size() == 3;
  if (!ok) engine::logError("{} needs its three lane containers in roadLanes (it has {}): no traffic is spawned", description(), roadLanes.size());
  for (const auto& lane : roadLanes) {
    engine::SceneObject* o = lane.get();
    if (!o) {
      engine::logError("{} has a lane container that is missing: set the three lanes in roadLanes", description());
      ok = false;
    } else if (digitAt(*o, kLaneDigit) < 0) {
      engine::logError("the lane container {} has no lane digit as the eleventh character of its name (like \"Road_Lane_0\"): rename it; no traffic is spawned",
                       o->path());
      ok = false;
    }
  }
  return ok;
}

void SpawnTraffic::onStart() {
  // Both values are static and would carry over from an earlier scene, so they are reset before
  // the lane check can return.
  increaseSpeed = 0;
  fullSpawning = false;
  // Leaving here keeps roadObjects empty. Spawn tests for that, so later passes start no wave.
  if (!lanesAreNamed()) return;
  traffic = loadInactive("Game/Prefab/Traffic");
  traps = loadInactive("Game/Prefab/Traps");
  pickups = loadInactive("Game/Prefab/Pickups");
  roadObjects.clear();
  for (const auto& lane : roadLanes) {
    RoadObjects r;
    r.roadlane = lane;
    r.vehicles = instances(traffic, *lane);
    r.traps = instances(traps, *lane);
    r.pickups = instances(pickups, *lane);
    roadObjects.push_back(std::move(r));
  }
  // fullSpawning was cleared above, so this first wave is a menu wave.
  Spawn(fullSpawning);
  setStartBounds(engine::ProgressStore::current().getInt("SelectedVehicle", 0));
}

// Higher vehicle numbers get shorter waits: number 2 waits 0.4 to 1 second at a time. Numbers out
// of range are clamped, so a stored 7 uses the last row.
void SpawnTraffic::setStartBounds(int storedVehicle) {
  static constexpr float bounds[4][2] = {{1, 2}, {0.8f, 1.5f}, {0.4f, 1}, {0, 0.5f}};
  const int i = std::clamp(storedVehicle, 0, 3);
  randomMin = bounds[i][0];
  randomMax = bounds[i][1];
}

// The rows differ from those in setStartBounds: vehicle 3 gets 0.4 to 1.2 seconds here instead of
// 0 to 0.5.
void SpawnTraffic::setChosenBounds(int chosenVehicle) {
  static constexpr float bounds[4][2] = {{1, 1.8f}, {0.8f, 1.6f}, {0.6f, 1.4f}, {0.4f, 1.2f}};
  const int i = std::clamp(chosenVehicle, 0, 3);
  randomMin = bounds[i][0];
  randomMax = bounds[i][1];
}

void SpawnTraffic::Spawn(bool spawn) {
  // The test for empty pools is what lets Wave index lanes 0 to 2 without checks, since onStart
  // fills either all three or none.
  if (SpawnTraffic* s = live(); s && !s->roadObjects.empty()) s->startRoutine(s->Wave(spawn));
}

bool SpawnTraffic::SpawnObject(const Pool& obj) { return activateFree(obj); }

engine::WaitAwaiter SpawnTraffic::randomWait() { return engine::waitSeconds(randomFloat(randomMin, randomMax)); }

// Takes the drawn lane out of the caller's list, so the two vehicles of a wave get different lanes
// and the remainder is left for the trap. The list belongs to Wave, which awaits this routine and
// so keeps the reference valid.
engine::Routine SpawnTraffic::placeVehicle(std::vector<int>& open) {
  const size_t at = static_cast<size_t>(randomInt(0, static_cast<int>(open.size())));
  const int lane = open[at];
  open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
  // A lane whose every vehicle is still on the road gets one as soon as one comes back.
  while (!SpawnObject(roadObjects[static_cast<size_t>(lane)].vehicles)) co_await engine::nextFrame();
}

engine::Routine SpawnTraffic::Wave(bool spawn) {
  // A menu wave leaves the middle lane out and fills both outer ones.
  std::vector<int> open = spawn ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 2};
  if (spawn) {
    // The draw is 0 to 9: 0 picks the boost unless one is active, 1 to 4 pick the fruit, and 5 to
    // 9 leave the wave without a pickup.
    const int r = randomInt(0, 10);
    int slot = -1;
    if (r == 0 && !PlayerController::boost) slot = kBoostSlot;
    if (r >= 1 && r <= 4) slot = kFruitSlot;
    if (slot >= 0) {
      const auto& lane = roadObjects[static_cast<size_t>(randomInt(0, 3))];
      // A pickup that is still active is passed over, not waited for, so it cannot hold up the
      // vehicles.
      if (static_cast<size_t>(slot) < lane.pickups.size())
        if (engine::SceneObject* p = lane.pickups[static_cast<size_t>(slot)].get(); p && !p->activeSelf()) p->setActive(true);
    }
    co_await randomWait();
    co_await randomWait();
  } else {
    co_await randomWait();
  }
  co_await placeVehicle(open);
  co_await randomWait();
  co_await placeVehicle(open);
  // After two vehicles a full wave has exactly one open lane, and half the time it gets a trap. A
  // menu wave has none left, but spawn is false there, so the routine returns before open.front()
  // is reached.
  spawnTrap = spawn && randomInt(0, 2) == 0;
  if (!spawnTrap) co_return;
  co_await randomWait();
  while (!SpawnObject(roadObjects[static_cast<size_t>(open.front())].traps)) co_await engine::nextFrame();
}

void SpawnTraffic::Passed() {
  SpawnTraffic* s = live();
  // Once the player has stopped, a pass is not counted and cancels the waiting routines, so an
  // unfinished wave adds nothing more.
  if (PlayerController::stopPlayer) {
    if (s) s->stopAllRoutines();
    return;
  }
  passed += 1;
  if (passed < 2) return;
  Spawn(fullSpawning);
  passed = 0;
  // Menu waves stop here. In a run every second pass adds 0.1 to the speed, so 20 passes add 1.0
  // and ten points.
  if (!fullSpawning) return;
  PlayerController::staticSpeed += 0.1f;
  increaseSpeed += 0.1f;
  Score::Increase();
}

void SpawnTraffic::describe(engine::Describe<SpawnTraffic>& d) {
  d.field("roadLanes", &SpawnTraffic::roadLanes)
      .field("randomMin", &SpawnTraffic::randomMin)
      .field("randomMax", &SpawnTraffic::randomMax)
      .staticMethod("Passed", &SpawnTraffic::Passed);
}

// ---------------------------------------------------------------- SpawnWind

void SpawnWind::onStart() {
  winds = loadInactive("Game/Prefab/Winds");
  gusts = instances(winds, object());
  // With no gusts the routine must not start, because its draw needs at least one index.
  if (!gusts.empty()) startRoutine(StartSpawning());
}

engine::Routine SpawnWind::StartSpawning() {
  for (;;) {
    co_await engine::waitSeconds(2);
    // A round asks for 0 to 2 gusts. Drawing one that is already active uses up that try, so fewer
    // may appear.
    const int n = randomInt(0, 3);
    for (int k = 0; k < n; ++k) {
      engine::SceneObject* gust = gusts[static_cast<size_t>(randomInt(0, static_cast<int>(gusts.size())))].get();
      if (!gust || gust->activeSelf()) continue;
      co_await engine::waitSeconds(randomFloat(0, 1.5f));
      gust->setActive(true);
    }
  }
}

void SpawnWind::describe(engine::Describe<SpawnWind>&) {}

// ---------------------------------------------------------------- SpawnEnvironment

void SpawnEnvironment::onStart() {
  // All layers are checked before anything is loaded. One bad layer leaves props empty, and
  // SpawnObjects then refuses every number.
  for (const auto& layer : layers) {
    engine::SceneObject* o = layer.get();
    if (!o) {
      engine::logError("{} has a scenery layer that is missing: set every layer in layers; no scenery is spawned", description());
      return;
    }
    if (digitAt(*o, kLayerDigit) < 0) {
      engine::logError("the scenery layer {} has no layer digit as the eighth character of its name (like \"Scenery0\"): rename it; no scenery is spawned",
                       o->path());
      return;
    }
  }
  environments = loadInactive("Game/Prefab/Environment");
  // Sized before any routine starts, because Spawn indexes props without a check of its own.
  props.assign(layers.size(), Pool{});
  InitializeObjects();
}

void SpawnEnvironment::InitializeObjects() {
  for (size_t l = 0; l < layers.size(); ++l) {
    props[l] = instances(environments, *layers[l]);
    startRoutine(Spawn(static_cast<int>(l)));
  }
}

// Starts one more delayed activation for a layer. The range check here protects the unchecked
// index in Spawn.
void SpawnEnvironment::SpawnObjects(int layer) {
  if (layer < 0 || static_cast<size_t>(layer) >= props.size()) {
    engine::logError("{}: no scenery layer {} (there are {}); check the layer names' digits", description(), layer, props.size());
    return;
  }
  startRoutine(Spawn(layer));
}

engine::Routine SpawnEnvironment::Spawn(int layer) {
  co_await engine::waitSeconds(randomFloat(0, 2));
  // Every prop of the layer on the road: the next one to come back is used.
  while (!activateFree(props[static_cast<size_t>(layer)])) co_await engine::nextFrame();
}

void SpawnEnvironment::describe(engine::Describe<SpawnEnvironment>& d) {
  d.field("layers", &SpawnEnvironment::layers).method("SpawnObjects", &SpawnEnvironment::SpawnObjects);
}

}  // namespace runner
