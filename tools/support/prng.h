#pragma once
// A tiny seeded generator (splitmix64) for content generators: the same seed
// gives the same sequence on every machine, unlike std::rand or the standard
// distributions, whose results depend on the library.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tools {

class Prng {
 public:
  explicit Prng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1), from the top 24 bits so floats are exact.
  float unit() { return static_cast<float>(next() >> 40) / 16777216.0f; }
  float uniform(float lo, float hi) { return lo + (hi - lo) * unit(); }
  // In [lo, hi], both included.
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  bool chance(float p) { return unit() < p; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(next() % v.size())];
  }
  // Fisher-Yates with this generator.
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(next() % i)]);
  }

 private:
  std::uint64_t state_;
};

}  // namespace tools
