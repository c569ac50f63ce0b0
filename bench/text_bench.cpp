// Rich-text parsing of hostile and ordinary texts of growing size: the time
// per byte should stay flat as the text grows (the parser is linear).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/rich_text.h"

namespace {

// Every '<' waits for a '>' that only comes at the very end.
std::string openedTags(size_t bytes) { return std::string(bytes - 1, '<') + '>'; }

// What the app's texts look like, repeated.
std::string ordinaryMarkup(size_t bytes) {
  const std::string piece = "Carte <color=#FFC800><b>n° 12</b></color> trouvée !<br>";
  std::string out;
  while (out.size() + piece.size() <= bytes) out += piece;
  return out;
}

template <std::string (*Make)(size_t)>
void BM_ParseRichText(benchmark::State& state) {
  const std::string text = Make(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::parseRichText(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_ParseRichText<openedTags>)->Name("RichText/openedTags")->Arg(1 << 14)->Arg(1 << 17)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRichText<ordinaryMarkup>)->Name("RichText/ordinaryMarkup")->Arg(1 << 14)->Arg(1 << 17)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
