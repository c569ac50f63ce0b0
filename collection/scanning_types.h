#pragma once
// Makes the card-scanning components known to scene files by name:
// "ExtensionImageTarget", "SequentialLoad", "LoadingTarget", "SaveCard",
// "NotifOpenCard" and "CameraBackdrop", together with the tracking
// components they build on ("ImageTargetBehaviour", "ImageTracker",
// "ArSession") and the card records ("DataCardOpen"). Calling it again does
// nothing.

namespace collection {

void registerScanningTypes();

}  // namespace collection
