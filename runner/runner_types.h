#pragma once
// Registers the runner's components under the names its scene and template
// files use. The registry tells names apart by case, so the runner's
// "PlayerController" and the football game's "playerController" are two types.
void registerRunnerTypes();
