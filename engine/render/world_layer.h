#pragma once
// The world layer: everything drawn in world space, seen through the main
// camera. Drawables are sorted by their sorting order, then by tree order
// (parents before children, earlier siblings before later ones); later ones
// cover earlier ones.
//
// A new kind of world drawable derives from WorldDrawable and is picked up
// with no further registration.

#include "engine/core/component.h"
#include "engine/render/painter.h"

namespace engine {

class Camera;
class World;

class WorldDrawable : public Component {
 public:
  virtual int drawingOrder() const = 0;
  // Draws in screen pixels; `camera.worldToScreenMatrix()` maps world to screen.
  virtual void drawInWorld(Painter& painter, const Camera& camera) = 0;
};

// Draws every active, enabled WorldDrawable of the world through its main
// camera. Without a camera nothing is drawn.
void drawWorldLayer(const World& world, Painter& painter);

}  // namespace engine
