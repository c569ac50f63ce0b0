#pragma once
// What every drawable needs from the screen: textured, coloured triangles in
// screen pixels (origin bottom left, y up) and a stack of clip rectangles.
// The window's SDL painter implements it; tests can record the calls.

#include <span>

#include "engine/core/math.h"

namespace engine {

class Texture;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  bool operator==(const Rect&) const = default;
};

struct Vertex {
  Vec2 position;  // screen pixels
  Color color;
  Vec2 uv;        // 0..1 across the texture, (0,0) top left of the picture
};

class Painter {
 public:
  virtual ~Painter() = default;
  // Pixel size of the drawing surface.
  virtual Vec2 size() const = 0;
  // texture may be null: plain coloured triangles.
  virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) = 0;
  // Drawing is limited to the intersection of every pushed rectangle.
  virtual void pushClip(const Rect& screenRect) = 0;
  virtual void popClip() = 0;
};

}  // namespace engine
