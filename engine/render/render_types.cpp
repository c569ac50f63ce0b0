/*
 * Adds Camera and SpriteView to the global TypeRegistry under fixed names, then has the picture
 * file types registered with Resources.
 */
#include "engine/render/render_types.h"

#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/render/texture.h"

namespace engine {

void registerRenderTypes() {
  auto& registry = TypeRegistry::global();
  registry.addComponent<Camera>("Camera");
  registry.addComponent<SpriteView>("SpriteView");
  registerPictureFiles();
}

}  // namespace engine
