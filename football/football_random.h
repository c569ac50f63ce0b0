#pragma once
// The football game's random draws (level orientation, goal sounds, crowd
// chants, camera shake chance) come from one source, so a test can fix them.

#include <functional>

namespace football {

// A uniform number in [0, 1].
float random01();
// A uniform index in [0, count - 1]; 0 when count < 1.
int randomIndex(int count);
// A uniform whole number from `low` to `high`, both included.
int randomRange(int low, int high);

// Replaces the source of random01 (and of the indices, which are drawn from
// it); an empty function brings back the default generator.
void setRandomSource(std::function<float()> source);

}  // namespace football
