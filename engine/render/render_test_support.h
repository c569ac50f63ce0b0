#pragma once
// Shared by the rendering tests: a scratch folder, a world, and a picture
// written to disk with SDL_image.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace engine::render_test {

class ScratchFolder {
 public:
  ScratchFolder() {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tavi-render-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes a width x height PNG whose left half is `left` and right half `right`.
inline void writePng(const std::string& file, int width, int height, Color32 left, Color32 right) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Color32 c = x < width / 2 ? left : right;
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// Colours read back from the screen are compared to within this many levels.
inline bool near(Color32 a, Color32 b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string show(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

// A world and a known screen size for each test; the offscreen video driver
// so nothing needs a display.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Screen::setOrientation(Orientation::Portrait);
    Screen::setSize(1080, 1920);
  }
  World world;
};

constexpr Color32 red{255, 0, 0, 255};
constexpr Color32 green{0, 255, 0, 255};
constexpr Color32 blue{0, 0, 255, 255};
constexpr Color32 white{255, 255, 255, 255};
constexpr Color32 black{0, 0, 0, 255};

}  // namespace engine::render_test
