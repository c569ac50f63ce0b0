/*
 * Draws the football and the app badge that contains it. drawBadge() scales fixed proportions to
 * the requested size and calls drawBall() for the ball, which is built on a separate layer and cut
 * to a disc before it reaches the target.
 */
#include <cmath>

#include "tools/cards/card_art.h"
#include "tools/support/shapes.h"

namespace cards {

void drawBall(tools::Raster& r, float cx, float cy, float radius) {
  const tools::Rgba white{250, 250, 250, 255}, black{30, 30, 35, 255};
  // The patches are drawn on a layer and kept only inside the ball's disc.
  tools::Raster layer(r.width(), r.height()), disc(r.width(), r.height());
  disc.fillCircle(cx, cy, radius, white);
  layer.fillCircle(cx, cy, radius, white);
  const float up = -3.14159265f / 2;
  layer.fillPolygon(tools::regular(cx, cy, radius * 0.36f, 5), black);
  // Five outer patches sit at 0.9 of the radius and spill over the edge, which is why the disc
  // mask is needed. Angles here are radians, while regular() takes degrees.
  for (int i = 0; i < 5; ++i) {
    float a = up + i * 2 * 3.14159265f / 5;
    float px = cx + radius * 0.9f * std::cos(a), py = cy + radius * 0.9f * std::sin(a);
    layer.fillPolygon(tools::regular(px, py, radius * 0.3f, 5, (a + 3.14159265f / 5) * 180 / 3.14159265f), black);
    layer.line(cx + radius * 0.33f * std::cos(a), cy + radius * 0.33f * std::sin(a), px, py, radius * 0.06f, black);
  }
  // The dark rim goes down first; the masked ball then covers all but its outer edge.
  r.fillCircle(cx, cy, radius + std::max(1.5f, radius * 0.06f), black);
  tools::composite(r, layer, disc);
}

void drawBadge(tools::Raster& r, float x, float y, float size) {
  // At size 114 this is about 0.111, so a 10-unit line becomes 1.1 pixels; smaller badges are held
  // at 1.
  float k = size / 1024;  // the splash logo's proportions
  r.fillRoundedRect(x + 64 * k, y + 64 * k, 896 * k, 896 * k, 180 * k, {18, 92, 52, 255});
  tools::Rgba chalk{235, 250, 240, 200};
  r.ring(x + 512 * k, y + 420 * k, 230 * k, std::max(1.0f, 10 * k), chalk);
  r.fillRect(x + 64 * k, y + 415 * k, 896 * k, std::max(1.0f, 10 * k), chalk);
  drawBall(r, x + 512 * k, y + 420 * k, 150 * k);
  r.textCentered("tavi", x + 512 * k, y + 640 * k, static_cast<int>(std::lround(200 * k)), {255, 255, 255, 255}, true);
}

}  // namespace cards
