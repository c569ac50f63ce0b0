// Draws the app's logo for the splash screen: a pitch-green badge with a
// ball and the app's name. Usage: make_logo OUT.png

#include <cmath>
#include <cstdio>
#include <exception>

#include "tools/support/raster.h"

namespace {

void ball(tools::Raster& r, float cx, float cy, float radius) {
  const tools::Rgba white{250, 250, 250, 255}, black{30, 30, 35, 255};
  r.fillCircle(cx, cy, radius + 6, black);
  r.fillCircle(cx, cy, radius, white);
  // A centre pentagon and five half-seen ones around it.
  auto pentagon = [&](float px, float py, float size, float turn) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 5; ++i) {
      float a = turn + i * 2 * static_cast<float>(M_PI) / 5;
      pts.emplace_back(px + size * std::cos(a), py + size * std::sin(a));
    }
    r.fillPolygon(pts, black);
  };
  const float up = -static_cast<float>(M_PI) / 2;
  pentagon(cx, cy, radius * 0.36f, up);
  for (int i = 0; i < 5; ++i) {
    float a = up + i * 2 * static_cast<float>(M_PI) / 5;
    float px = cx + radius * 0.86f * std::cos(a), py = cy + radius * 0.86f * std::sin(a);
    pentagon(px, py, radius * 0.3f, a + static_cast<float>(M_PI) / 5);
    r.line(cx + radius * 0.36f * std::cos(a), cy + radius * 0.36f * std::sin(a), px, py, radius * 0.05f, black);
  }
  // Clip what spilled past the ball with a ring of the badge colour drawn by the caller.
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_logo OUT.png\n");
    return 2;
  }
  try {
    const int size = 1024;
    tools::Raster logo(size, size);
    logo.fillRoundedRect(64, 64, size - 128, size - 128, 180, {18, 92, 52, 255});
    // Pitch markings.
    const tools::Rgba chalk{235, 250, 240, 200};
    logo.ring(size / 2.0f, 420, 230, 10, chalk);
    logo.fillRect(64, 415, size - 128, 10, chalk);

    tools::Raster ballLayer(size, size);
    ball(ballLayer, size / 2.0f, 420, 150);
    // Keep only the ball's disc.
    tools::Raster disc(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - 420;
        if (dx * dx + dy * dy <= 156.0f * 156.0f) {
          const auto* p = &ballLayer.pixels()[(static_cast<size_t>(y) * size + x) * 4];
          if (p[3]) disc.blend(x, y, {p[0], p[1], p[2], 255}, p[3] / 255.0f);
        }
      }
    logo.draw(disc, 0, 0);

    logo.textCentered("tavi", size / 2.0f, 640, 200, {255, 255, 255, 255}, true);
    logo.textCentered("les cartes de foot", size / 2.0f, 870, 56, {220, 245, 225, 255}, false);
    logo.savePng(argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_logo: %s\n", e.what());
    return 1;
  }
}
