// The jigsaw game's costs, on one core:
//
//   BM_BuildLargestBoard  a copy of the largest board (8 x 6) made and
//                         prepared: each piece's outline drawn as a mask,
//                         its picture and rim textures, its object and record
//   BM_DragFrame          one frame (1/60 s) of the real app, headless, in
//                         the puzzle scene on the largest board while a group
//                         of six joined pieces is dragged by the pointer
//
// Targets: the board built in 100 ms or less, the drag frame in 1 ms or less.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/render/camera.h"
#include "jigsaw/game_controller.h"
#include "jigsaw/puzzle_controller.h"
#include "puzzle/puzzle_level.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBuildBudgetMs = 100, kFrameBudgetUs = 1000;
std::map<std::string, double> gFigures;

double nanosecondsSince(Clock::time_point t0) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

class PuzzleApp {
 public:
  PuzzleApp() {
    tavi::Options options;
    options.headless = true;
    options.dataDir = data_.path();
    app_ = std::make_unique<tavi::App>(options);
    engine::setLogEcho(false);
  }
  engine::World& world() { return app_->world(); }
  tavi::App& app() { return *app_; }

 private:
  engine::test::TempDir data_{"tavi-puzzle-bench"};
  std::unique_ptr<tavi::App> app_;
};

void BM_BuildLargestBoard(benchmark::State& state) {
  PuzzleApp app;
  app.world().loadScene("Soon");  // any quiet scene to build in
  app.app().runFrames(1);
  auto board = engine::Resources::loadTemplate("Puzzle/Boards/Board_20");
  if (!board) {
    state.SkipWithError("no template Puzzle/Boards/Board_20; set TAVI_ASSETS");
    return;
  }
  double ns = 0;
  int builds = 0, pieces = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::SceneObject& copy = app.world().instantiate(*board);
    ns += nanosecondsSince(t0);
    ++builds;
    pieces = copy.getComponent<PuzzleController>()->pieceCount();
    state.PauseTiming();
    app.world().destroyImmediate(copy);
    state.ResumeTiming();
  }
  gFigures["build ms"] = ns / 1e6 / builds;
  state.counters["ms_per_board"] = ns / 1e6 / builds;
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_BuildLargestBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragFrame(benchmark::State& state) {
  PuzzleApp app;
  engine::World& world = app.world();
  PuzzleLoader::CurrentPuzzle = std::dynamic_pointer_cast<const PuzzleLevel>(engine::Resources::load("Puzzle/Levels/Level_20"));
  PuzzleLoader::CurrentLevel = 19;
  world.loadScene("Puzzle");
  app.app().runFrames(3);
  auto* board = world.findObjectOfType<PuzzleController>();
  if (!board || board->pieceCount() != 48) {
    state.SkipWithError("the puzzle scene did not show the largest board");
    return;
  }
  // Six pieces of the top rows joined side by side, away from home.
  const engine::Vec2 spot{-5, 1};
  for (int i : {0, 1, 2, 8, 9, 10}) {
    const engine::Vec3 step = board->piece(i).startPosition - board->piece(0).startPosition;
    const engine::Vec3 now = board->piece(i).transform->localPosition();
    board->MoveGroup(board->groupOf(i), spot + engine::Vec2(step) - engine::Vec2(now));
    board->Drop(i);
  }
  const int group = board->groupOf(0);
  const size_t members = board->groupMembers(group).size();
  auto* camera = engine::Camera::main(world);
  engine::Input& input = world.input();
  const engine::Vec3 grab = board->object().position() + board->piece(0).transform->localPosition();
  input.moveMouse(camera->worldToScreen(grab));
  input.pressMouse(0);
  app.app().runFrames(1);
  auto* game = world.findObjectOfType<jigsaw::GameController>();
  if (!game || !game->heldPiece()) {
    state.SkipWithError("the group was not taken by the pointer");
    return;
  }
  double ns = 0;
  int frames = 0;
  for (auto _ : state) {
    // Round and round a small circle: every frame moves the group.
    const float angle = static_cast<float>(frames) * 0.1f;
    input.moveMouse(camera->worldToScreen(grab + engine::Vec3{std::cos(angle), std::sin(angle), 0} * 1.5f));
    auto t0 = Clock::now();
    app.app().runFrames(1);
    ns += nanosecondsSince(t0);
    ++frames;
  }
  input.releaseMouse(0);
  gFigures["drag frame us"] = ns / 1e3 / frames;
  state.counters["us_per_frame"] = ns / 1e3 / frames;
  state.counters["group"] = static_cast<double>(members);
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (gFigures.count("build ms"))
    std::printf("largest board (8 x 6) built: %.1f ms   target <= %.0f ms  %s\n", gFigures["build ms"], kBuildBudgetMs,
                gFigures["build ms"] <= kBuildBudgetMs ? "met" : "MISSED");
  if (gFigures.count("drag frame us"))
    std::printf("frame dragging a group on it, whole app headless: %.1f us   target <= %.0f us  %s\n", gFigures["drag frame us"],
                kFrameBudgetUs, gFigures["drag frame us"] <= kFrameBudgetUs ? "met" : "MISSED");
#ifndef NDEBUG
  std::printf("(unoptimised build: these figures mean nothing; build with -DCMAKE_BUILD_TYPE=Release)\n");
#endif
  benchmark::Shutdown();
  return 0;
}
