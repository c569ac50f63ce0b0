/*
 * Stores a frame's painter calls in flat arrays, so that two frames can be compared before either
 * is drawn and the stored one replayed on a real painter. begin() empties the record, the calls
 * append to it, and samePicture and playBack then read it.
 */
#include "engine/render/frame_record.h"

#include <cstring>

#include "engine/render/texture.h"

namespace engine {

void FrameRecord::begin(Vec2 size) {
  clear();
  size_ = size;
}

// Leaves size_ alone; begin() sets that.
void FrameRecord::clear() {
  calls_.clear();
  vertices_.clear();
  indices_.clear();
  depth_ = 0;
}

void FrameRecord::drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  Call c;
  c.texture = texture;
  // Taken now, so a later change of pixels behind the same pointer shows as a difference.
  c.version = texture ? texture->version() : 0;
  c.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  c.vertexCount = static_cast<std::uint32_t>(vertices.size());
  c.firstIndex = static_cast<std::uint32_t>(indices_.size());
  c.indexCount = static_cast<std::uint32_t>(indices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  calls_.push_back(c);
}

void FrameRecord::pushClip(const Rect& r) {
  Call c;
  c.kind = Call::Kind::PushClip;
  c.clip = r;
  calls_.push_back(c);
  ++depth_;
}

void FrameRecord::popClip() {
  // An unmatched pop is dropped, so playback cannot pop a clip it did not push.
  if (depth_ == 0) return;
  Call c;
  c.kind = Call::Kind::PopClip;
  calls_.push_back(c);
  --depth_;
}

namespace {

// Byte for byte: a vertex that moved by a hair is another picture.
template <class T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // The empty check keeps memcmp away from a null data pointer.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool FrameRecord::samePicture(const FrameRecord& other) const {
  return size_ == other.size_ && calls_ == other.calls_ && sameBytes(indices_, other.indices_) &&
         sameBytes(vertices_, other.vertices_);
}

void FrameRecord::playBack(Painter& painter) const {
  for (const Call& c : calls_) {
    switch (c.kind) {
      case Call::Kind::Draw:
        // Indices count from their own call's first vertex, so each call gets back just its slice.
        painter.drawTriangles(c.texture, std::span<const Vertex>(vertices_).subspan(c.firstVertex, c.vertexCount),
                              std::span<const int>(indices_).subspan(c.firstIndex, c.indexCount));
        break;
      case Call::Kind::PushClip: painter.pushClip(c.clip); break;
      case Call::Kind::PopClip: painter.popClip(); break;
    }
  }
}

}  // namespace engine
