// The runner's costs during a run, headless, in the real app:
//
//   frame time    one frame (1/60 s) of a run at full traffic: the spawner's
//                 waits set to nothing and extra waves started, so every lane
//                 keeps about as much traffic, traps and pickups on the road
//                 as its pools hold (those that wait for a free instance try
//                 again every frame); the vehicle
//                 cannot crash (its collider is off), so the run goes on.
//                 Target: 0.5 ms.
//   objects       scene objects created or destroyed during the run after the
//                 spawners' first frame. Target: 0 (the pools hold everything).
//   allocations   heap allocations per frame during the run (every operator
//                 new of the process, counted by this program's own one).
//
// A timing harness: it prints its figures. --benchmark_min_time=S runs S
// seconds of play instead of the default 60 (a quick smoke run).
//   taskset -c 3 build/rel/bench/bench_runner_bench

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "runner/player_controller.h"
#include "runner/score.h"
#include "runner/screens.h"
#include "runner/spawn_traffic.h"

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too (std::stable_sort's buffer comes from them): every
// form of new must come from the same heap as every form of delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::weak_ptr<engine::Lifetime>> everyObject(engine::World& world, std::set<const void*>* addresses) {
  std::vector<std::weak_ptr<engine::Lifetime>> out;
  world.forEachObject([&](engine::SceneObject& o) {
    out.push_back(o.weak_from_this());
    if (addresses) addresses->insert(&o);
  });
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  double playSeconds = 60;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--benchmark_min_time=", 0) == 0) playSeconds = std::max(1.0, std::atof(a.c_str() + 21));
  }
  engine::setLogEcho(false);
  engine::test::TempDir data("tavi-runner-bench");
  tavi::Options options;
  options.headless = true;
  options.dataDir = data.path();
  tavi::App app(options);
  engine::World& world = app.world();

  world.loadScene("ZoroReruTavi");
  app.runFrames(2);  // the spawners' first frame has run: every pool exists
  std::set<const void*> before;
  const auto pooled = everyObject(world, &before);

  app.runFrames(70);  // the vehicle has driven in
  auto* screens = world.findPath("/Canvas/Screens")->getComponent<runner::ScreenChanger>();
  screens->ToGameAnim();
  app.runFrames(100);
  runner::PlayerController* vehicle = runner::PlayerController::live();
  if (!vehicle || !vehicle->enableControls) {
    std::fprintf(stderr, "runner_bench: the run did not start\n");
    return 1;
  }
  vehicle->getComponent<engine::BoxCollider2D>()->setEnabled(false);
  runner::SpawnTraffic* spawner = runner::SpawnTraffic::live();
  spawner->randomMin = spawner->randomMax = 0;
  // Waves beyond the two vehicles' chain, so the pools stay near full.
  for (int i = 0; i < 20; ++i) runner::SpawnTraffic::Spawn(true);
  app.runFrames(60 * 5);  // the road fills up

  const int frames = static_cast<int>(playSeconds * 60);
  std::vector<double> us;
  us.reserve(static_cast<size_t>(frames));
  // Frames in which the score changed redraw its label's text.
  double scoredSum = 0, quietSum = 0;
  int scoredFrames = 0;
  const long long allocationsBefore = allocations.load();
  for (int i = 0; i < frames; ++i) {
    if (i % 30 == 0) runner::SpawnTraffic::Spawn(true);
    const int scoreBefore = runner::Score::GetScore();
    const auto t0 = Clock::now();
    app.runFrames(1);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (runner::Score::GetScore() != scoreBefore) {
      scoredSum += us.back();
      ++scoredFrames;
    } else {
      quietSum += us.back();
    }
  }
  const long long allocationsDuring = allocations.load() - allocationsBefore;

  int active = 0;
  world.forEachObject([&](engine::SceneObject& o) {
    if (o.activeSelf() && o.parent() && o.parent()->name().rfind("Road_Lane_", 0) == 0) ++active;
  });
  std::set<const void*> after;
  everyObject(world, &after);
  int destroyed = 0, created = 0;
  for (const auto& w : pooled)
    if (w.expired()) ++destroyed;
  for (const void* p : after)
    if (!before.count(p)) ++created;

  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  const double mean = sum / static_cast<double>(us.size());
  std::printf("runner run at full traffic, %d frames (%.0f s of play), %d road objects on the lanes at the end, score %d\n", frames,
              playSeconds, active, runner::Score::GetScore());
  std::printf("  frame time: mean %.1f us, median %.1f us, 99th percentile %.1f us (target 500 us)\n", mean,
              us[us.size() / 2], us[static_cast<size_t>(static_cast<double>(us.size()) * 0.99)]);
  std::printf("  frames where the score changed: %d, mean %.1f us; the others: mean %.1f us\n", scoredFrames,
              scoredFrames ? scoredSum / scoredFrames : 0.0, frames > scoredFrames ? quietSum / (frames - scoredFrames) : 0.0);
  std::printf("  scene objects after the spawners' first frame: %d created, %d destroyed (target 0)\n", created, destroyed);
  std::printf("  heap allocations: %.1f per frame\n", static_cast<double>(allocationsDuring) / frames);
  return 0;
}
