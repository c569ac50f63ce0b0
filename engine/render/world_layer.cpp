/*
 * Gathers the drawables of active objects into a list built anew on each call, sorts it and draws
 * it in order through the main camera.
 */
#include "engine/render/world_layer.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

void drawWorldLayer(const World& world, Painter& painter) {
  Camera* camera = Camera::main(world);
  if (!camera) return;
  std::vector<WorldDrawable*> drawables;
  world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (auto* d = dynamic_cast<WorldDrawable*>(c.get()); d && d->isActiveAndEnabled()) drawables.push_back(d);
  });
  // Stable, so equal orders keep the sequence in which forEachObject visited them.
  std::stable_sort(drawables.begin(), drawables.end(),
                   [](const WorldDrawable* a, const WorldDrawable* b) { return a->drawingOrder() < b->drawingOrder(); });
  for (WorldDrawable* d : drawables) {
    // Caught per drawable: after a std::exception the rest still get drawn.
    try {
      d->drawInWorld(painter, *camera);
    } catch (const std::exception& e) {
      logError("{} could not be drawn: {}", d->description(), e.what());
    }
  }
}

}  // namespace engine
