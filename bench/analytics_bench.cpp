// What an analytics event costs now that each one is written before
// logEvent returns (one transaction in the outbox's write-ahead log, with no
// wait for the disk, which is what lets a killed process keep it).
//
//   BM_LogEvent/10000   10,000 events logged one after another into a fresh
//                       outbox; the mean per event (counter mean_us) and the
//                       slowest single event (slowest_us), which includes the
//                       write-ahead log's periodic fold into the main file.
//
// The full count runs exactly once, so a quick smoke run measures the same
// thing as a full one; times are wall-clock times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "analytics/client.h"
#include "engine/base/test_files.h"

namespace {

void BM_LogEvent(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::test::TempDir folder("tavi-analytics-bench");
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Button_Album_" + std::to_string(i % 35));
  double slowest = 0, total = 0;
  size_t kept = 0;
  for (auto _ : state) {
    analytics::Client client(folder.path());
    for (const std::string& name : names) {
      const auto start = std::chrono::steady_clock::now();
      client.logEvent(name);
      const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      slowest = std::max(slowest, took.count());
      total += took.count();
    }
    state.PauseTiming();
    client.close();
    kept = analytics::readOutbox(folder.path()).size();
    state.ResumeTiming();
  }
  if (kept != static_cast<size_t>(count)) {
    state.SkipWithError("the outbox does not hold every event logged");
    return;
  }
  state.counters["mean_us"] = total / (static_cast<double>(count) * static_cast<double>(state.iterations()));
  state.counters["slowest_us"] = slowest;
}

BENCHMARK(BM_LogEvent)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
