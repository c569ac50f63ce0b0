/*
 * Draws shapes and text into a buffer of four bytes per pixel, with colour kept unmultiplied by
 * alpha. After the constructor has filled the buffer, each drawing method ends in blend, which
 * clips to the canvas, so shapes may hang over its edges. Rectangles, rounded rectangles and lines
 * become outlines for fillPolygon, while ellipses and rings count their own samples. Text takes
 * only the glyphs' alpha from SDL_ttf, through a font cache that all canvases share under one
 * lock.
 */
#include "tools/support/raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tools {

namespace {

std::string fontFile(bool bold) {
  std::string dir = "/usr/share/fonts/truetype/dejavu";
  if (const char* env = std::getenv("TAVI_FONT_DIR"); env && *env) dir = env;
  return dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

// Open fonts by size, closed when the program ends.
struct Fonts {
  std::map<std::pair<int, bool>, TTF_Font*> open;
  // Fonts have to be closed while the library is still running, so TTF_Quit comes last.
  ~Fonts() {
    for (auto& [key, f] : open) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
  }
};

// The fonts and the text library are shared: one thread draws text at a time.
std::mutex textMutex;

// The caller must hold textMutex, since neither the library start nor the cache is guarded here. A
// font that fails to open throws before it is cached, so the next call tries again.
TTF_Font* font(int size, bool bold) {
  static Fonts fonts;
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  auto key = std::make_pair(size, bold);
  if (auto it = fonts.open.find(key); it != fonts.open.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile(bold).c_str(), size);
  if (!f) throw std::runtime_error("cannot open the font " + fontFile(bold) + " (install fonts-dejavu-core): " + TTF_GetError());
  fonts.open[key] = f;
  return f;
}

}  // namespace

Raster::Raster(int width, int height, Rgba fill) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = fill.r;
    px_[i + 1] = fill.g;
    px_[i + 2] = fill.b;
    px_[i + 3] = fill.a;
  }
}

// Source-over blending: colours are weighted by their alphas, then divided by the resulting alpha
// oa. Opaque white at coverage 0.5 over opaque black gives a = 0.5, oa = 1 and channels of 127.5,
// rounded to 128. Over a fully transparent pixel the old colour has weight 0, so the new one is
// stored unchanged.
void Raster::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
  float a = std::min(1.0f, coverage) * c.a / 255.0f;
  std::uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
  float da = p[3] / 255.0f;
  float oa = a + da * (1 - a);
  auto mix = [&](std::uint8_t src, std::uint8_t dst) {
    // Two fully transparent colours would otherwise divide by zero.
    if (oa <= 0) return std::uint8_t(0);
    return static_cast<std::uint8_t>(std::lround((src * a + dst * da * (1 - a)) / oa));
  };
  p[0] = mix(c.r, p[0]);
  p[1] = mix(c.g, p[1]);
  p[2] = mix(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void Raster::fillRect(float x, float y, float w, float h, Rgba c) {
  fillPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c);
}

// The corners run clockwise from the top right, with y growing downwards, and the straight sides
// come from joining one arc's end to the next arc's start, so the three tables must keep the same
// order. The radius is capped at half the shorter side: 30 on a 100 by 20 rectangle becomes 10.
void Raster::fillRoundedRect(float x, float y, float w, float h, float r, Rgba c) {
  std::vector<std::pair<float, float>> pts;
  r = std::min({r, w / 2, h / 2});
  const float cx[4] = {x + w - r, x + w - r, x + r, x + r};
  const float cy[4] = {y + r, y + h - r, y + h - r, y + r};
  const float start[4] = {-90, 0, 90, 180};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= 12; ++i) {
      float a = (start[k] + 90.0f * i / 12) * static_cast<float>(M_PI) / 180;
      pts.emplace_back(cx[k] + r * std::cos(a), cy[k] + r * std::sin(a));
    }
  fillPolygon(pts, c);
}

void Raster::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
  int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(std::ceil(cx + rx + 1));
  int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(std::ceil(cy + ry + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // 4x4 samples per pixel give smooth edges.
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          float px = x + (sx + 0.5f) / 4 - cx, py = y + (sy + 0.5f) / 4 - cy;
          if ((px * px) / (rx * rx) + (py * py) / (ry * ry) <= 1) ++inside;
        }
      if (inside) blend(x, y, c, inside / 16.0f);
    }
}

void Raster::fillCircle(float cx, float cy, float r, Rgba c) { fillEllipse(cx, cy, r, r, c); }

// The band is centred on r: radius 10 with thickness 4 covers distances from 8 to 12.
void Raster::ring(float cx, float cy, float r, float t, Rgba c) {
  int x0 = static_cast<int>(std::floor(cx - r - t)), x1 = static_cast<int>(std::ceil(cx + r + t));
  int y0 = static_cast<int>(std::floor(cy - r - t)), y1 = static_cast<int>(std::ceil(cy + r + t));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          float px = x + (sx + 0.5f) / 4 - cx, py = y + (sy + 0.5f) / 4 - cy;
          float d = std::sqrt(px * px + py * py);
          if (std::abs(d - r) <= t / 2) ++inside;
        }
      if (inside) blend(x, y, c, inside / 16.0f);
    }
}

// Four sample lines cross each pixel row; the outline's crossings with a line are sorted and taken
// in pairs, and samples between a pair are inside. Coverage is summed over the whole row before
// blending, so a translucent colour is laid on a pixel only once per call.
void Raster::fillPolygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
  if (pts.size() < 3) return;
  float minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
  for (auto& [x, y] : pts) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(w_ - 1, static_cast<int>(std::ceil(maxX)));
  int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxY)));
  if (x0 > x1 || y0 > y1) return;  // entirely outside the canvas
  std::vector<float> cover(static_cast<size_t>(x1 - x0 + 1));
  std::vector<float> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(cover.begin(), cover.end(), 0.0f);
    for (int sy = 0; sy < 4; ++sy) {
      float py = y + (sy + 0.5f) / 4;
      xs.clear();
      for (size_t i = 0; i < pts.size(); ++i) {
        auto [ax, ay] = pts[i];
        auto [bx, by] = pts[(i + 1) % pts.size()];
        // An edge includes its end with the smaller y and excludes the other, so a corner exactly
        // on a sample line is not counted twice where the outline passes through it. Level edges
        // never match, which keeps by - ay from being zero. The edge from (0, 0) to (10, 20)
        // crosses the line at 5.125 at x = 2.5625.
        if ((ay <= py && by > py) || (by <= py && ay > py)) xs.push_back(ax + (py - ay) / (by - ay) * (bx - ax));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const float a = xs[i], b = xs[i + 1];
        // Clipping to x0 and x1 keeps the index into cover within bounds.
        const int lo = std::max(x0, static_cast<int>(std::floor(a))), hi = std::min(x1, static_cast<int>(std::ceil(b)));
        float* row = cover.data();
        for (int sx = 0; sx < 4; ++sx)
          for (int x = lo; x <= hi; ++x) {
            float px = x + (sx + 0.5f) / 4;
            if (px >= a && px < b) row[x - x0] += 1.0f / 16;
          }
      }
    }
    for (int x = x0; x <= x1; ++x)
      if (cover[static_cast<size_t>(x - x0)] > 0) blend(x, y, c, cover[static_cast<size_t>(x - x0)]);
  }
}

// (nx, ny) is perpendicular to the line and half the thickness long: from (0, 5) to (10, 5) with
// thickness 2 it is (0, 1), so the band spans y from 4 to 6. The ends are cut square at the two
// points.
void Raster::line(float x0, float y0, float x1, float y1, float t, Rgba c) {
  float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  float nx = -dy / len * t / 2, ny = dx / len * t / 2;
  fillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

void Raster::verticalGradient(float x, float y, float w, float h, Rgba top, Rgba bottom) {
  for (int row = static_cast<int>(y); row < static_cast<int>(y + h); ++row) {
    // Dividing by h - 1 lets the last row reach the bottom colour: with y = 0 and h = 5, t runs 0,
    // 0.25, 0.5, 0.75, 1.
    float t = h > 1 ? (row - y) / (h - 1) : 0;
    Rgba c{static_cast<std::uint8_t>(top.r + (bottom.r - top.r) * t), static_cast<std::uint8_t>(top.g + (bottom.g - top.g) * t),
           static_cast<std::uint8_t>(top.b + (bottom.b - top.b) * t), static_cast<std::uint8_t>(top.a + (bottom.a - top.a) * t)};
    for (int col = static_cast<int>(x); col < static_cast<int>(x + w); ++col) blend(col, row, c);
  }
}

int Raster::textWidth(const std::string& s, int size, bool bold) {
  int w = 0, h = 0;
  std::lock_guard lock(textMutex);
  TTF_SizeUTF8(font(size, bold), s.c_str(), &w, &h);
  return w;
}

int Raster::text(const std::string& s, float x, float y, int size, Rgba c, bool bold) {
  if (s.empty()) return 0;
  std::lock_guard lock(textMutex);
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font(size, bold), s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) throw std::runtime_error(std::string("cannot draw text: ") + TTF_GetError());
  // The conversion fixes the byte order, so alpha is the fourth byte of each pixel; rows are
  // stepped by pitch because they may be padded.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(glyphs);
  const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int row = 0; row < rgba->h; ++row)
    for (int col = 0; col < rgba->w; ++col) {
      std::uint8_t a = p[row * rgba->pitch + col * 4 + 3];
      if (a) blend(static_cast<int>(x) + col, static_cast<int>(y) + row, c, a / 255.0f);
    }
  int w = rgba->w;
  SDL_FreeSurface(rgba);
  return w;
}

// textWidth and text each take the lock themselves, so it must not be held here.
void Raster::textCentered(const std::string& s, float cx, float y, int size, Rgba c, bool bold) {
  text(s, cx - textWidth(s, size, bold) / 2.0f, y, size, c, bold);
}

void Raster::draw(const Raster& o, int x, int y) {
  for (int row = 0; row < o.h_; ++row)
    for (int col = 0; col < o.w_; ++col) {
      const std::uint8_t* p = &o.px_[(static_cast<size_t>(row) * o.w_ + col) * 4];
      // The source alpha is passed as coverage with an opaque colour; using it for both would
      // apply it twice.
      if (p[3]) blend(x + col, y + row, {p[0], p[1], p[2], 255}, p[3] / 255.0f);
    }
}

void Raster::savePng(const std::string& file) const {
  // The surface borrows px_ without copying it, so the canvas must outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(px_.data()), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error("cannot make a picture for " + file + ": " + SDL_GetError());
  int rc = IMG_SavePNG(s, file.c_str());
  // The surface is freed before the result is checked, so a failed write does not leak it.
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error("cannot write " + file + ": " + IMG_GetError());
}

}  // namespace tools
