#pragma once
// Stand-in card pictures for tests and benchmarks: one frame design shared
// by the whole series (border, logo, name banner, footer) with a distinct
// drawn portrait, name, number and flag per card, so that only those parts
// tell two cards apart — as on the printed series.

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

// 768×1063 BGR, the printed card's size at 300 dpi. The same index always
// gives the same picture.
cv::Mat makeStandInCard(int index);
std::string standInName(int index);

// Writes card_00.png … into `folder` (created if needed); returns the paths.
// Throws std::runtime_error naming the file when one cannot be written.
std::vector<std::filesystem::path> writeStandInCards(const std::filesystem::path& folder, int count);

}  // namespace ar
