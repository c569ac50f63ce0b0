// Frame loop, template copy and scene change costs of the engine core.
//
//   BM_Frame10kActive      one frame of 10,000 moving objects plus 1,000 timed routines
//   BM_Frame10kHalfActive  the same scene with 5,000 of the moving objects inactive
//   BM_Frame5kActive       5,000 moving objects and the same routines, as the
//                          baseline that tells what the 5,000 inactive ones cost
//   BM_InstantiateTemplate 1,000 copies of a 20-object template, attached, then destroyed
//   BM_SceneChange/N       leaving a scene of N root objects for an empty one (two
//                          sizes, so the growth with N shows)
//
// Every case runs on the world's virtual clock (60 frames a second), on the
// calling thread only: the frame loop is single-threaded by design, so the
// figures are one core's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMovers = 10'000;
constexpr int kTickers = 1'000;
constexpr double kFrameDelta = 1.0 / 60.0;
constexpr double kFrameBudgetMs = 2.0;

// ------------------------------------------------------------------ components

// Trivial per-frame work: keeps a clock and nudges its object along x.
struct Mover : engine::Component {
  float elapsed = 0;
  float speed = 0.5f;

  void onFrame() override {
    const float dt = engine::Time::deltaTime();
    elapsed += dt;
    engine::SceneObject& o = object();
    engine::Vec3 p = o.localPosition();
    p.x += speed * dt;
    o.setLocalPosition(p);
  }

  static void describe(engine::Describe<Mover>& d) {
    d.field("elapsed", &Mover::elapsed);
    d.field("speed", &Mover::speed);
  }
};

// A timed routine that counts its wake-ups, ten a second.
struct Ticker : engine::Component {
  int ticks = 0;

  void onStart() override { startRoutine(tick()); }

  engine::Routine tick() {
    for (;;) {
      co_await engine::waitSeconds(0.1);
      ++ticks;
    }
  }

  static void describe(engine::Describe<Ticker>& d) { d.field("ticks", &Ticker::ticks); }
};

// Template parts: a few plain fields, a list and a reference to another
// object of the same template, so a copy has references to remap.
struct Linker : engine::Component {
  float weight = 1;
  int slot = 0;
  std::string label;
  engine::Ref<engine::SceneObject> target;
  std::vector<float> samples;

  static void describe(engine::Describe<Linker>& d) {
    d.field("weight", &Linker::weight);
    d.field("slot", &Linker::slot);
    d.field("label", &Linker::label);
    d.field("target", &Linker::target);
    d.field("samples", &Linker::samples);
  }
};

struct Spinner : engine::Component {
  float speed = 90;
  engine::Vec3 axis{0, 0, 1};
  engine::Ref<engine::SceneObject> pivot;
  std::vector<float> curve;

  static void describe(engine::Describe<Spinner>& d) {
    d.field("speed", &Spinner::speed);
    d.field("axis", &Spinner::axis);
    d.field("pivot", &Spinner::pivot);
    d.field("curve", &Spinner::curve);
  }
};

// Registration must precede addComponent<T>(): a component whose type is
// unknown to the registry is left out of copies.
void registerTypes() {
  auto& registry = engine::TypeRegistry::global();
  registry.addComponent<Mover>("Mover");
  registry.addComponent<Ticker>("Ticker");
  registry.addComponent<Linker>("Linker");
  registry.addComponent<Spinner>("Spinner");
}

// ------------------------------------------------------------------ the frame scene

struct FrameScene {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::vector<engine::SceneObject*> movers;
  std::vector<Mover*> moverParts;
  std::vector<Ticker*> tickers;
};

std::unique_ptr<FrameScene> buildFrameScene(int moverCount, int inactiveEvery) {
  registerTypes();
  auto s = std::make_unique<FrameScene>();
  s->movers.reserve(static_cast<size_t>(moverCount));
  s->moverParts.reserve(static_cast<size_t>(moverCount));
  for (int i = 0; i < moverCount; ++i) {
    engine::SceneObject& o = engine::SceneObject::create("Mover " + std::to_string(i));
    o.setLocalPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
    Mover* m = o.addComponent<Mover>();
    m->speed = 0.25f + static_cast<float>(i % 7) * 0.125f;
    s->movers.push_back(&o);
    s->moverParts.push_back(m);
  }
  for (int i = 0; i < kTickers; ++i) {
    engine::SceneObject& o = engine::SceneObject::create("Ticker " + std::to_string(i));
    s->tickers.push_back(o.addComponent<Ticker>());
  }
  // Interleaved, so the frame loop still walks past every inactive one.
  if (inactiveEvery > 0)
    for (int i = 0; i < moverCount; i += inactiveEvery) s->movers[static_cast<size_t>(i)]->setActive(false);
  // Start steps and the routines' first waits happen here, not in the timed frames.
  s->world->frame(kFrameDelta);
  s->world->frame(kFrameDelta);
  return s;
}

struct FrameResult {
  bool ran = false;
  double msPerFrame = 0;
  std::int64_t frames = 0;
};
FrameResult gActiveResult;
FrameResult gHalfActiveResult;
FrameResult gFiveThousandResult;

void runFrames(benchmark::State& state, int moverCount, int inactiveEvery, FrameResult& result) {
  auto scene = buildFrameScene(moverCount, inactiveEvery);
  engine::World& world = *scene->world;
  if (world.liveRoutineCount() != static_cast<size_t>(kTickers)) {
    state.SkipWithError("the timed routines did not all start");
    return;
  }
  const double timeBefore = world.time();
  std::vector<float> elapsedBefore;
  elapsedBefore.reserve(scene->moverParts.size());
  for (Mover* m : scene->moverParts) elapsedBefore.push_back(m->elapsed);

  double totalNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    world.frame(kFrameDelta);
    totalNs += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
  }

  // The work really happened: active movers moved, inactive ones did not,
  // routines woke up about ten times per simulated second.
  for (size_t i = 0; i < scene->moverParts.size(); ++i) {
    const bool active = scene->movers[i]->activeInHierarchy();
    const bool moved = scene->moverParts[i]->elapsed != elapsedBefore[i];
    if (active != moved) {
      state.SkipWithError(active ? "an active mover did not run" : "an inactive mover ran");
      return;
    }
  }
  const double simulated = world.time() - timeBefore;
  if (simulated >= 0.25)
    for (Ticker* t : scene->tickers)
      if (t->ticks == 0) {
        state.SkipWithError("a timed routine never woke up");
        return;
      }

  const double iterations = static_cast<double>(state.iterations());
  const double nsPerFrame = totalNs / iterations;
  const int activeMovers =
      inactiveEvery > 0 ? moverCount - (moverCount + inactiveEvery - 1) / inactiveEvery : moverCount;
  state.counters["ms_per_frame"] = nsPerFrame / 1e6;
  // Frame time over the number of moving objects in the scene, active or not.
  state.counters["ns_per_component_step"] = nsPerFrame / moverCount;
  state.counters["ns_per_active_step"] = nsPerFrame / activeMovers;
  state.counters["meets_2ms"] = nsPerFrame / 1e6 <= kFrameBudgetMs ? 1 : 0;
  result = {true, nsPerFrame / 1e6, state.iterations()};
}

void BM_Frame10kActive(benchmark::State& state) { runFrames(state, kMovers, 0, gActiveResult); }
void BM_Frame10kHalfActive(benchmark::State& state) { runFrames(state, kMovers, 2, gHalfActiveResult); }
void BM_Frame5kActive(benchmark::State& state) { runFrames(state, kMovers / 2, 0, gFiveThousandResult); }

BENCHMARK(BM_Frame10kActive)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Frame10kHalfActive)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Frame5kActive)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ------------------------------------------------------------------ template copies

constexpr int kTemplateObjects = 20;
constexpr int kCopies = 1'000;

// A root with 19 descendants, three children per node (depth three). Every
// object has a Linker pointing at another object of the template; every
// other object also has a Spinner pivoting on its parent.
std::shared_ptr<engine::SceneObject> buildTemplate() {
  auto root = engine::SceneObject::createDetached("Carte");
  std::vector<engine::SceneObject*> parts{root.get()};
  for (int i = 1; i < kTemplateObjects; ++i) {
    auto part = engine::SceneObject::createDetached("Piece " + std::to_string(i));
    part->setLocalPosition({static_cast<float>(i), 0.5f * static_cast<float>(i % 3), 0});
    part->setParent(parts[static_cast<size_t>((i - 1) / 3)], false);
    parts.push_back(part.get());
  }
  for (int i = 0; i < kTemplateObjects; ++i) {
    engine::SceneObject& o = *parts[static_cast<size_t>(i)];
    auto* link = o.addComponent<Linker>();
    link->weight = 0.5f * static_cast<float>(i);
    link->slot = i;
    link->label = "lien " + std::to_string(i);
    link->target = engine::Ref<engine::SceneObject>(parts[static_cast<size_t>((i * 7 + 3) % kTemplateObjects)]);
    link->samples = {0.f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.f, static_cast<float>(i)};
    if (i % 2 == 0) {
      auto* spin = o.addComponent<Spinner>();
      spin->speed = 30.f * static_cast<float>(i);
      spin->pivot = engine::Ref<engine::SceneObject>(o.parent() ? o.parent() : &o);
      spin->curve = {0.f, 1.f, 0.5f, 0.f};
    }
  }
  return root;
}

// The copy's references point into the copy, not back at the template.
bool copyIsRemapped(engine::SceneObject& copy, const engine::SceneObject& original) {
  auto* link = copy.getComponent<Linker>();
  auto* spin = copy.getComponent<Spinner>();
  if (!link || !spin || !link->target || !spin->pivot) return false;
  if (&link->target->root() != &copy || &spin->pivot->root() != &copy) return false;
  const auto* originalLink = original.getComponent<Linker>();
  return link->samples == originalLink->samples && copy.childCount() == original.childCount();
}

struct CopyResult {
  bool ran = false;
  double usPerCopy = 0, instantiateUs = 0, destroyUs = 0;
};
CopyResult gCopyResult;

void BM_InstantiateTemplate(benchmark::State& state) {
  registerTypes();
  engine::World world;
  auto templateRoot = buildTemplate();
  std::vector<engine::SceneObject*> copies;
  copies.reserve(kCopies);
  double instantiateNs = 0, destroyNs = 0;
  bool checked = false;

  for (auto _ : state) {
    // Copies are made, live through one frame (their start steps run), and
    // are destroyed the ordinary, deferred way at the end of the next frame.
    const auto t0 = Clock::now();
    for (int i = 0; i < kCopies; ++i) copies.push_back(&world.instantiate(*templateRoot));
    world.frame(kFrameDelta);
    const auto t1 = Clock::now();
    if (!checked) {
      state.PauseTiming();
      if (!copyIsRemapped(*copies.front(), *templateRoot)) {
        state.SkipWithError("a copy's references were not remapped into the copy");
        break;
      }
      checked = true;
      state.ResumeTiming();
    }
    const auto t2 = Clock::now();
    for (engine::SceneObject* c : copies) world.destroy(*c);
    world.frame(kFrameDelta);
    const auto t3 = Clock::now();
    copies.clear();
    instantiateNs += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    destroyNs += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(t3 - t2).count());
  }
  if (!checked) return;
  if (!world.activeScene().roots().empty()) {
    state.SkipWithError("destroyed copies are still in the scene");
    return;
  }
  const double made = static_cast<double>(state.iterations()) * kCopies;
  const double instantiateUs = instantiateNs / made / 1e3;
  const double destroyUs = destroyNs / made / 1e3;
  state.counters["us_per_copy"] = instantiateUs + destroyUs;
  state.counters["instantiate_us"] = instantiateUs;
  state.counters["destroy_us"] = destroyUs;
  state.counters["copies"] = benchmark::Counter(made, benchmark::Counter::kIsRate);
  gCopyResult = {true, instantiateUs + destroyUs, instantiateUs, destroyUs};
}

// One iteration is a batch of 1,000 copies.
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------------ scene change

// One empty scene: loading it only tears the current one down.
class EmptySceneSource : public engine::SceneSource {
 public:
  std::vector<std::string> names() const override { return {"Vide"}; }
  std::vector<std::shared_ptr<engine::SceneObject>> build(int, const std::shared_ptr<const void>&) override {
    return {};
  }
};

struct SceneChangeResult {
  int objects = 0;
  double msPerChange = 0;
};
std::vector<SceneChangeResult> gSceneChangeResults;

void BM_SceneChange(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  registerTypes();
  engine::World world;
  world.setSceneSource(std::make_shared<EmptySceneSource>());
  double totalNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < objects; ++i) engine::SceneObject::create("Mover " + std::to_string(i)).addComponent<Mover>();
    world.frame(kFrameDelta);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    world.loadScene(0);
    world.frame(kFrameDelta);
    totalNs += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    if (!world.activeScene().roots().empty()) {
      state.SkipWithError("the old scene's objects survived the scene change");
      break;
    }
  }
  const double msPerChange = totalNs / static_cast<double>(state.iterations()) / 1e6;
  state.counters["ms_per_change"] = msPerChange;
  state.counters["us_per_object"] = msPerChange * 1e3 / objects;
  if (!gSceneChangeResults.empty() && gSceneChangeResults.back().objects == objects) gSceneChangeResults.pop_back();
  gSceneChangeResults.push_back({objects, msPerChange});
}

// Each iteration builds its objects untimed first.
BENCHMARK(BM_SceneChange)->Arg(2'500)->Arg(kMovers)->Unit(benchmark::kMillisecond)->UseRealTime();

void printVerdicts() {
  std::printf("\n");
#ifndef NDEBUG
  std::printf("(unoptimised build: the figures below say nothing about the targets)\n");
#endif
  if (gActiveResult.ran)
    std::printf("frame, 10,000 active objects + 1,000 routines: %.3f ms per frame (target <= %.1f ms): %s\n",
                gActiveResult.msPerFrame, kFrameBudgetMs, gActiveResult.msPerFrame <= kFrameBudgetMs ? "met" : "MISSED");
  if (gHalfActiveResult.ran) {
    std::printf("frame, 5,000 of them inactive: %.3f ms per frame", gHalfActiveResult.msPerFrame);
    if (gActiveResult.ran && gActiveResult.msPerFrame > 0)
      std::printf(" (%.0f%% of the all-active frame)", 100.0 * gHalfActiveResult.msPerFrame / gActiveResult.msPerFrame);
    std::printf("\n");
  }
  if (gHalfActiveResult.ran && gFiveThousandResult.ran)
    std::printf("each inactive object adds %.1f ns to a frame (the frame above minus one with only the 5,000 "
                "active ones, %.3f ms)\n",
                (gHalfActiveResult.msPerFrame - gFiveThousandResult.msPerFrame) * 1e6 / (kMovers / 2),
                gFiveThousandResult.msPerFrame);
  if (gCopyResult.ran)
    std::printf("template copy (20 objects): %.1f us per copy (%.1f us to instantiate and start, %.1f us to destroy)\n",
                gCopyResult.usPerCopy, gCopyResult.instantiateUs, gCopyResult.destroyUs);
  for (const auto& r : gSceneChangeResults)
    std::printf("scene change away from %d root objects: %.2f ms (%.2f us per object)\n", r.objects, r.msPerChange,
                r.msPerChange * 1e3 / r.objects);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  printVerdicts();
  benchmark::Shutdown();
  return 0;
}
