#pragma once
// Recognition of cards in a single picture, without a scene, a session or
// any history (the `tavi scan IMAGE...` command): whatever cards are in it,
// each with its corners, or nothing when unsure.

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "ar/detection.h"
#include "ar/image_target.h"
#include "ar/target_database.h"

namespace ar {

// Every <assets>/Cards/Pictures/*.png, in name order, named after the file
// (card_00 … card_34).
std::vector<ImageTarget> cardTargets();

// The database of cardTargets(), built or read from the cache on first use
// and kept for the process. Empty (with a log line) when no picture loads.
std::shared_ptr<const TargetDatabase> cardDatabase();

// Cards in a BGR picture of any size (reduced to 640 pixels wide or 480
// high first; corners are given in the picture's own pixels).
std::vector<Detection> recognise(const cv::Mat& bgr);
std::vector<Detection> recognise(const cv::Mat& bgr, std::shared_ptr<const TargetDatabase> database);

}  // namespace ar
