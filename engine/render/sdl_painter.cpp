#include "engine/render/sdl_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/render/triangle_split.h"

namespace engine {

namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool sameColor(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// Whether a, b, c, d (in order round the outline) is a parallelogram whose
// texture coordinates and colours vary evenly across it: then either
// diagonal draws the very same pixels.
bool evenParallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  auto close = [](Vec2 p, Vec2 q, float tolerance) { return std::abs(p.x - q.x) <= tolerance && std::abs(p.y - q.y) <= tolerance; };
  if (!close(a.position + c.position, b.position + d.position, 0.01f)) return false;
  if (!close(a.uv + c.uv, b.uv + d.uv, 1e-5f)) return false;
  Color ac{a.color.r + c.color.r, a.color.g + c.color.g, a.color.b + c.color.b, a.color.a + c.color.a};
  Color bd{b.color.r + d.color.r, b.color.g + d.color.g, b.color.b + d.color.b, b.color.a + d.color.a};
  return sameColor(ac, bd);
}

}  // namespace

// SDL's software renderer draws a textured rectangle as a fast copy when its
// two triangles come as (a, b, d), (b, c, d); quads drawn as (a, b, c),
// (a, c, d) are turned into that form, which draws the same pixels.
std::span<const int> SdlPainter::quadFriendly(std::span<const Vertex> v, std::span<const int> indices) {
  if (indices.size() % 6 != 0) return indices;
  bool changed = false;
  indexBuffer_.assign(indices.begin(), indices.end());
  for (size_t i = 0; i < indexBuffer_.size(); i += 6) {
    int* t = &indexBuffer_[i];
    if (t[3] != t[0] || t[4] != t[2]) continue;
    int a = t[0], b = t[1], c = t[2], d = t[5];
    auto n = static_cast<int>(v.size());
    if (a < 0 || b < 0 || c < 0 || d < 0 || a >= n || b >= n || c >= n || d >= n) return indices;
    if (!evenParallelogram(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)], v[static_cast<size_t>(c)], v[static_cast<size_t>(d)]))
      continue;
    const int swapped[6] = {a, b, d, b, c, d};
    std::copy(std::begin(swapped), std::end(swapped), t);
    changed = true;
  }
  return changed ? std::span<const int>(indexBuffer_) : indices;
}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  beginFrame();
}

SdlPainter::~SdlPainter() { dropTextures(); }

void SdlPainter::dropTextures() {
  for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
  cache_.clear();
}

void SdlPainter::setRenderer(SDL_Renderer* renderer) {
  dropTextures();
  renderer_ = renderer;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  beginFrame();
}

void SdlPainter::beginFrame() {
  ++frame_;
  // The viewport: the part of the window the content is drawn in.
  SDL_Rect viewport{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &viewport);
  size_ = {static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
  clips_.clear();
  applyClip();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::endFrame() {
  std::erase_if(cache_, [this](auto& kv) {
    if (frame_ - kv.second.lastUsed <= keepFrames) return false;
    SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

SDL_Texture* SdlPainter::upload(const Texture& texture) {
  Entry& e = cache_[&texture];
  e.lastUsed = frame_;
  if (e.texture && e.version == texture.version()) return e.texture;
  if (e.texture && (e.width != texture.width() || e.height != texture.height())) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
    if (!e.texture) {
      logError("a {} x {} picture cannot be put on the screen: {}", texture.width(), texture.height(), SDL_GetError());
      cache_.erase(&texture);
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.width = texture.width();
    e.height = texture.height();
  }
  SDL_UpdateTexture(e.texture, nullptr, texture.pixels().data(), texture.width() * 4);
  e.version = texture.version();
  return e.texture;
}

void SdlPainter::drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (clippedAway_ || vertices.empty()) return;
  SDL_Texture* sdlTexture = nullptr;
  if (texture) {
    sdlTexture = upload(*texture);
    if (!sdlTexture) return;
  }
  // Into SDL's pixels: y down from the top, shaken.
  screen_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    screen_[i] = vertices[i];
    screen_[i].position = {vertices[i].position.x + shake_.x, size_.y - (vertices[i].position.y + shake_.y)};
  }
  std::span<const Vertex> mesh = screen_;
  std::span<const int> order = indices;
  RasterTarget target{size_, texture ? texture->width() : 0, texture ? texture->height() : 0};
  if (needsSplitting(screen_, indices, target)) {
    splitForRaster(screen_, indices, target, pieces_, pieceIndices_);
    if (pieces_.empty()) return;  // nothing of it is on the surface
    mesh = pieces_;
    order = pieceIndices_;
  }
  buffer_.resize(mesh.size());
  for (size_t i = 0; i < mesh.size(); ++i) {
    const Vertex& v = mesh[i];
    SDL_Vertex& out = buffer_[i];
    out.position = {v.position.x, v.position.y};
    out.color = {channel(v.color.r), channel(v.color.g), channel(v.color.b), channel(v.color.a)};
    // SDL refuses a whole mesh over one coordinate outside 0..1, however
    // slightly; whatever made it, the picture's edge texel is what it meant.
    out.tex_coord = {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)};
  }
  // Split pieces are no sprite rectangles: the fast copy would round the few
  // texels a piece shows to whole ones.
  if (mesh.data() == screen_.data()) order = quadFriendly(mesh, order);
  int rc = SDL_RenderGeometry(renderer_, sdlTexture, buffer_.data(), static_cast<int>(buffer_.size()),
                              order.empty() ? nullptr : order.data(), static_cast<int>(order.size()));
  if (rc != 0) reportFailure(SDL_GetError(), texture);
}

void SdlPainter::reportFailure(const std::string& why, const Texture* texture) {
  // Each kind of failure once: a broken mesh would otherwise fill the log
  // sixty times a second. Kinds differ by SDL's words and the picture's
  // size, not by the numbers SDL quotes, which change from frame to frame.
  std::string kind;
  for (char c : why) kind += std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? '#' : c;
  if (texture) kind += " [" + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) + "]";
  ++failures_;
  if (reportedFailures_.size() >= maxReportedKinds || !reportedFailures_.insert(kind).second) return;
  if (texture)
    logError("a {} x {} picture could not be drawn: {}", texture->width(), texture->height(), why);
  else
    logError("plain triangles could not be drawn: {}", why);
}

void SdlPainter::pushClip(const Rect& r) {
  Rect shifted{r.x + shake_.x, r.y + shake_.y, r.width, r.height};
  clips_.push_back(clips_.empty() ? shifted : intersect(clips_.back(), shifted));
  applyClip();
}

void SdlPainter::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  applyClip();
}

void SdlPainter::applyClip() {
  if (clips_.empty()) {
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  int left = static_cast<int>(std::lround(c.x));
  int right = static_cast<int>(std::lround(c.x + c.width));
  int top = static_cast<int>(std::lround(size_.y - (c.y + c.height)));
  int bottom = static_cast<int>(std::lround(size_.y - c.y));
  clippedAway_ = right <= left || bottom <= top;
  if (clippedAway_) return;
  SDL_Rect rect{left, top, right - left, bottom - top};
  SDL_RenderSetClipRect(renderer_, &rect);
}

}  // namespace engine
