// The memory game's frame cost with the largest board (35 pairs, 70 cards
// and their shadows) dealt, in the real app, headless, on one core:
//
//   BM_DealtBoardFrame  one frame (1/60 s) with the board at rest: every
//                       component, the pointer's ray query and the panel's
//                       immediate-mode pass
//   BM_TurningFrame     one frame while cards turn: every 1.5 s of game
//                       time two cards of different pairs are turned up and
//                       then back, so most frames hold a turn routine and the
//                       physics rebuilding the turning cards' boxes
//
// Target: a frame under 0.5 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/app.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "memory/card_properties.h"
#include "memory/game_controller.h"

namespace {

using engine::SceneObject;

using Clock = std::chrono::steady_clock;
double nanosecondsSince(Clock::time_point t0) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

constexpr double kBudgetUs = 500;
constexpr int kPairs = 35;
std::map<std::string, double> gUs;

// The app in the memory scene with the largest board dealt.
class Board {
 public:
  Board() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    tavi::Options options;
    options.headless = true;
    options.dataDir = data_.path();
    app_ = std::make_unique<tavi::App>(options);
    engine::AudioSystem::setSilent(true);
    engine::setLogEcho(false);
    app_->world().loadScene("Memory");
    app_->runFrames(2);
    game().setPairCount(kPairs);
    game().CreateDeck();
    for (int i = 0; i < 100000 && game().IsDealing(); ++i) app_->runFrames(1);
    app_->runFrames(2);
  }
  memo::GameController& game() { return *app_->world().findObjectOfType<memo::GameController>(); }
  bool dealt() { return !game().IsDealing() && app_->world().findAllWithTag("Card").size() == 2 * kPairs; }
  void frame() { app_->runFrames(1); }
  // Presses the pointer on the card where the camera shows it.
  void press(const SceneObject& card) {
    auto& input = app_->world().input();
    input.moveMouse(engine::Camera::main(app_->world())->worldToScreen(card.position()));
    input.pressMouse(0);
  }
  void release() { app_->world().input().releaseMouse(0); }
  // Two cards of different pairs, the k-th such choice.
  std::pair<SceneObject*, SceneObject*> mismatch(int k) {
    auto cards = app_->world().findAllWithTag("Card");
    SceneObject* a = cards[static_cast<size_t>(k) % cards.size()];
    for (SceneObject* c : cards)
      if (c->getComponent<memo::CardProperties>()->Pair() != a->getComponent<memo::CardProperties>()->Pair()) return {a, c};
    return {a, a};
  }

 private:
  engine::test::TempDir data_{"tavi-memory-bench"};
  std::unique_ptr<tavi::App> app_;
};

void BM_DealtBoardFrame(benchmark::State& state) {
  Board board;
  if (!board.dealt()) {
    state.SkipWithError("the board of 35 pairs was never dealt");
    return;
  }
  double ns = 0;
  int frames = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    board.frame();
    ns += nanosecondsSince(t0);
    ++frames;
  }
  gUs["dealt board frame"] = ns / 1e3 / frames;
  state.counters["us_per_frame"] = ns / 1e3 / frames;
}
BENCHMARK(BM_DealtBoardFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TurningFrame(benchmark::State& state) {
  Board board;
  if (!board.dealt()) {
    state.SkipWithError("the board of 35 pairs was never dealt");
    return;
  }
  // 90 frames: press the first card, 24 frames later the second; the pair
  // turns back after the check pause and all is still again by frame 90.
  constexpr int kCycle = 90;
  double ns = 0;
  int frames = 0, turns = 0;
  std::pair<SceneObject*, SceneObject*> cards = board.mismatch(0);
  for (auto _ : state) {
    const int at = frames % kCycle;
    if (at == 0) {
      cards = board.mismatch(turns++);
      board.press(*cards.first);
    } else if (at == 24) {
      board.press(*cards.second);
    } else if (at == 1 || at == 25) {
      board.release();
    }
    auto t0 = Clock::now();
    board.frame();
    ns += nanosecondsSince(t0);
    ++frames;
  }
  gUs["turning frame"] = ns / 1e3 / frames;
  state.counters["us_per_frame"] = ns / 1e3 / frames;
  state.counters["moves"] = board.game().TotalMoves();
}
BENCHMARK(BM_TurningFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const char* what : {"dealt board frame", "turning frame"})
    if (gUs.count(what))
      std::printf("%s, 35 pairs, whole app headless: %.1f us   target < %.0f us  %s\n", what, gUs[what], kBudgetUs,
                  gUs[what] < kBudgetUs ? "met" : "MISSED");
#ifndef NDEBUG
  std::printf("(unoptimised build: these figures mean nothing; build with -DCMAKE_BUILD_TYPE=Release)\n");
#endif
  benchmark::Shutdown();
  return 0;
}
