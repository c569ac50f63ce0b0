/*
 * Turns a sprite into four corner vertices, takes them through the object's and the camera's
 * matrices to the screen, and hands them to the painter as two triangles.
 */
#include "engine/render/sprite_view.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace engine {

void SpriteView::setSprite(std::shared_ptr<const Sprite> s) {
  // The path must be read before the move below empties s.
  sprite.path = s ? s->resourcePath() : std::string();
  sprite.asset = std::move(s);
}

void SpriteView::drawInWorld(Painter& painter, const Camera& camera) {
  const Sprite* s = sprite.get();
  if (!s || color.a <= 0) return;
  Vec2 size = s->worldSize();
  // Puts the pivot at the local origin: a 2 x 1 sprite with pivot (0.5, 0.5) starts at (-1, -0.5).
  Vec2 lo = -s->pivot() * size;
  Mat4 toScreen = camera.worldToScreenMatrix() * object().localToWorld();
  // Corners bottom left, top left, top right, bottom right, with their place across the picture.
  const Vec2 across[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 local = lo + across[i] * size;
    v[i].position = Vec2(toScreen * Vec4(local, 0, 1));
    v[i].color = color;
    Vec2 pick = across[i];
    // Flipping mirrors only the place in the picture; the corners stay where they are around the
    // pivot.
    if (flipX) pick.x = 1 - pick.x;
    if (flipY) pick.y = 1 - pick.y;
    v[i].uv = s->uvAt(pick);
  }
  // SdlPainter::quadFriendly looks for this order, the first and third corners shared, to reach
  // SDL's fast copy.
  static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
  painter.drawTriangles(s->texture(), v, quad);
}

}  // namespace engine
