/*
 * Makes outlines as point lists, mixes colours and combines whole canvases. The outline functions
 * draw nothing: their points are meant for fillPolygon, directly or through fillRing, stroke or
 * Pen. Pen converts positions with map and multiplies lengths by s_, then passes the work on to
 * the canvas or to the free functions. Angles are in degrees and, as y grows downwards, increase
 * clockwise on screen.
 */
#include "tools/support/shapes.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// Rounds and then clamps, so values mixed beyond either end do not wrap around. The bounds are
// long because lround returns long and clamp needs a single type.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

}  // namespace

// The casts keep the low eight bits of each shift: 0x336699 gives 51, 102, 153.
Rgba hex(std::uint32_t rgb, std::uint8_t alpha) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), alpha};
}

// t = 0 gives a and t = 1 gives b; 100 and 200 at 0.25 give 125.
Rgba mix(Rgba a, Rgba b, float t) {
  return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t),
          channel(a.a + (b.a - a.a) * t)};
}

// The target colour carries the same alpha as c, so only the colour changes.
Rgba darker(Rgba c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba lighter(Rgba c, float t) { return mix(c, {255, 255, 255, c.a}, t); }
Rgba withAlpha(Rgba c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

// Both ends are included, giving steps + 1 points; steps must be at least 1 because it divides.
Points ellipseArc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg, int steps) {
  Points pts;
  for (int i = 0; i <= steps; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * i / steps) * kPi / 180;
    pts.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
  return pts;
}

// The four weights add up to 1, so the curve starts at p0 and ends at p3; at t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8.
Points cubic(Pt p0, Pt p1, Pt p2, Pt p3, int steps) {
  Points pts;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps, u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    pts.emplace_back(a * p0.first + b * p1.first + c * p2.first + d * p3.first,
                     a * p0.second + b * p1.second + c * p2.second + d * p3.second);
  }
  return pts;
}

// Outer and inner points alternate: five tips give ten points 36 degrees apart, and a turn of -90
// points the first tip upwards.
Points star(float cx, float cy, float outer, float inner, int tips, float turnDeg) {
  Points pts;
  for (int i = 0; i < tips * 2; ++i) {
    float a = (turnDeg + 180.0f * i / tips) * kPi / 180;
    float r = i % 2 == 0 ? outer : inner;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return pts;
}

Points regular(float cx, float cy, float radius, int sides, float turnDeg) {
  Points pts;
  for (int i = 0; i < sides; ++i) {
    float a = (turnDeg + 360.0f * i / sides) * kPi / 180;
    pts.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  return pts;
}

Points roundedRect(float x, float y, float w, float h, float r) {
  r = std::min({r, w / 2, h / 2});
  Points pts;
  append(pts, ellipseArc(x + w - r, y + r, r, r, -90, 0, 10));
  append(pts, ellipseArc(x + w - r, y + h - r, r, r, 0, 90, 10));
  append(pts, ellipseArc(x + r, y + h - r, r, r, 90, 180, 10));
  append(pts, ellipseArc(x + r, y + r, r, r, 180, 270, 10));
  return pts;
}

// A positive angle turns clockwise on screen: (1, 0) about the origin by 90 degrees becomes (0,
// 1), which is below it.
Points rotated(const Points& pts, float cx, float cy, float deg) {
  float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
  Points out;
  out.reserve(pts.size());
  for (auto [x, y] : pts) out.emplace_back(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c);
  return out;
}

// The two lists must be different objects, since a vector cannot insert its own range.
Points& append(Points& a, const Points& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Neither outline may be empty, as front() is read from both. Their directions do not matter under
// the even-odd rule.
void fillRing(Raster& r, const Points& outer, const Points& inner, Rgba c) {
  // Under the even-odd rule the two closing bridges cancel out.
  Points pts = outer;
  pts.push_back(outer.front());
  append(pts, inner);
  pts.push_back(inner.front());
  r.fillPolygon(pts, c);
}

void stroke(Raster& r, const Points& pts, float t, Rgba c) {
  for (size_t i = 0; i + 1 < pts.size(); ++i) r.line(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second, t, c);
  // Discs as wide as the line fill the gaps at bends and round off both ends. They overlap the
  // segments, so a translucent colour comes out denser there.
  for (auto [x, y] : pts) r.fillCircle(x, y, t / 2, c);
}

// Only the mask's alpha counts, and it multiplies the layer's. Both pictures must have the width
// of dst and at least its height, because one index serves all three.
void composite(Raster& dst, const Raster& layer, const Raster& mask) {
  const auto& lp = layer.pixels();
  const auto& mp = mask.pixels();
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x) {
      size_t i = (static_cast<size_t>(y) * dst.width() + x) * 4;
      if (!lp[i + 3] || !mp[i + 3]) continue;
      dst.blend(x, y, {lp[i], lp[i + 1], lp[i + 2], 255}, lp[i + 3] / 255.0f * (mp[i + 3] / 255.0f));
    }
}

// Each f by f block becomes one pixel, and columns or rows left over are dropped: a width of 10
// with f = 3 gives 3. With f = 2, one opaque red pixel and three clear ones give pure red at
// coverage 0.25, stored as alpha 64.
Raster downscale(const Raster& src, int f) {
  Raster out(src.width() / f, src.height() / f);
  const auto& p = src.pixels();
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      // Premultiplied sums keep transparent edges from darkening.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < f; ++sy)
        for (int sx = 0; sx < f; ++sx) {
          size_t i = (static_cast<size_t>(y * f + sy) * src.width() + (x * f + sx)) * 4;
          float pa = p[i + 3] / 255.0f;
          r += p[i] * pa;
          g += p[i + 1] * pa;
          b += p[i + 2] * pa;
          a += pa;
        }
      // A fully clear block has no colour to divide out, so its pixel stays transparent as
      // created.
      if (a <= 0) continue;
      out.blend(x, y, {channel(r / a), channel(g / a), channel(b / a), 255}, a / (f * f));
    }
  return out;
}

Points Pen::mapped(const Points& pts) const {
  Points out;
  out.reserve(pts.size());
  for (auto& p : pts) out.push_back(map(p));
  return out;
}

void Pen::rect(float x, float y, float w, float h, Rgba c) {
  auto p = map({x, y});
  r_.fillRect(p.first, p.second, w * s_, h * s_, c);
}
void Pen::roundedRect(float x, float y, float w, float h, float radius, Rgba c) {
  auto p = map({x, y});
  r_.fillRoundedRect(p.first, p.second, w * s_, h * s_, radius * s_, c);
}
void Pen::circle(float cx, float cy, float radius, Rgba c) {
  auto p = map({cx, cy});
  r_.fillCircle(p.first, p.second, radius * s_, c);
}
void Pen::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  auto p = map({cx, cy});
  r_.fillEllipse(p.first, p.second, rx * s_, ry * s_, c);
}
// A turned ellipse is drawn as a polygon of 41 points, because the canvas only fills ellipses
// aligned with its axes.
void Pen::ellipse(float cx, float cy, float rx, float ry, float deg, Rgba c) {
  poly(rotated(ellipseArc(cx, cy, rx, ry, 0, 360, 40), cx, cy, deg), c);
}
void Pen::ring(float cx, float cy, float radius, float thickness, Rgba c) {
  auto p = map({cx, cy});
  r_.ring(p.first, p.second, radius * s_, thickness * s_, c);
}
void Pen::poly(const Points& pts, Rgba c) { r_.fillPolygon(mapped(pts), c); }
void Pen::ringShape(const Points& outer, const Points& inner, Rgba c) { fillRing(r_, mapped(outer), mapped(inner), c); }
void Pen::line(float x0, float y0, float x1, float y1, float t, Rgba c) {
  auto a = map({x0, y0}), b = map({x1, y1});
  r_.line(a.first, a.second, b.first, b.second, t * s_, c);
}
// The tools:: prefix is needed because the member of the same name hides the free function.
void Pen::stroke(const Points& pts, float t, Rgba c) { tools::stroke(r_, mapped(pts), t * s_, c); }

}  // namespace tools
