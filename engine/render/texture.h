#pragma once
// Pictures: a Texture holds pixels (RGBA, loaded with SDL_image); a Sprite is
// a rectangle of a texture with a pivot and a scale in pixels per world unit.
// Both are assets: "Cards/card_01" names <assets>/Cards/card_01.png.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/render/painter.h"

namespace engine {

class Texture : public Asset {
 public:
  // RGBA8 pixels, rows from the top.
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  // Throws LoadError naming the file when it cannot be decoded.
  static std::shared_ptr<Texture> loadFile(const std::string& file);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return rgba_; }
  // Changes on every pixel update, so painters know to upload again.
  std::uint64_t version() const { return version_; }
  void setPixels(std::vector<std::uint8_t> rgba);

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgba_;
  std::uint64_t version_ = 1;
};

class Sprite : public Asset {
 public:
  Sprite() = default;
  // The whole texture, pivot at the centre.
  explicit Sprite(std::shared_ptr<const Texture> texture, float pixelsPerUnit = 100.0f);
  Sprite(std::shared_ptr<const Texture> texture, Rect pixelRect, Vec2 pivot, float pixelsPerUnit = 100.0f);

  const Texture* texture() const { return texture_.get(); }
  std::shared_ptr<const Texture> textureShared() const { return texture_; }
  // In texture pixels, origin bottom left.
  const Rect& rect() const { return rect_; }
  // 0..1 within the rectangle; (0.5, 0.5) is the centre.
  Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Size in world units.
  Vec2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

 private:
  std::shared_ptr<const Texture> texture_;
  Rect rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

// Teaches Resources to load .png / .jpg files as sprites (and their textures).
void registerPictureFiles();

}  // namespace engine
