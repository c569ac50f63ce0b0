#pragma once
// Card pictures made poor on purpose, for the tests and benchmarks of the
// card rating: a series card whose own parts (where the series' cards
// differ) are spoilt one way, the shared frame left as it is.

#include <opencv2/core.hpp>

namespace ar {

enum class Spoil {
  Flat,      // the own parts one flat colour
  Blurred,   // heavily defocused
  Repeated,  // a small motif tiled over them, as wallpaper
  NearCopy,  // the card itself with a small spot changed (rated beside the card)
};
inline constexpr Spoil kSpoils[] = {Spoil::Flat, Spoil::Blurred, Spoil::Repeated, Spoil::NearCopy};
const char* spoilName(Spoil how);

// `card`: a series picture (BGR); `ownMask`: where the series' cards
// differ (255), at any size. Same inputs, same pixels.
cv::Mat spoilCard(const cv::Mat& card, const cv::Mat& ownMask, Spoil how);

}  // namespace ar
