/*
 * Draws numbers from a replaceable function when one is set and from the shared generator
 * otherwise; indices and ranges follow the same choice.
 */
#include "football/football_random.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "shell/extension_methods.h"

namespace football {

namespace {
std::function<float()>& source() {
  static std::function<float()> s;
  return s;
}
}  // namespace

float random01() {
  if (auto& s = source()) return std::clamp(s(), 0.0f, 1.0f);
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(Brindle::detail::randomGenerator());
}

// With a source set the draw is scaled and floored: for count 4, 0.75 gives index 3, and 1 gives
// 4, which the clamp brings back to 3.
int randomIndex(int count) {
  if (count < 1) return 0;
  if (!source()) return std::uniform_int_distribution<int>(0, count - 1)(Brindle::detail::randomGenerator());
  // A draw of exactly 1 still falls on the last index.
  int i = static_cast<int>(std::floor(random01() * static_cast<float>(count)));
  return std::clamp(i, 0, count - 1);
}

int randomRange(int low, int high) {
  if (high < low) std::swap(low, high);
  // For 2 to 5 this asks for one of 4 indices, so index 3 gives 5.
  return low + randomIndex(high - low + 1);
}

void setRandomSource(std::function<float()> s) { source() = std::move(s); }

}  // namespace football
