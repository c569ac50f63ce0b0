#pragma once
// The pictures the tracker looks for. A target is a name (what callbacks
// and detections report), the picture file and a size factor the scene
// applies to the target's content.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

struct ImageTarget {
  std::string name;
  std::filesystem::path picture;
  float size = 1.0f;
};

// A target whose picture was read and decoded.
struct TargetPicture {
  ImageTarget target;
  cv::Mat bgr;                 // the picture as printed, 8-bit BGR
  std::uint64_t contentHash = 0;  // of the file's bytes
};

// <assets>/Cards/Pictures/<name>.png
std::filesystem::path defaultPicturePath(std::string_view targetName);

// Reads one picture. On failure returns false and sets `error` to a line
// naming the file and what to do about it.
bool loadTargetPicture(const ImageTarget& target, TargetPicture& out, std::string& error);

// Reads every picture. A missing or unreadable one is reported in the log
// with its path and skipped; the others load.
std::vector<TargetPicture> loadTargetPictures(const std::vector<ImageTarget>& targets);

}  // namespace ar
