// Draws the pictures of the scanning scene and of the milestone notice:
// the sides of the glowing frame around a recognised card, the name banner and the
// rounded mask of its portrait, the popup and notice panels, the two star
// pictures, the notice's cheering ball and the all-cards trophy.
// Usage: make_scanning_art OUT_DIR   (writes OUT_DIR/<name>.png)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/support/raster.h"
#include "tools/support/shapes.h"

namespace {

using tools::Raster;
using tools::Rgba;

using tools::kPi;

// Signed distance from (px, py) to a rounded rectangle (negative inside).
float roundedRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
  float cx = x + w / 2, cy = y + h / 2;
  float qx = std::abs(px - cx) - (w / 2 - radius), qy = std::abs(py - cy) - (h / 2 - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// One side of the glowing frame around a recognised card: a bright line
// with a soft halo on both sides, across `thickness` pixels, to be
// stretched along the side. The frame is four thin strips rather than one
// big picture: SDL's software renderer (2.26), which draws the headless app
// and machines without a graphics card, crashes on large turned pictures.
Raster glowEdge(bool horizontal) {
  const int thickness = 96, length = 8;
  const float stroke = 14, glow = 14;
  const Rgba core{255, 214, 64, 255}, halo{255, 236, 150, 255};
  Raster r(horizontal ? length : thickness, horizontal ? thickness : length);
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      float across = (horizontal ? y : x) + 0.5f;
      float d = std::abs(across - thickness / 2.0f);
      r.blend(x, y, halo, std::exp(-d / glow) * 0.9f);
      r.blend(x, y, core, std::clamp(stroke / 2 + 0.5f - d, 0.0f, 1.0f));
    }
  return r;
}

Raster roundedPanel(int w, int h, float radius, Rgba fill) {
  Raster r(w, h);
  r.fillRoundedRect(0, 0, static_cast<float>(w), static_cast<float>(h), radius, fill);
  return r;
}

// White everywhere but a rounded square in the middle: laid over a square
// portrait on a white banner, it rounds the portrait's corners.
Raster portraitMask() {
  const int s = 256;
  Raster r(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float d = roundedRectDistance(x + 0.5f, y + 0.5f, 10, 10, s - 20.0f, s - 20.0f, 56);
      r.blend(x, y, {255, 255, 255, 255}, std::clamp(d + 0.5f, 0.0f, 1.0f));
    }
  return r;
}

std::vector<std::pair<float, float>> starPoints(float cx, float cy, float outer, float inner) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    float rad = i % 2 == 0 ? outer : inner;
    pts.emplace_back(cx + rad * std::cos(a), cy + rad * std::sin(a));
  }
  return pts;
}

Raster star(bool full) {
  const int s = 160;
  Raster r(s, s);
  const float c = s / 2.0f + 4;
  if (full) {
    r.fillPolygon(starPoints(c, c, 74, 32), {196, 134, 18, 255});
    r.fillPolygon(starPoints(c, c, 64, 27), {255, 200, 40, 255});
    r.fillPolygon(starPoints(c - 8, c - 10, 26, 11), {255, 232, 140, 255});
  } else {
    r.fillPolygon(starPoints(c, c, 74, 32), {170, 176, 170, 255});
    r.fillPolygon(starPoints(c, c, 62, 26), {226, 230, 224, 255});
  }
  return r;
}

void football(Raster& r, float cx, float cy, float radius) {
  const Rgba white{250, 250, 250, 255}, black{34, 34, 40, 255};
  r.fillCircle(cx, cy, radius + 5, black);
  r.fillCircle(cx, cy, radius, white);
  auto pentagon = [&](float px, float py, float size, float turn) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 5; ++i) {
      float a = turn + static_cast<float>(i) * 2 * kPi / 5;
      pts.emplace_back(px + size * std::cos(a), py + size * std::sin(a));
    }
    r.fillPolygon(pts, black);
  };
  pentagon(cx, cy, radius * 0.34f, -kPi / 2);
  for (int i = 0; i < 5; ++i) {
    float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    float px = cx + radius * 0.78f * std::cos(a), py = cy + radius * 0.78f * std::sin(a);
    pentagon(px, py, radius * 0.2f, a + kPi / 5);
    r.line(cx + radius * 0.34f * std::cos(a), cy + radius * 0.34f * std::sin(a), px, py, radius * 0.05f, black);
  }
}

// A ball bursting with confetti: the notice's picture for 10, 20 and 30 cards.
Raster cheeringBall() {
  const int s = 512;
  Raster r(s, s);
  const Rgba colours[] = {{239, 83, 80, 255}, {66, 165, 245, 255}, {255, 202, 40, 255}, {102, 187, 106, 255}, {171, 71, 188, 255}};
  for (int i = 0; i < 28; ++i) {
    float a = static_cast<float>(i) * 2 * kPi / 28;
    float reach = 170 + static_cast<float>((i * 37) % 60);
    float x = s / 2.0f + reach * std::cos(a), y = s / 2.0f + reach * std::sin(a);
    float turn = a + static_cast<float>(i % 3);
    float dx = 16 * std::cos(turn), dy = 16 * std::sin(turn);
    r.line(x - dx, y - dy, x + dx, y + dy, 9, colours[i % 5]);
  }
  football(r, s / 2.0f, s / 2.0f, 140);
  return r;
}

// A gold cup with a ball on it: the all-cards picture.
Raster trophy() {
  const int s = 512;
  Raster r(s, s);
  const Rgba gold{246, 190, 36, 255}, dark{196, 134, 18, 255}, light{255, 228, 128, 255};
  r.fillRoundedRect(146, 430, 220, 48, 12, dark);      // base
  r.fillRect(226, 330, 60, 110, dark);                  // stem
  r.ring(120, 200, 54, 18, gold);                       // handles
  r.ring(392, 200, 54, 18, gold);
  r.fillPolygon({{118, 120}, {394, 120}, {360, 300}, {310, 350}, {202, 350}, {152, 300}}, gold);
  r.fillPolygon({{150, 140}, {186, 140}, {190, 300}, {170, 290}}, light);
  r.fillRoundedRect(180, 438, 152, 30, 8, gold);
  football(r, 256, 86, 70);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_scanning_art OUT_DIR\n");
    return 2;
  }
  try {
    std::filesystem::path out(argv[1]);
    std::filesystem::create_directories(out);
    auto save = [&](const Raster& r, const char* name) { r.savePng((out / (std::string(name) + ".png")).string()); };
    save(glowEdge(true), "frame_edge_h");
    save(glowEdge(false), "frame_edge_v");
    save(roundedPanel(640, 200, 100, {255, 255, 255, 255}), "banner");
    save(portraitMask(), "portrait_mask");
    save(roundedPanel(800, 1100, 56, {255, 255, 255, 255}), "panel");
    save(roundedPanel(480, 140, 70, {255, 255, 255, 255}), "button");
    save(star(true), "star_full");
    save(star(false), "star_empty");
    save(cheeringBall(), "salute");
    save(trophy(), "trophy");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_scanning_art: %s\n", e.what());
    return 1;
  }
}
