#include "engine/render/triangle_split.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Half the rasteriser's 2^31 limit, for the rounding of its fixed-point inputs.
constexpr double kRiskBudget = 1 << 30;
// Vertices further outside the surface than this are clipped before the
// rasteriser turns them into integers.
constexpr double kFarOutside = 16384;

struct Point {
  double x = 0, y = 0;
  double operator[](int axis) const { return axis == 0 ? x : y; }
  double& operator[](int axis) { return axis == 0 ? x : y; }
};

// One triangle of the mesh with its texture measured in texels.
struct Triangle {
  std::array<const Vertex*, 3> corner;
  std::array<Point, 3> p;  // positions
  double cross = 0;         // twice the signed area

  Triangle(const Vertex& a, const Vertex& b, const Vertex& c) : corner{&a, &b, &c} {
    for (int i = 0; i < 3; ++i) p[i] = {corner[i]->position.x, corner[i]->position.y};
    cross = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  }

  // What the rasteriser's fixed-point sums reach: 4 x doubled area x texel span.
  double risk(const RasterTarget& t) const {
    double span = 1;
    if (t.textureWidth > 0 && t.textureHeight > 0) {
      auto range = [&](auto coordinate, int texels) {
        double lo = coordinate(*corner[0]), hi = lo;
        for (const Vertex* v : corner) lo = std::min(lo, coordinate(*v)), hi = std::max(hi, coordinate(*v));
        return (hi - lo) * texels + 1;  // +1: the rasteriser rounds each coordinate to a texel
      };
      span = std::max({span, range([](const Vertex& v) { return double(v.uv.x); }, t.textureWidth),
                       range([](const Vertex& v) { return double(v.uv.y); }, t.textureHeight)});
    }
    return 4 * std::abs(cross) * span;
  }

  bool reachesFar(const RasterTarget& t) const {
    return std::any_of(p.begin(), p.end(), [&](const Point& q) {
      return !std::isfinite(q.x) || !std::isfinite(q.y) || q.x < -kFarOutside || q.y < -kFarOutside ||
             q.x > t.size.x + kFarOutside || q.y > t.size.y + kFarOutside;
    });
  }

  // Texels crossed per pixel of movement, at most, in either texture direction.
  double texelsPerPixel(const RasterTarget& t) const {
    if (cross == 0 || t.textureWidth <= 0 || t.textureHeight <= 0) return 0;
    auto gradient = [&](double a, double b, double c) {
      double dx = ((b - a) * (p[2].y - p[0].y) - (c - a) * (p[1].y - p[0].y)) / cross;
      double dy = ((c - a) * (p[1].x - p[0].x) - (b - a) * (p[2].x - p[0].x)) / cross;
      return std::abs(dx) + std::abs(dy);
    };
    const Vertex &a = *corner[0], &b = *corner[1], &c = *corner[2];
    return std::max(gradient(a.uv.x, b.uv.x, c.uv.x) * t.textureWidth, gradient(a.uv.y, b.uv.y, c.uv.y) * t.textureHeight);
  }

  // The vertex at q, inside the triangle: texture coordinates and colour as
  // the rasteriser would interpolate them there.
  Vertex at(const Point& q) const {
    double w1 = ((q.x - p[0].x) * (p[2].y - p[0].y) - (q.y - p[0].y) * (p[2].x - p[0].x)) / cross;
    double w2 = ((p[1].x - p[0].x) * (q.y - p[0].y) - (p[1].y - p[0].y) * (q.x - p[0].x)) / cross;
    double w0 = 1 - w1 - w2;
    // Every cut point lies in the triangle, so what it carries lies between
    // the corners' values; rounding puts a point on an edge a hair outside,
    // and a texture coordinate of -1e-7 makes SDL refuse the whole mesh.
    auto mix = [&](float a, float b, float c) {
      double v = std::clamp(w0 * a + w1 * b + w2 * c, double(std::min({a, b, c})), double(std::max({a, b, c})));
      return static_cast<float>(v);
    };
    const Vertex &a = *corner[0], &b = *corner[1], &c = *corner[2];
    Vertex v;
    v.position = {static_cast<float>(q.x), static_cast<float>(q.y)};
    v.uv = {mix(a.uv.x, b.uv.x, c.uv.x), mix(a.uv.y, b.uv.y, c.uv.y)};
    v.color = {mix(a.color.r, b.color.r, c.color.r), mix(a.color.g, b.color.g, c.color.g),
               mix(a.color.b, b.color.b, c.color.b), mix(a.color.a, b.color.a, c.color.a)};
    return v;
  }
};

// A corner of a clipped piece, and what the piece's edge from it to the next
// corner lies on: one of the triangle's edges (0..2), or a grid line (-1).
struct Corner {
  Point at;
  int edge = -1;
};

// Where the edge from `from` meets the line `coordinate[axis] == line`.
// Points on a triangle edge come from that edge's two ends taken in a fixed
// order, so the triangle on the other side of the edge (and the next cell)
// computes the very same point.
Point crossing(const Triangle& t, const Corner& from, const Corner& to, int axis, double line) {
  Point q = from.at;
  int other = 1 - axis;
  if (from.edge < 0) {  // along a grid line of the other direction: only this coordinate changes
    q[axis] = line;
    return q;
  }
  Point a = t.p[static_cast<size_t>(from.edge)], b = t.p[static_cast<size_t>((from.edge + 1) % 3)];
  if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
  if (a[axis] == b[axis]) return to.at;  // parallel to the line: cannot cross it
  double s = (line - a[axis]) / (b[axis] - a[axis]);
  q[axis] = line;
  q[other] = a[other] + (b[other] - a[other]) * s;
  return q;
}

// Keeps the part of `piece` with coordinate[axis] >= line (keepAbove) or <= line.
void clip(const Triangle& t, std::vector<Corner>& piece, std::vector<Corner>& scratch, int axis, double line,
          bool keepAbove) {
  auto inside = [&](const Corner& c) { return keepAbove ? c.at[axis] >= line : c.at[axis] <= line; };
  scratch.clear();
  for (size_t i = 0; i < piece.size(); ++i) {
    const Corner& from = piece[i];
    const Corner& to = piece[(i + 1) % piece.size()];
    bool in = inside(from);
    if (in) scratch.push_back(from);
    if (in != inside(to)) {
      // Leaving: the piece goes on along the line; entering: along the edge it came in by.
      scratch.push_back({crossing(t, from, to, axis, line), in ? -1 : from.edge});
    }
  }
  piece.swap(scratch);
}

// The largest power-of-two cell in which every piece stays within the budget:
// a piece inside an s x s cell has a doubled area of at most s^2 and spans at
// most texelsPerPixel x 2s texels.
double cellSize(double texelsPerPixel) {
  double s = 4096;
  while (s > 16 && 4 * s * s * (texelsPerPixel * 2 * s + 1) > kRiskBudget) s /= 2;
  return s;
}

template <class Visit>
void forEachTriangle(std::span<const Vertex> vertices, std::span<const int> indices, Visit visit) {
  size_t count = indices.empty() ? vertices.size() : indices.size();
  auto vertex = [&](size_t i) -> const Vertex* {
    size_t k = indices.empty() ? i : static_cast<size_t>(indices[i]);
    if (!indices.empty() && (indices[i] < 0 || k >= vertices.size())) return nullptr;
    return &vertices[k];
  };
  for (size_t i = 0; i + 2 < count; i += 3) {
    const Vertex *a = vertex(i), *b = vertex(i + 1), *c = vertex(i + 2);
    if (a && b && c) visit(Triangle(*a, *b, *c));
  }
}

}  // namespace

bool needsSplitting(std::span<const Vertex> vertices, std::span<const int> indices, const RasterTarget& target) {
  bool needed = false;
  forEachTriangle(vertices, indices, [&](const Triangle& t) {
    needed = needed || t.reachesFar(target) || t.risk(target) > kRiskBudget;
  });
  return needed;
}

void splitForRaster(std::span<const Vertex> vertices, std::span<const int> indices, const RasterTarget& target,
                    std::vector<Vertex>& outVertices, std::vector<int>& outIndices) {
  outVertices.clear();
  outIndices.clear();
  double texelsPerPixel = 0;
  forEachTriangle(vertices, indices,
                  [&](const Triangle& t) { texelsPerPixel = std::max(texelsPerPixel, t.texelsPerPixel(target)); });
  const double cell = cellSize(texelsPerPixel);
  std::vector<Corner> column, piece, scratch;
  forEachTriangle(vertices, indices, [&](const Triangle& t) {
    if (!(std::abs(t.cross) > 1e-9)) return;  // no area (or not a number): nothing to draw
    double x0 = std::max(0.0, std::min({t.p[0].x, t.p[1].x, t.p[2].x}));
    double x1 = std::min(double(target.size.x), std::max({t.p[0].x, t.p[1].x, t.p[2].x}));
    double y0 = std::max(0.0, std::min({t.p[0].y, t.p[1].y, t.p[2].y}));
    double y1 = std::min(double(target.size.y), std::max({t.p[0].y, t.p[1].y, t.p[2].y}));
    if (!(x0 < x1 && y0 < y1)) return;  // wholly outside the surface
    for (double cx = std::floor(x0 / cell) * cell; cx < x1; cx += cell) {
      column = {{t.p[0], 0}, {t.p[1], 1}, {t.p[2], 2}};
      clip(t, column, scratch, 0, std::max(cx, 0.0), true);
      clip(t, column, scratch, 0, std::min(cx + cell, double(target.size.x)), false);
      if (column.size() < 3) continue;
      for (double cy = std::floor(y0 / cell) * cell; cy < y1; cy += cell) {
        piece = column;
        clip(t, piece, scratch, 1, std::max(cy, 0.0), true);
        clip(t, piece, scratch, 1, std::min(cy + cell, double(target.size.y)), false);
        if (piece.size() < 3) continue;
        int base = static_cast<int>(outVertices.size());
        for (const Corner& c : piece) outVertices.push_back(t.at(c.at));
        const int n = static_cast<int>(piece.size());
        if (n == 4) {
          // SDL's software renderer draws two triangles that make an upright
          // rectangle as a blit of a whole-pixel rectangle, rounding its
          // corners down: neighbouring cells then leave a one-pixel crack.
          // A fan from the centre is never taken for such a rectangle.
          Point centre;
          for (const Corner& c : piece) centre = {centre.x + c.at.x / 4, centre.y + c.at.y / 4};
          outVertices.push_back(t.at(centre));
          for (int k = 0; k < 4; ++k) outIndices.insert(outIndices.end(), {base + 4, base + k, base + (k + 1) % 4});
        } else {
          for (int k = 1; k + 1 < n; ++k) outIndices.insert(outIndices.end(), {base, base + k, base + k + 1});
        }
      }
    }
  });
}

}  // namespace engine
