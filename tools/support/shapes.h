#pragma once
// Drawing helpers over tools::Raster: colour arithmetic, point lists for
// curves, stars and rounded shapes, strokes, and a pen that draws in design
// units so one illustration can be rendered at several sizes.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/support/raster.h"

namespace tools {

inline constexpr float kPi = 3.14159265358979f;

using Pt = std::pair<float, float>;
using Points = std::vector<Pt>;

Rgba hex(std::uint32_t rgb, std::uint8_t alpha = 255);
inline bool operator==(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// t = 0 gives a, t = 1 gives b (alpha mixed too).
Rgba mix(Rgba a, Rgba b, float t);
Rgba darker(Rgba c, float t);
Rgba lighter(Rgba c, float t);
Rgba withAlpha(Rgba c, std::uint8_t alpha);

// Angles in degrees, 0 pointing right, growing clockwise (y down).
Points ellipseArc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg, int steps = 48);
Points cubic(Pt p0, Pt p1, Pt p2, Pt p3, int steps = 24);
Points star(float cx, float cy, float outer, float inner, int tips = 5, float turnDeg = -90);
Points regular(float cx, float cy, float radius, int sides, float turnDeg = -90);
Points roundedRect(float x, float y, float w, float h, float radius);
// Rotates points around (cx, cy).
Points rotated(const Points& pts, float cx, float cy, float deg);
// Appends b to a (for building outlines piece by piece).
Points& append(Points& a, const Points& b);

// The area between two closed outlines (a frame, a rim).
void fillRing(Raster& r, const Points& outer, const Points& inner, Rgba c);
// A polyline with round joints and ends; opaque colours keep joints clean.
void stroke(Raster& r, const Points& pts, float thickness, Rgba c);
// Blends `layer` over `dst` only where `mask` is opaque; the three share size.
void composite(Raster& dst, const Raster& layer, const Raster& mask);
// Box-filtered reduction by a whole factor (for small renderings).
Raster downscale(const Raster& src, int factor);

// Draws in design units: a point (x, y) lands at (ox + x * scale, oy + y * scale).
class Pen {
 public:
  Pen(Raster& target, float scale, float ox = 0, float oy = 0) : r_(target), s_(scale), ox_(ox), oy_(oy) {}
  Raster& raster() { return r_; }
  float scale() const { return s_; }
  Pt map(Pt p) const { return {ox_ + p.first * s_, oy_ + p.second * s_}; }
  // A pen with the same mapping on another raster of the same size (layers, masks).
  Pen on(Raster& other) const { return Pen(other, s_, ox_, oy_); }

  void rect(float x, float y, float w, float h, Rgba c);
  void roundedRect(float x, float y, float w, float h, float radius, Rgba c);
  void circle(float cx, float cy, float radius, Rgba c);
  void ellipse(float cx, float cy, float rx, float ry, Rgba c);
  // An ellipse turned by deg around its centre.
  void ellipse(float cx, float cy, float rx, float ry, float deg, Rgba c);
  void ring(float cx, float cy, float radius, float thickness, Rgba c);
  void poly(const Points& pts, Rgba c);
  void ringShape(const Points& outer, const Points& inner, Rgba c);
  void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
  void stroke(const Points& pts, float thickness, Rgba c);

 private:
  Points mapped(const Points& pts) const;
  Raster& r_;
  float s_, ox_, oy_;
};

}  // namespace tools
