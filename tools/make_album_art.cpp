// Draws the small pictures of the album and the games tab: the padlock of
// locked entries, the magnifier of the search bars, a disc and a rounded
// box to tint, and the four runner vehicles that open with the card count.
// Usage: make_album_art ASSETS_DIR   (writes Album/*.png and Hub/*.png)

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/support/raster.h"

namespace {

using tools::Raster;
using tools::Rgba;

void padlock(const std::string& file) {
  Raster r(128, 128);
  const Rgba body{255, 255, 255, 255}, hole{120, 128, 118, 255};
  // The body hides the shackle's lower half.
  r.ring(64, 50, 28, 11, body);
  r.fillRoundedRect(22, 54, 84, 64, 12, body);
  r.fillCircle(64, 80, 9, hole);
  r.fillRect(60, 82, 8, 20, hole);
  r.savePng(file);
}

void magnifier(const std::string& file) {
  Raster r(96, 96);
  const Rgba c{120, 128, 118, 255};
  r.ring(40, 40, 26, 8, c);
  r.line(60, 60, 84, 84, 12, c);
  r.savePng(file);
}

// White shapes the scene tints: a disc for badges, a box with rounded
// corners for cards and panels.
void disc(const std::string& file) {
  Raster r(128, 128);
  r.fillCircle(64, 64, 62, {255, 255, 255, 255});
  r.savePng(file);
}

void box(const std::string& file) {
  Raster r(1000, 400);
  r.fillRoundedRect(0, 0, 1000, 400, 36, {255, 255, 255, 255});
  r.savePng(file);
}

void vehicle(const std::string& file, Rgba paint) {
  Raster r(260, 160);
  const Rgba glass{200, 232, 250, 255}, tyre{40, 40, 46, 255}, rim{190, 190, 196, 255};
  r.fillPolygon({{62, 62}, {92, 22}, {176, 22}, {206, 62}}, paint);
  r.fillPolygon({{78, 60}, {99, 32}, {130, 32}, {130, 60}}, glass);
  r.fillPolygon({{140, 60}, {140, 32}, {170, 32}, {192, 60}}, glass);
  r.fillRoundedRect(14, 58, 232, 62, 22, paint);
  r.fillRect(20, 84, 12, 10, {255, 236, 150, 255});
  r.fillRect(228, 84, 12, 10, {230, 80, 70, 255});
  for (float x : {66.0f, 194.0f}) {
    r.fillCircle(x, 120, 28, tyre);
    r.fillCircle(x, 120, 12, rim);
  }
  r.savePng(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_album_art ASSETS_DIR\n");
    return 2;
  }
  try {
    const std::filesystem::path assets = argv[1];
    std::filesystem::create_directories(assets / "Album");
    std::filesystem::create_directories(assets / "Hub");
    padlock((assets / "Album/lock.png").string());
    magnifier((assets / "Album/search.png").string());
    disc((assets / "Album/disc.png").string());
    box((assets / "Album/box.png").string());
    // Four paints that stand out on the runner's blue card.
    const Rgba paints[] = {{46, 158, 86, 255}, {245, 200, 50, 255}, {236, 236, 240, 255}, {210, 60, 70, 255}};
    for (int i = 0; i < 4; ++i) vehicle((assets / ("Hub/car_" + std::to_string(i + 1) + ".png")).string(), paints[i]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_album_art: %s (check that ASSETS_DIR exists and is writable)\n", e.what());
    return 1;
  }
}
