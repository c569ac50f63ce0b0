/*
 * Turns encoded pictures into BGR matrices and back through SDL surfaces. Decoding picks the
 * loader from the leading bytes, converts whatever it yields to 24-bit BGR and copies that into a
 * matrix owning its pixels. JPEG encoding lends the matrix's pixels to a surface and writes into
 * memory, while PNG goes through the engine's file writer. Failures come back as an empty result
 * or a message.
 */
#include "ar/picture_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <opencv2/imgproc.hpp>

#include "engine/render/png_file.h"

namespace ar {
namespace {

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// SDL_image's name for the format the bytes start with; null for another.
const char* formatOf(std::span<const unsigned char> b) {
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Each length test comes before the bytes are read, so short or empty input yields null.
  if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return "PNG";
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "JPG";
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "BMP";
  return nullptr;
}

// A surface over the Mat's own pixels (no copy): valid while `bgr` lives.
Surface wrap(const cv::Mat& bgr) {
  // The Mat's step serves as the pitch, so a cropped view with gaps between rows works; freeing
  // the surface leaves these pixels alone.
  return Surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uchar*>(bgr.data), bgr.cols, bgr.rows, 24, int(bgr.step),
                                                    SDL_PIXELFORMAT_BGR24));
}

}  // namespace

cv::Mat decodePicture(std::span<const unsigned char> bytes) {
  const char* format = formatOf(bytes);
  // SDL takes the length as an int, so larger input is refused before the cast.
  if (!format || bytes.size() > size_t(INT32_MAX)) return {};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return {};
  // The 1 hands the stream to SDL_image, which closes it even on failure.
  Surface loaded(IMG_LoadTyped_RW(rw, 1, format));
  if (!loaded) return {};
  // Converting without blending: colours are kept, alpha is dropped.
  Surface bgr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_BGR24, 0));
  if (!bgr || bgr->w <= 0 || bgr->h <= 0) return {};
  cv::Mat out(bgr->h, bgr->w, CV_8UC3);
  if (SDL_MUSTLOCK(bgr.get())) SDL_LockSurface(bgr.get());
  // Copied row by row because SDL may pad rows: 5 pixels take 15 bytes, but the pitch can be 16.
  for (int y = 0; y < bgr->h; ++y)
    std::memcpy(out.ptr(y), static_cast<const uchar*>(bgr->pixels) + size_t(y) * size_t(bgr->pitch), size_t(bgr->w) * 3);
  if (SDL_MUSTLOCK(bgr.get())) SDL_UnlockSurface(bgr.get());
  return out;
}

std::vector<std::uint8_t> encodeJpeg(const cv::Mat& bgr, int quality, std::string& error) {
  if (bgr.empty() || bgr.type() != CV_8UC3) {
    error = "only a non-empty 8-bit BGR picture can be encoded";
    return {};
  }
  Surface surface = wrap(bgr);
  if (!surface) {
    error = SDL_GetError();
    return {};
  }
  std::vector<std::uint8_t> out;
  SDL_RWops* rw = engine::memoryWriter(out);
  // Quality is clamped, so 0 becomes 1 and 250 becomes 100; a missing writer counts as failure.
  const int rc = rw ? IMG_SaveJPG_RW(surface.get(), rw, 1, std::clamp(quality, 1, 100)) : -1;
  if (rc != 0 || out.empty()) {
    error = rw ? IMG_GetError() : SDL_GetError();
    return {};
  }
  return out;
}

std::optional<std::string> writePng(const std::filesystem::path& file, const cv::Mat& bgr) {
  if (bgr.empty() || bgr.type() != CV_8UC3) return "cannot write " + file.string() + ": not an 8-bit BGR picture";
  cv::Mat rgba;
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  // The converted matrix is freshly allocated without row gaps, so width and height describe it
  // fully.
  return engine::savePng(file, rgba.data, rgba.cols, rgba.rows);
}

}  // namespace ar
