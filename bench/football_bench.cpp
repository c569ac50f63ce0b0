// The football match's costs, on one core:
//
//   BM_PhysicsStep  one fixed physics step (0.02 s) of the fullest level of the
//                   standard preset while its winning shot is under way: the
//                   figure, the ball and the opponents it meets moving and
//                   touching, contacts and the goal trigger delivered
//   BM_MatchFrame   one frame (1/60 s) of the real app, headless, in the
//                   football scene with that level being played: every
//                   component, the tweens, the sounds, the interface layout
//                   and the physics steps the frame holds (five in six frames
//                   hold one)
//
// Both restart the level (untimed) every 2.5 s of game time, so the figures
// are those of a level in motion rather than at rest. Target: the whole match
// frame under 1 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/app.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "football/football_level.h"
#include "football/global_game_manager.h"
#include "football/level_preset.h"
#include "football/master_level_manager.h"
#include "football/player_controller.h"
#include "football/shot_search.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

using Clock = std::chrono::steady_clock;
double nanosecondsSince(Clock::time_point t0) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

constexpr double kFrame = 1.0 / 60;
constexpr float kStep = 0.02f;
constexpr double kBudgetUs = 1000;
constexpr double kRestartEvery = 2.5;  // seconds of play between restarts

void setUpOnce() {
  static const bool done = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    tavi::registerTypes();
    engine::AudioSystem::registerFileTypes();
    engine::AudioSystem::setSilent(true);
    engine::setLogEcho(false);
    return true;
  }();
  (void)done;
}

// The level of the standard preset with the most bodies.
struct Fullest {
  std::shared_ptr<const FootballLevelPreset> preset;
  int index = -1;
  int bodies = 0;
  const SceneObject& level() const { return *preset->LevelPrefabs[static_cast<size_t>(index)].get(); }
};

const Fullest& fullest() {
  static const Fullest f = [] {
    Fullest r;
    r.preset = engine::Resources::load<FootballLevelPreset>("Football/Presets/Standard");
    if (!r.preset) throw std::runtime_error("no standard football preset under " + engine::Resources::root().string());
    for (size_t i = 0; i < r.preset->LevelPrefabs.size(); ++i) {
      int bodies = 0;
      for (auto& child : r.preset->LevelPrefabs[i].get()->children())
        bodies += child->getComponent<engine::Body2D>() != nullptr;
      if (bodies >= r.bodies) r = {r.preset, static_cast<int>(i), bodies};
    }
    return r;
  }();
  return f;
}

// The winning shot of each orientation, found before any match manager exists.
const std::map<std::pair<int, int>, football::Shot>& winningShots() {
  static const auto shots = [] {
    std::map<std::pair<int, int>, football::Shot> r;
    engine::test::TempDir data("tavi-football-bench");
    auto store = engine::ProgressStore::open(data.path());
    engine::ProgressStore::setCurrent(store.get());
    for (const football::Mirroring& m : football::allMirrorings()) {
      football::SearchResult found = football::findWinningShot(fullest().level(), m);
      if (!found.shot) throw std::runtime_error("the fullest level has no winning shot " + m.describe());
      r[{m.x, m.y}] = *found.shot;
    }
    engine::ProgressStore::setCurrent(nullptr);
    return r;
  }();
  return shots;
}

std::map<std::string, double> gUs;

// ---------------------------------------------------------------- one physics step

class BarePitch {
 public:
  BarePitch() : physics_(engine::PhysicsWorld::install(world_)) {
    engine::SceneObject::create("Match").addComponent<GlobalGameManager>();
    drag_ = &engine::SceneObject::create("DragPoint");
    drag_->setTag("mouseHelperBegin");
  }
  // A fresh copy of the level, its winning shot just released.
  void restart() {
    if (level_) world_.destroy(*level_);
    world_.frame(kFrame);
    level_ = &world_.instantiate(fullest().level());
    world_.frame(kFrame);
    SceneObject* figure = nullptr;
    const football::Shot& shot = winningShots().at({1, 1});
    int n = 0;
    for (auto& child : level_->children())
      if (child->compareTag("Player") && n++ == shot.figure) figure = child.get();
    const Vec3 at = figure->position();
    drag_->setPosition({at.x + shot.drag.x, at.y + shot.drag.y, -0.5f});
    playerController::canShoot = true;
    auto* control = figure->getComponent<playerController>();
    control->OnMouseDrag();
    control->OnMouseUp();
  }
  void step() { physics_.step(kStep); }
  int bodies() const { return physics_.bodyCount(); }

 private:
  engine::World world_;
  engine::PhysicsWorld& physics_;
  SceneObject* drag_ = nullptr;
  SceneObject* level_ = nullptr;
};

void BM_PhysicsStep(benchmark::State& state) {
  setUpOnce();
  winningShots();  // before the pitch's match manager comes
  BarePitch pitch;
  const int stepsPerPlay = static_cast<int>(kRestartEvery / kStep);
  int steps = 0;
  double ns = 0;
  pitch.restart();
  for (auto _ : state) {
    if (steps > 0 && steps % stepsPerPlay == 0) {
      state.PauseTiming();
      pitch.restart();
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    pitch.step();
    ns += nanosecondsSince(t0);
    ++steps;
  }
  gUs["physics step"] = ns / 1e3 / steps;
  state.counters["us_per_step"] = ns / 1e3 / steps;
  state.counters["box2d_bodies"] = pitch.bodies();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---------------------------------------------------------------- one frame of the match

class Match {
 public:
  Match() {
    tavi::Options options;
    options.headless = true;
    options.dataDir = data_.path();
    app_ = std::make_unique<tavi::App>(options);
    engine::setLogEcho(false);
    app_->store().setInt("CardOpen", 35);  // every level open
    app_->world().loadScene("Football");
    app_->runFrames(2);
  }
  engine::World& world() { return app_->world(); }
  // Builds the level again and shoots its winning shot through the pointer.
  bool restart() {
    auto& manager = GlobalGameManager::Instance();
    if (MasterLevelManager::Instance().currentLevel()) {
      manager.StopGame();
      app_->runFrames(30);
    }
    manager.StartGame(fullest().index);
    for (int i = 0; i < 120 && !playerController::canShoot; ++i) app_->runFrames(1);
    if (!playerController::canShoot) return false;
    SceneObject& level = MasterLevelManager::Instance().currentLevel()->object();
    const Vec3 scale = level.localScale();
    const football::Shot& shot = winningShots().at({scale.x < 0 ? -1 : 1, scale.y < 0 ? -1 : 1});
    SceneObject* figure = nullptr;
    int n = 0;
    for (auto& child : level.children())
      if (child->compareTag("Player") && n++ == shot.figure) figure = child.get();
    auto* camera = engine::Camera::main(world());
    const Vec3 from = figure->position();
    auto& input = world().input();
    input.moveMouse(camera->worldToScreen(from));
    input.pressMouse(0);
    app_->runFrames(1);
    input.moveMouse(camera->worldToScreen(from + Vec3{shot.drag.x, shot.drag.y, 0}));
    app_->runFrames(2);
    input.releaseMouse(0);
    app_->runFrames(1);
    return !playerController::canShoot;
  }
  void frame() { app_->runFrames(1); }
  bool scored() { return GlobalGameManager::Instance().goalHappened; }

 private:
  engine::test::TempDir data_{"tavi-football-bench"};
  std::unique_ptr<tavi::App> app_;
};

void BM_MatchFrame(benchmark::State& state) {
  setUpOnce();
  winningShots();  // before the match manager comes
  Match match;
  const int framesPerPlay = static_cast<int>(kRestartEvery / kFrame);
  int frames = 0, plays = 0, goals = 0;
  double ns = 0;
  if (!match.restart()) {
    state.SkipWithError("the level was never shown or the shot never left");
    return;
  }
  ++plays;
  for (auto _ : state) {
    if (frames > 0 && frames % framesPerPlay == 0) {
      state.PauseTiming();
      goals += match.scored();
      if (!match.restart()) {
        state.SkipWithError("the level was never shown again or the shot never left");
        return;
      }
      ++plays;
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    match.frame();
    ns += nanosecondsSince(t0);
    ++frames;
  }
  goals += match.scored();
  gUs["match frame"] = ns / 1e3 / frames;
  state.counters["us_per_frame"] = ns / 1e3 / frames;
  state.counters["plays"] = plays;
  state.counters["goals"] = goals;
  state.counters["meets_1ms"] = ns / 1e3 / frames <= kBudgetUs ? 1 : 0;
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  const Fullest& f = fullest();
  if (gUs.count("physics step"))
    std::printf("physics step of the fullest level (Level_%02d, %d bodies): %.1f us\n", f.index + 1, f.bodies,
                gUs["physics step"]);
  if (gUs.count("match frame"))
    std::printf("match frame, whole app headless: %.1f us   target < %.0f us  %s\n", gUs["match frame"], kBudgetUs,
                gUs["match frame"] < kBudgetUs ? "met" : "MISSED");
#ifndef NDEBUG
  std::printf("(unoptimised build: these figures mean nothing; build with -DCMAKE_BUILD_TYPE=Release)\n");
#endif
  benchmark::Shutdown();
  return 0;
}
