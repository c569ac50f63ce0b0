#pragma once

namespace engine {

// Registers the world-space component types (Camera, SpriteView) for scene
// files, and teaches Resources to load pictures.
void registerRenderTypes();

}  // namespace engine
