#pragma once
// A Painter that writes down what it is asked to draw, for geometry tests
// of drawables without a window.

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/render/painter.h"

namespace engine {

class RecordingPainter : public Painter {
 public:
  struct Draw {
    const Texture* texture = nullptr;
    std::vector<Vertex> triangles;  // three vertices per triangle, indices resolved
    std::vector<Rect> clips;        // the clip stack when drawn
  };

  Vec2 surface{1080, 1920};
  std::vector<Draw> draws;
  std::vector<Rect> clipStack;

  Vec2 size() const override { return surface; }
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override {
    Draw d{texture, {}, clipStack};
    if (indices.empty())
      d.triangles.assign(vertices.begin(), vertices.end());
    else
      for (int i : indices) d.triangles.push_back(vertices[static_cast<size_t>(i)]);
    draws.push_back(std::move(d));
  }
  void pushClip(const Rect& r) override { clipStack.push_back(r); }
  void popClip() override {
    if (!clipStack.empty()) clipStack.pop_back();
  }

  // Every triangle of every draw.
  std::vector<Vertex> allTriangles() const {
    std::vector<Vertex> out;
    for (auto& d : draws) out.insert(out.end(), d.triangles.begin(), d.triangles.end());
    return out;
  }
  // Screen area covered (pixels squared), triangles assumed not to overlap.
  static float area(const std::vector<Vertex>& tris) {
    float sum = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      Vec2 a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
      sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
  }
  float area() const { return area(allTriangles()); }
  // Bounding box of everything drawn.
  Rect bounds() const {
    auto tris = allTriangles();
    if (tris.empty()) return {};
    Vec2 lo = tris[0].position, hi = lo;
    for (auto& v : tris) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // Centre of mass of the covered area.
  Vec2 centroid() const {
    auto tris = allTriangles();
    Vec2 sum{0, 0};
    float total = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      std::vector<Vertex> one(tris.begin() + static_cast<long>(i), tris.begin() + static_cast<long>(i) + 3);
      float a = area(one);
      sum += (tris[i].position + tris[i + 1].position + tris[i + 2].position) / 3.0f * a;
      total += a;
    }
    return total > 0 ? sum / total : Vec2(0, 0);
  }
};

}  // namespace engine
