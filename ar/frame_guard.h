#pragma once
// Which frames the recogniser can look at. A frame with a side of a few
// pixels, a sliver, or a picture of tens of megapixels is not a camera
// view: such a frame is skipped (the caller says so once) rather than
// handed to OpenCV, whose assertions would otherwise end the tracker.

#include <string>

#include <opencv2/core.hpp>

namespace ar {

enum class FrameProblem { None, TooSmall, TooNarrow, TooLarge };

// Smallest side, longest side over shortest, and pixel count accepted.
constexpr int kMinFrameSide = 32;
constexpr int kMaxFrameAspect = 10;
constexpr double kMaxFramePixels = 64e6;

FrameProblem frameProblem(cv::Size size);
// "is 1×500 pixels, too small for the recogniser (at least 32 on each side)"
std::string describe(FrameProblem problem, cv::Size size);

}  // namespace ar
