/*
 * Draws the runner's random numbers from one generator with a fixed seed, unless a scripted source
 * is installed, which is then asked first. An empty range answers with its low end before either
 * is consulted, so it uses up no draw.
 */
#include "runner/runner_random.h"

#include <random>

namespace runner {
namespace {

// Built on first use, so a draw made during another file's static initialisation still finds a
// seeded generator.
std::mt19937& generator() {
  static std::mt19937 g(20261225u);
  return g;
}
std::function<int(int, int)>& intSource() {
  static std::function<int(int, int)> f;
  return f;
}
std::function<float(float, float)>& floatSource() {
  static std::function<float(float, float)> f;
  return f;
}

}  // namespace

int randomInt(int low, int high) {
  if (high <= low) return low;
  if (intSource()) return intSource()(low, high);
  // The distribution includes both its ends, hence high - 1: randomInt(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(low, high - 1)(generator());
}

float randomFloat(float low, float high) {
  if (high <= low) return low;
  if (floatSource()) return floatSource()(low, high);
  // Uniform on the closed range: the upper end is one of the drawable values.
  const float u = static_cast<float>(generator()() - std::mt19937::min()) /
                  static_cast<float>(std::mt19937::max() - std::mt19937::min());
  return low + (high - low) * u;
}

void setRandomSource(std::function<int(int, int)> ints, std::function<float(float, float)> floats) {
  intSource() = std::move(ints);
  floatSource() = std::move(floats);
}

void seedRandom(unsigned seed) { generator().seed(seed); }

}  // namespace runner
