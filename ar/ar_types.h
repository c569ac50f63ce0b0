#pragma once
// Registers the tracking components with the engine's reflection, under the
// names scene files use: "ImageTargetBehaviour", "ImageTracker", "ArSession".

namespace ar {

void registerArTypes();

}  // namespace ar
