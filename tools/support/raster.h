#pragma once
// A small RGBA canvas for content generators: anti-aliased shapes, text in
// the DejaVu fonts and PNG output, all deterministic.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

inline constexpr Rgba kWhite{255, 255, 255, 255};

class Raster {
 public:
  Raster(int width, int height, Rgba fill = {0, 0, 0, 0});
  int width() const { return w_; }
  int height() const { return h_; }

  // Blends a colour over pixel (x, y) with coverage 0..1.
  void blend(int x, int y, Rgba c, float coverage = 1.0f);
  void fillRect(float x, float y, float w, float h, Rgba c);
  void fillRoundedRect(float x, float y, float w, float h, float radius, Rgba c);
  void fillCircle(float cx, float cy, float r, Rgba c);
  void ring(float cx, float cy, float r, float thickness, Rgba c);
  void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
  // Convex or concave polygon, even-odd rule, 4x4 supersampled edges.
  void fillPolygon(const std::vector<std::pair<float, float>>& points, Rgba c);
  void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
  void verticalGradient(float x, float y, float w, float h, Rgba top, Rgba bottom);
  // Draws UTF-8 text with its top-left corner at (x, y); returns its width.
  // size in pixels; bold picks DejaVu Sans Bold.
  int text(const std::string& utf8, float x, float y, int size, Rgba c, bool bold = false);
  int textWidth(const std::string& utf8, int size, bool bold = false);
  // Centred horizontally on cx.
  void textCentered(const std::string& utf8, float cx, float y, int size, Rgba c, bool bold = false);
  void draw(const Raster& other, int x, int y);

  // Writes a PNG; throws std::runtime_error with the file name on failure.
  void savePng(const std::string& file) const;
  const std::vector<std::uint8_t>& pixels() const { return px_; }

 private:
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

}  // namespace tools
