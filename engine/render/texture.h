#pragma once
// Pictures: a Texture holds pixels (RGBA, loaded with SDL_image); a Sprite is
// a rectangle of a texture with a pivot and a scale in pixels per world unit.
// Both are assets: "Cards/card_01" names <assets>/Cards/card_01.png.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/render/painter.h"

namespace engine {

class Texture : public Asset {
 public:
  // RGBA8 pixels, rows from the top. Throws std::invalid_argument when the
  // size is not positive or the pixels do not fill it exactly.
  Texture(int width, int height, std::vector<std::uint8_t> rgba);
  // One colour all over (placeholders, tests).
  static std::shared_ptr<Texture> filled(int width, int height, Color32 color);
  // Throws LoadError naming the file when it cannot be decoded.
  static std::shared_ptr<Texture> loadFile(const std::string& file);
  // A PNG file's size is read at once and its pixels are decoded the first
  // time they are asked for (usually its first drawing), so scenes holding
  // many pictures they do not show yet load fast and stay small. Files
  // that are not PNG are decoded at once. Throws LoadError as loadFile
  // does when the file is missing or its header is unusable; a file that
  // fails to decode later is logged with its name and shows transparent.
  static std::shared_ptr<Texture> openFile(const std::string& file);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const {
    if (pending_.load(std::memory_order_acquire)) decode();
    return rgba_;
  }
  // False while the pixels of a file opened with openFile wait to be decoded.
  bool decoded() const { return !pending_.load(std::memory_order_acquire); }
  // The pixel at (x, y), y counted from the top row.
  Color32 pixel(int x, int y) const;
  // Changes on every pixel update, so painters know to upload again. It is
  // unique across every texture of the process, so a new texture that
  // happens to reuse a dead one's address is never mistaken for it.
  std::uint64_t version() const { return version_; }
  // Same size only; throws std::invalid_argument otherwise.
  void setPixels(std::vector<std::uint8_t> rgba);

 private:
  struct Deferred {};
  Texture(Deferred, std::string file, int width, int height);
  void decode() const;

  int width_, height_;
  mutable std::vector<std::uint8_t> rgba_;
  std::uint64_t version_;
  std::string file_;  // decoded on demand, when set
  mutable std::atomic<bool> pending_{false};
  mutable std::mutex decoding_;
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
  // Texture coordinates (0..1, origin top left, as Vertex::uv) of a point
  // given as 0..1 across the sprite's rectangle from its bottom-left corner.
  Vec2 uvAt(Vec2 inRect) const;

 private:
  std::shared_ptr<const Texture> texture_;
  Rect rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

// Teaches Resources to load .png / .jpg / .jpeg files as sprites over the
// whole picture (100 pixels per unit, pivot at the centre). Calling it again
// does nothing.
void registerPictureFiles();

// A texture field may name a picture file: it takes the picture's texture.
template <>
struct Codec<AssetRef<Texture>> {
  static std::string typeName() { return "asset"; }
  static void read(const Json& j, AssetRef<Texture>& r, ReadContext& ctx) {
    if (j.is_null()) {
      r = {};
      return;
    }
    auto a = resolveAssetPath(j, ctx);
    auto texture = std::dynamic_pointer_cast<const Texture>(a);
    if (!texture)
      if (auto sprite = std::dynamic_pointer_cast<const Sprite>(a)) texture = sprite->textureShared();
    if (!texture) throw FieldError("the asset " + j.get<std::string>() + " is not a picture");
    r.asset = texture;
    r.path = j.get<std::string>();
  }
  static Json write(const AssetRef<Texture>& r) { return r.asset ? Json(r.path) : Json(nullptr); }
};

}  // namespace engine
