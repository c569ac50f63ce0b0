#pragma once
// The runner's random draws (waves, lanes, pickups, gusts, scenery, fruit
// pictures) come from one generator, so a test can fix or script them.

#include <functional>

namespace runner {

// A whole number in [low, high): `high` excluded; `low` when the range is empty.
int randomInt(int low, int high);
// A number uniform in [low, high], either end included.
float randomFloat(float low, float high);

// Replaces the generator: `source(low, high)` answers randomInt. An empty
// function brings back the default generator. Floats stay on the default one
// unless `floats` is given too.
void setRandomSource(std::function<int(int, int)> ints, std::function<float(float, float)> floats = {});
// Seeds the default generator (runs repeat the same draws).
void seedRandom(unsigned seed);

}  // namespace runner
