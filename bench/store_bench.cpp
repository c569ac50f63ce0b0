// Progress store throughput.
//
//   BM_StoreSetInt/10000        durable integer writes (each its own transaction)
//   BM_StoreGetInt/10000        integer reads from a store holding the same keys
//   BM_StoreCardStrings/10000   a string written under a card name, then read back
//
// Each case opens a store in a fresh temporary folder and removes the folder
// afterwards. Every case does its full count of operations exactly once, so a
// quick smoke run measures the same thing as a full run; the writes wait on
// the disk, which is why the times are wall-clock times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/store/progress_store.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system temp directory, removed when done.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavi-store-bench-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec) std::fprintf(stderr, "could not remove %s: %s\n", path_.c_str(), ec.message().c_str());
  }
  bool ok() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Keys shaped like the app's: one counter per card and slot.
std::vector<std::string> intKeys(int count) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) keys.push_back("carte/" + std::to_string(i % 35) + "/essai/" + std::to_string(i));
  return keys;
}

// Made-up player names, as the cards print them (accents included, so keys
// are multi-byte UTF-8).
const char* const kCardNames[] = {
    "Aurel Dumas",     "Basile Morin",     "Céleste Arnaud",  "Damien Fauré",    "Élie Garnier",
    "Fabien Lacombe",  "Gaspard Roux",     "Hugo Delaunay",   "Ilan Perrot",     "Jules Marchal",
    "Kévin Boulanger", "Lucas Texier",     "Maël Chauvin",    "Noé Vasseur",     "Octave Brunet",
    "Pierre Lemaître", "Quentin Sauvage",  "Raphaël Hébert",  "Simon Carré",     "Théo Moulin",
    "Ugo Ferrand",     "Valentin Besson",  "William Guérin",  "Xavier Pasquier", "Yanis Leclerc",
    "Zacharie Royer",  "Adrien Millet",    "Bastien Collet",  "Cyril Jourdan",   "Dorian Lebrun",
    "Émile Charpentier", "Florian Benoît", "Gabin Rivière",   "Hector Lamy",     "Irénée Poulain",
};
constexpr int kCardCount = static_cast<int>(std::size(kCardNames));

std::unique_ptr<engine::ProgressStore> openStore(benchmark::State& state, const TempFolder& folder) {
  if (!folder.ok()) {
    state.SkipWithError("could not create a temporary folder");
    return nullptr;
  }
  try {
    return engine::ProgressStore::open(folder.path());
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

void BM_StoreSetInt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempFolder folder;
  auto store = openStore(state, folder);
  if (!store) return;
  const auto keys = intKeys(count);
  for (auto _ : state)
    for (int i = 0; i < count; ++i) store->setInt(keys[static_cast<size_t>(i)], i);
  // Durable means readable by a fresh connection to the same file.
  store.reset();
  auto reopened = openStore(state, folder);
  if (!reopened) return;
  for (int i = 0; i < count; i += 997)
    if (reopened->getInt(keys[static_cast<size_t>(i)], -1) != i) {
      state.SkipWithError("a written value was not found after reopening the store");
      return;
    }
  state.counters["writes_per_second"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StoreGetInt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempFolder folder;
  auto store = openStore(state, folder);
  if (!store) return;
  const auto keys = intKeys(count);
  // Filling takes as long as the write case; it is not timed.
  for (int i = 0; i < count; ++i) store->setInt(keys[static_cast<size_t>(i)], i);
  long long sum = 0;
  for (auto _ : state)
    for (int i = 0; i < count; ++i) sum += store->getInt(keys[static_cast<size_t>(i)], -1);
  const long long expected = static_cast<long long>(count) * (count - 1) / 2 * state.iterations();
  if (sum != expected) {
    state.SkipWithError("reads did not give back the values written");
    return;
  }
  state.counters["reads_per_second"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StoreCardStrings(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TempFolder folder;
  auto store = openStore(state, folder);
  if (!store) return;
  // The value changes each round, so every read must see the latest write.
  std::vector<std::string> values;
  values.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    values.push_back("{\"vue\":" + std::to_string(i) + ",\"note\":\"" + kCardNames[i % kCardCount] + "\"}");
  int mismatches = 0;
  for (auto _ : state)
    for (int i = 0; i < count; ++i) {
      const char* card = kCardNames[i % kCardCount];
      store->setString(card, values[static_cast<size_t>(i)]);
      if (store->getString(card) != values[static_cast<size_t>(i)]) ++mismatches;
    }
  if (mismatches != 0) {
    state.SkipWithError("a card's string read back differently from what was written");
    return;
  }
  const double pairs = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["pairs_per_second"] = benchmark::Counter(pairs, benchmark::Counter::kIsRate);
  state.counters["ops_per_second"] = benchmark::Counter(2 * pairs, benchmark::Counter::kIsRate);
}

// One iteration of the full count, whatever the minimum time asked for.
BENCHMARK(BM_StoreSetInt)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreGetInt)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreCardStrings)->Arg(10'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
