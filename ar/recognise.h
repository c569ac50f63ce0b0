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
// (card_00, card_01, …).
std::vector<ImageTarget> cardTargets();

// The database of cardTargets(), built or read from the cache on first use
// and kept for the process. Empty (with a log line) when no picture loads.
std::shared_ptr<const TargetDatabase> cardDatabase();

// Cards in a BGR picture of any size, each reported once (corners in the
// picture's own pixels). The whole picture is searched reduced to a camera
// frame (640×480); a larger one is searched again in overlapping regions
// at the resolution it offers, so a photo of a whole sheet finds every
// card on it.
std::vector<Detection> recognise(const cv::Mat& bgr);
std::vector<Detection> recognise(const cv::Mat& bgr, std::shared_ptr<const TargetDatabase> database);

}  // namespace ar
