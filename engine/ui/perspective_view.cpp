#include "engine/ui/perspective_view.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// The smallest 1 − z/f a point is divided by: a point that close to the eye
// is already drawn twenty times its size.
constexpr float kNearest = 0.05f;
// How far (screen pixels) a triangle's texturing may stray from the true
// perspective picture before it is cut into smaller ones.
constexpr float kBendTolerance = 0.25f;
constexpr int kMaxCuts = 32;

// The point at weights (1 − i − j, i, j) of a triangle's corners. The
// weights are never negative, and the result is held inside the corners'
// range: painters refuse texture coordinates even a rounding error outside 0..1.
Vertex mix(const Vertex& a, const Vertex& b, const Vertex& c, float i, float j) {
  const float k = 1 - i - j;
  auto blend = [&](float x, float y, float z) {
    return std::clamp(x * k + y * i + z * j, std::min({x, y, z}), std::max({x, y, z}));
  };
  Vertex v;
  v.position = a.position * k + b.position * i + c.position * j;
  v.uv = {blend(a.uv.x, b.uv.x, c.uv.x), blend(a.uv.y, b.uv.y, c.uv.y)};
  v.color = {blend(a.color.r, b.color.r, c.color.r), blend(a.color.g, b.color.g, c.color.g),
             blend(a.color.b, b.color.b, c.color.b), blend(a.color.a, b.color.a, c.color.a)};
  return v;
}

}  // namespace

Vec2 PerspectiveView::project(Vec3 local) const {
  if (!(focalLength > 0)) return Vec2(local);
  float depth = 1 - local.z / focalLength;
  if (std::isnan(depth)) depth = kNearest;  // held like a point at the eye
  // Infinitely far (depth +∞) lands on the centre by itself.
  return center + (Vec2(local) - center) / std::max(depth, kNearest);
}

const PerspectiveView* PerspectiveView::above(const SceneObject& o) {
  for (const SceneObject* at = &o; at; at = at->parent())
    if (auto* view = at->getComponent<PerspectiveView>(); view && view->active()) return view;
  return nullptr;
}

RectMapping::RectMapping(const RectTransform& rt) : toWorld_(rt.object().localToWorld()) {
  view_ = PerspectiveView::above(rt.object());
  if (!view_) return;
  viewToWorld_ = view_->object().localToWorld();
  toView_ = view_->object().worldToLocal() * toWorld_;
}

Vec2 RectMapping::at(Vec2 local) const {
  if (!view_) return Vec2(toWorld_ * Vec4(local, 0, 1));
  Vec2 seen = view_->project(Vec3(toView_ * Vec4(local, 0, 1)));
  return Vec2(viewToWorld_ * Vec4(seen, 0, 1));
}

int RectMapping::cuts(Vec2 a, Vec2 b, Vec2 c) const {
  // An affine triangle puts each edge's midpoint half-way between its ends;
  // the perspective picture puts it elsewhere. Cutting into n per side
  // shrinks that stray by n².
  Vec2 sa = at(a), sb = at(b), sc = at(c);
  float stray = std::max({glm::length(at((a + b) * 0.5f) - (sa + sb) * 0.5f),
                          glm::length(at((b + c) * 0.5f) - (sb + sc) * 0.5f),
                          glm::length(at((c + a) * 0.5f) - (sc + sa) * 0.5f)});
  if (!(stray > kBendTolerance)) return 1;
  return std::min(kMaxCuts, static_cast<int>(std::ceil(std::sqrt(stray / kBendTolerance))));
}

void RectMapping::draw(Painter& painter, const Texture* texture, std::span<const Vertex> local,
                       std::span<const int> indices, bool snapToPixels) const {
  if (!view_) {
    // Quads and radial fills fit on the stack: no allocation per flat draw.
    Vertex few[8];
    std::vector<Vertex> many;
    std::span<Vertex> v(few, std::min(local.size(), std::size(few)));
    if (local.size() > std::size(few)) {
      many.resize(local.size());
      v = many;
    }
    for (size_t i = 0; i < local.size(); ++i) {
      v[i] = local[i];
      v[i].position = at(local[i].position);
    }
    if (snapToPixels && !v.empty() && toWorld_[0].y == 0 && toWorld_[1].x == 0) {
      Vec2 shift = glm::round(v[0].position) - v[0].position;
      for (auto& vertex : v) vertex.position += shift;
    }
    painter.drawTriangles(texture, v, indices);
    return;
  }
  std::vector<Vertex> out;
  std::vector<int> triangles;
  auto cut = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
    const int n = cuts(a.position, b.position, c.position);
    // Grid points a + (b − a)·i/n + (c − a)·j/n for i + j ≤ n, row by row of j.
    const int base = static_cast<int>(out.size());
    auto index = [&](int i, int j) { return base + j * (n + 1) - j * (j - 1) / 2 + i; };
    const float cells = static_cast<float>(n);
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i + j <= n; ++i) {
        Vertex v = mix(a, b, c, static_cast<float>(i) / cells, static_cast<float>(j) / cells);
        v.position = at(v.position);
        out.push_back(v);
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i + j < n; ++i) {
        triangles.insert(triangles.end(), {index(i, j), index(i + 1, j), index(i, j + 1)});
        if (i + j + 1 < n) triangles.insert(triangles.end(), {index(i + 1, j), index(i + 1, j + 1), index(i, j + 1)});
      }
  };
  if (indices.empty()) {
    for (size_t i = 0; i + 2 < local.size(); i += 3) cut(local[i], local[i + 1], local[i + 2]);
  } else {
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
      cut(local[static_cast<size_t>(indices[i])], local[static_cast<size_t>(indices[i + 1])],
          local[static_cast<size_t>(indices[i + 2])]);
  }
  painter.drawTriangles(texture, out, triangles);
}

}  // namespace engine
