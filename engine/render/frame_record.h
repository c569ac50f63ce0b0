#pragma once
// A frame written down before it is drawn, so a window whose picture has not
// changed since the last frame need not be drawn and shown again: on a
// machine without a graphics card, drawing a still menu sixty times a second
// costs a good part of a core for nothing.
//
// The record keeps what every drawTriangles and clip call asked, with each
// texture's version (a texture whose pixels change gets a new one, unique
// across all textures), and can say whether two records ask for the very
// same picture. The textures are taken by pointer: they must live until the
// record is played back, which the display does within the same frame.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/painter.h"

namespace engine {

class FrameRecord : public Painter {
 public:
  // Starts an empty record of a surface of this size.
  void begin(Vec2 size);

  Vec2 size() const override { return size_; }
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
  void pushClip(const Rect& screenRect) override;
  void popClip() override;
  int clipDepth() const { return depth_; }

  // Whether both records ask for the same picture.
  bool samePicture(const FrameRecord& other) const;
  // Asks `painter` for everything recorded, in order.
  void playBack(Painter& painter) const;
  void clear();

 private:
  struct Call {
    enum class Kind : std::uint8_t { Draw, PushClip, PopClip } kind = Kind::Draw;
    const Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    Rect clip;
    bool operator==(const Call&) const = default;
  };
  Vec2 size_{0, 0};
  int depth_ = 0;
  std::vector<Call> calls_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
