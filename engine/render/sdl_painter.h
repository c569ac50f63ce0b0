#pragma once
// The Painter of a window (or of the headless offscreen surface): draws
// through an SDL_Renderer with alpha blending. Our coordinates have their
// origin at the bottom left with y up; SDL's at the top left with y down, so
// every vertex and clip rectangle is flipped here and nowhere else. Meshes
// too large for SDL's software rasteriser are cut first (triangle_split.h).
//
// Textures are uploaded on first use and kept per Texture; a changed
// version uploads again. Entries unused for a while are dropped, so dead
// textures do not keep video memory.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/painter.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlPainter : public Painter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  Vec2 size() const override { return size_; }
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
  void pushClip(const Rect& screenRect) override;
  void popClip() override;

  // Added to every vertex and clip rectangle (pixels): the visual vibration.
  void setShakeOffset(Vec2 offset) { shake_ = offset; }
  Vec2 shakeOffset() const { return shake_; }

  // Around each drawn frame: beginFrame reads the renderer's viewport (its
  // size is the painter's) and clears the clip stack; endFrame drops
  // textures unused for `keepFrames` frames.
  void beginFrame();
  void endFrame();
  // Releases every uploaded texture (before the renderer goes away).
  void dropTextures();
  // Draws through another renderer from now on (the old one's textures are released first).
  void setRenderer(SDL_Renderer* renderer);
  size_t cachedTextureCount() const { return cache_.size(); }
  int clipDepth() const { return static_cast<int>(clips_.size()); }

  static constexpr std::uint64_t keepFrames = 120;
  // Draws SDL refused since the painter was made; each kind is logged once.
  std::uint64_t failedDraws() const { return failures_; }
  static constexpr size_t maxReportedKinds = 64;

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
    std::uint64_t lastUsed = 0;
  };
  SDL_Texture* upload(const Texture& texture);
  void reportFailure(const std::string& why, const Texture* texture);
  std::span<const int> quadFriendly(std::span<const Vertex> vertices, std::span<const int> indices);
  void applyClip();

  SDL_Renderer* renderer_;
  Vec2 size_{0, 0};
  Vec2 shake_{0, 0};
  std::uint64_t frame_ = 0;
  std::unordered_map<const Texture*, Entry> cache_;
  std::vector<Rect> clips_;  // each entry is the intersection of all pushed so far
  bool clippedAway_ = false;  // the current clip is empty: nothing shows
  std::vector<Vertex> screen_;        // the mesh in SDL's pixels
  std::vector<Vertex> pieces_;        // ... cut for the rasteriser when it must be
  std::vector<int> pieceIndices_;
  std::vector<SDL_Vertex> buffer_;
  std::vector<int> indexBuffer_;
  std::unordered_set<std::string> reportedFailures_;
  std::uint64_t failures_ = 0;
};

}  // namespace engine
