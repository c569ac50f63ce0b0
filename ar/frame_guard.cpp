/*
 * Judges a frame by its width and height alone and words the verdict as the rest of a sentence, to
 * follow whatever name the caller gives the frame.
 */
#include "ar/frame_guard.h"

#include <algorithm>

#include <fmt/format.h>

namespace ar {

FrameProblem frameProblem(cv::Size size) {
  const int shortSide = std::min(size.width, size.height), longSide = std::max(size.width, size.height);
  // Tested first, so zero and negative sides end here, and 1×500 is reported as too small though
  // it is also a sliver.
  if (shortSide < kMinFrameSide) return FrameProblem::TooSmall;
  // Multiplied as double because an int product could overflow: 50000×50000 is 2.5e9.
  if (double(size.width) * size.height > kMaxFramePixels) return FrameProblem::TooLarge;
  // Reduced to the recogniser's working size, a sliver would be a few pixels thin.
  if (longSide > shortSide * kMaxFrameAspect) return FrameProblem::TooNarrow;
  return FrameProblem::None;
}

std::string describe(FrameProblem problem, cv::Size size) {
  switch (problem) {
    case FrameProblem::None: return "";
    case FrameProblem::TooSmall:
      return fmt::format("is {}×{} pixels, too small for the recogniser (at least {} on each side)", size.width, size.height,
                         kMinFrameSide);
    case FrameProblem::TooNarrow:
      return fmt::format("is {}×{} pixels, too narrow for the recogniser (at most {} times as long as wide)", size.width,
                         size.height, kMaxFrameAspect);
    case FrameProblem::TooLarge:
      return fmt::format("is {}×{} pixels, too large for the recogniser (at most {} megapixels)", size.width, size.height,
                         int(kMaxFramePixels / 1e6));
  }
  return "";
}

}  // namespace ar
