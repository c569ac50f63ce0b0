/*
 * Holds pictures as RGBA bytes, loads them from files and maps sprites onto them. Opening a PNG
 * reads only the size in its header and leaves the pixels for decode() to fetch later; other files
 * are decoded at once through loadFile. Versions tell a painter when its uploaded copy is out of
 * date, and the lock together with the pending flag keeps a late decode from colliding with
 * setPixels. At the end, the loader given to Resources wraps each opened texture in a Sprite.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"

namespace engine {

namespace {

// One counter serves all textures and starts at 1. SdlPainter caches by address, so a new texture
// at a reused address still shows a different version and is uploaded.
std::uint64_t nextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

void checkPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("a texture needs a positive size, got " + std::to_string(width) + " x " +
                                std::to_string(height));
  // Widened before multiplying, so large sides do not overflow int. A 200 x 100 texture needs
  // 80000 bytes.
  size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (rgba.size() != expected)
    throw std::invalid_argument("a " + std::to_string(width) + " x " + std::to_string(height) + " texture needs " +
                                std::to_string(expected) + " bytes of RGBA, got " + std::to_string(rgba.size()));
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)), version_(nextVersion()) {
  // Throwing here means no texture with a wrong-sized buffer comes into being.
  checkPixels(width_, height_, rgba_);
}

std::shared_ptr<Texture> Texture::filled(int width, int height, Color32 c) {
  // Negative sides count as zero here instead of wrapping to a huge allocation; the constructor
  // then rejects the size.
  std::vector<std::uint8_t> px(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return std::make_shared<Texture>(width, height, std::move(px));
}

Color32 Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                            std::to_string(width_) + " x " + std::to_string(height_) + " texture");
  // Four bytes a pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at (2 * 4 + 1) * 4 =
  // 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  const auto& px = pixels();
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
  // Checked before anything changes, so a refused buffer leaves the old pixels and version in
  // place.
  checkPixels(width_, height_, rgba);
  std::lock_guard lock(decoding_);
  rgba_ = std::move(rgba);
  // A decode that has not run yet now finds nothing to do, and so cannot overwrite these pixels
  // with the file's.
  pending_.store(false, std::memory_order_release);
  version_ = nextVersion();
}

// Needs only the size the header stated. The version given here stays the same through decode(),
// which fills in the pixels later.
Texture::Texture(Deferred, std::string file, int width, int height)
    : width_(width), height_(height), version_(nextVersion()), file_(std::move(file)) {
  pending_.store(true, std::memory_order_release);
}

void Texture::decode() const {
  std::lock_guard lock(decoding_);
  // Another thread may have decoded, or setPixels replaced the pixels, while this one waited. The
  // lock already orders the memory, so a relaxed read is enough.
  if (!pending_.load(std::memory_order_relaxed)) return;
  try {
    auto loaded = loadFile(file_);
    // Width and height were promised when the file was opened, and the buffer must go on matching
    // them.
    if (loaded->width() != width_ || loaded->height() != height_)
      throw LoadError(file_ + ": the picture changed size since it was opened (" + std::to_string(width_) + " x " +
                      std::to_string(height_) + ", now " + std::to_string(loaded->width()) + " x " +
                      std::to_string(loaded->height()) + "); restart the program");
    rgba_ = std::move(loaded->rgba_);
  } catch (const std::exception& e) {
    logError("{}; it shows transparent", e.what());
    // Zeros of the full size keep the buffer as long as width and height say, so code that copies
    // whole rows stays within it.
    rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  }
  // Set last, so a thread that sees the flag cleared with an acquiring read also sees the finished
  // pixels. It is cleared after a failure too, so the file is not tried again.
  pending_.store(false, std::memory_order_release);
}

namespace {

// The size a PNG file states in its header, or {0, 0} when the file does not
// start as a PNG does.
std::array<int, 2> pngSize(const std::string& file) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char head[24] = {};
  std::ifstream in(file, std::ios::binary);
  // 24 bytes reach just past the height: signature at 0, chunk name at 12, width at 16, height at
  // 20. A missing or shorter file fails here.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return {0, 0};
  // Most significant byte first: 00 00 01 2C gives 256 + 44 = 300. The casts come before the
  // shifts so a high top byte does not land in a signed int's sign bit.
  auto bigEndian = [&](int at) {
    return static_cast<std::uint32_t>(head[at]) << 24 | static_cast<std::uint32_t>(head[at + 1]) << 16 |
           static_cast<std::uint32_t>(head[at + 2]) << 8 | static_cast<std::uint32_t>(head[at + 3]);
  };
  const std::uint32_t w = bigEndian(16), h = bigEndian(20);
  // Larger sizes are left to the decoder, which says what is wrong with them.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return {0, 0};
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace

std::shared_ptr<Texture> Texture::openFile(const std::string& file) {
  auto [w, h] = pngSize(file);
  // pngSize gives two zeros or two positive sizes, so testing one is enough. A missing file also
  // lands here and throws, whereas damage behind a good PNG header shows up only in decode().
  if (w == 0) return loadFile(file);  // not a PNG we can size: decode now, with its errors
  return std::shared_ptr<Texture>(new Texture(Deferred{}, file, w, h));
}

std::shared_ptr<Texture> Texture::loadFile(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw LoadError(file + ": the picture file does not exist; check the path and the assets folder");
  SurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded)
    throw LoadError(file + ": the picture cannot be decoded (" + IMG_GetError() +
                    "); replace it with a valid PNG or JPEG file");
  // Whatever the file's own format, the bytes come out in the order r, g, b, a that pixel() reads.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw LoadError(file + ": the picture cannot be converted to RGBA (" + SDL_GetError() + ")");
  if (rgba->w <= 0 || rgba->h <= 0) throw LoadError(file + ": the picture has no pixels");

  std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  // Copied row by row because SDL's pitch may be longer than the pixels of a row, while our buffer
  // has no padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * row,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), row);
  if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
  return std::make_shared<Texture>(rgba->w, rgba->h, std::move(px));
}

// The whole picture with its pivot in the middle; without a texture the rectangle is empty. The
// pointer is copied, not moved, because the same call also reads the size through it.
Sprite::Sprite(std::shared_ptr<const Texture> texture, float pixelsPerUnit)
    : Sprite(texture, texture ? Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())} : Rect{},
             {0.5f, 0.5f}, pixelsPerUnit) {}

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect pixelRect, Vec2 pivot, float pixelsPerUnit)
    : texture_(std::move(texture)), rect_(pixelRect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
  // Written as a negation so that NaN is refused along with zero and negatives.
  if (!(pixelsPerUnit_ > 0))
    throw std::invalid_argument("a sprite needs a positive number of pixels per unit, got " + std::to_string(pixelsPerUnit));
}

// Maps a place across the sprite, 0..1 from its bottom left, to texture coordinates, which count
// down from the top. For the rectangle {50, 0, 50, 50} in a 100 x 100 texture, (0, 1) is pixel
// (50, 50) and gives (0.5, 0.5).
Vec2 Sprite::uvAt(Vec2 p) const {
  if (!texture_) return p;
  float w = static_cast<float>(texture_->width());
  float h = static_cast<float>(texture_->height());
  float x = rect_.x + p.x * rect_.width;
  float y = rect_.y + p.y * rect_.height;  // from the bottom of the texture
  return {x / w, 1.0f - y / h};
}

// Later calls return at once, so the loaders are registered a single time.
void registerPictureFiles() {
  static bool done = false;
  if (done) return;
  done = true;
  auto loader = [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
    // At 100 pixels per unit, a picture 200 pixels wide is 2 world units wide. The extension only
    // picks this loader; openFile looks at the content to decide whether decoding can wait.
    return std::make_shared<Sprite>(Texture::openFile(file.string()), 100.0f);
  };
  for (const char* ext : {".png", ".jpg", ".jpeg"}) Resources::registerFileType(ext, loader);
}

}  // namespace engine
