/*
 * Turns a label's text into one texture and draws it as a single quad. draw() calls update(),
 * which rebuilds the picture only when the text, style, box or scale differs from the last build.
 * A rebuild lays the text out in pixels, shrinks it if asked, renders each piece with SDL_ttf and
 * blends the pieces into one buffer. The region members remember where that picture lies relative
 * to the rectangle, and draw() converts this back to local units. The label's own colour is
 * applied there, on the vertices, so changing it needs no rebuild.
 */
#include "engine/text/label.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/object.h"
#include "engine/text/font.h"
#include "engine/ui/perspective_view.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Larger pictures would cost more memory than any screen shows.
constexpr int kMaxTextureSide = 4096;

// Measures text for the layout in pixels at one size. It asks Fonts at each call instead of
// holding a pointer, since the cache may close a font in between; without a font the measures are
// 0.
class FontMeasure : public TextMeasure {
 public:
  explicit FontMeasure(int pixelSize) : size_(pixelSize) {}

  float width(std::string_view text, const TextStyle& style) override {
    TTF_Font* f = Fonts::get(size_, style.bold, style.italic);
    int w = 0, h = 0;
    // The view need not end in a zero byte, which SDL_ttf requires, hence the copy into a string.
    if (!f || text.empty() || TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  }
  float lineHeight() override {
    TTF_Font* f = Fonts::get(size_);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0;
  }
  float fontHeight() override {
    TTF_Font* f = Fonts::get(size_);
    return f ? static_cast<float>(TTF_FontHeight(f)) : 0;
  }

 private:
  int size_;
};

// Rounds to the nearest whole pixel size: 15 units at 1.5 pixels per unit is 22.5 and gives 23.
// Tiny sizes become 1.
int toPixels(float canvasUnits, float pixelsPerUnit) {
  return std::clamp(static_cast<int>(std::lround(canvasUnits * pixelsPerUnit)), 1, Fonts::kMaxPixelSize);
}

// One rendered piece waiting to be copied into the label's picture.
struct Glyphs {
  SDL_Surface* surface;  // ARGB8888, white glyphs in the alpha channel
  int x, y;              // top-left, pixels from the rectangle's top-left corner
  Color32 color;
};

// Straight-alpha "over" of a glyph pixel of the run's colour.
void blend(std::uint8_t* dst, Color32 c, int coverage) {
  float sa = static_cast<float>(coverage) / 255.0f * (static_cast<float>(c.a) / 255.0f);
  // Leaving here also keeps oa above zero for the division in mix().
  if (sa <= 0) return;
  // Colours are weighted by alpha and divided by the total, so the result stays straight alpha.
  // Over an empty pixel, da is 0: the colour is stored unchanged and only the alpha carries the
  // coverage.
  float da = dst[3] / 255.0f;
  float oa = sa + da * (1 - sa);
  auto mix = [&](float s, std::uint8_t d) {
    return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
  };
  dst[0] = mix(c.r, dst[0]);
  dst[1] = mix(c.g, dst[1]);
  dst[2] = mix(c.b, dst[2]);
  dst[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
}

}  // namespace

bool Label::update() {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Rect r = rt->rect();
  Mat4 m = object().localToWorld();
  // Pixels per canvas unit; the vertical scale sets the glyph size so a
  // squeezed label squeezes its glyphs instead of reflowing.
  float sx = glm::length(Vec2(m[0])), sy = glm::length(Vec2(m[1]));
  float s = sy > 0 ? sy : sx;
  // The box is compared in pixels and the position is left out, so moving a label keeps its
  // picture while resizing or scaling it makes a new one.
  Key key{text, fontSize, minFontSize, lineSpacing, bold, autoSize, richText, wordWrap, alignment, verticalAlignment,
          overflow, r.width * s, r.height * s, s};
  // built_ forces the first build. A build that gave no picture counts too and is not repeated
  // until the key changes.
  if (!built_ || !(key == key_)) {
    key_ = key;
    built_ = true;
    rebuild(key);
  }
  return texture_ != nullptr;
}

void Label::rebuild(const Key& key) {
  // Old results go first, so the early return below leaves no texture and draw() shows nothing.
  texture_.reset();
  layout_ = {};
  textSize_ = {0, 0};
  regionX_ = regionY_ = regionW_ = regionH_ = 0;
  const float s = key.pixelsPerUnit;
  resolvedFontSize_ = key.fontSize;
  // Written as !(s > 0) so that a NaN scale is refused along with zero and negative ones.
  if (key.text.empty() || !(s > 0) || !std::isfinite(s) || !std::isfinite(key.fontSize) ||
      !std::isfinite(key.minFontSize) || !Fonts::get(toPixels(key.fontSize, s)))
    return;

  TextStyle base;
  base.bold = key.bold;
  std::vector<TextRun> runs = key.richText ? parseRichText(key.text, base) : plainRuns(key.text, base);
  LayoutOptions options{key.boxWidth, key.boxHeight, key.wordWrap, key.lineSpacing, key.alignment,
                        key.verticalAlignment, key.overflow};

  auto layoutAt = [&](int px) {
    FontMeasure measure(px);
    return layoutText(runs, options, measure);
  };
  int px = toPixels(key.fontSize, s);
  TextLayout layout = layoutAt(px);
  if (key.autoSize && !layout.fits) {
    // The largest size that fits, by halving the range: fitting only gets
    // easier as the size goes down.
    int lo = std::min(toPixels(key.minFontSize, s), px), hi = px - 1;
    // The minimum is laid out first and kept if nothing larger fits, even when it overflows too.
    // With a minimum of 10 and px at 40, the search covers 11 to 39 and tries 25 first; if that
    // fits, 26 to 39 remain, otherwise 11 to 24.
    TextLayout best = layoutAt(lo);
    int bestPx = lo;
    ++lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      TextLayout l = layoutAt(mid);
      if (l.fits) {
        best = std::move(l);
        bestPx = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    layout = std::move(best);
    px = bestPx;
  }
  resolvedFontSize_ = static_cast<float>(px) / s;
  textSize_ = {layout.width / s, layout.height / s};

  // Render every piece, then size the picture to what was rendered.
  TTF_Font* regular = Fonts::get(px);
  int ascent = regular ? TTF_FontAscent(regular) : 0;
  std::vector<Glyphs> pieces;
  // Rendered in white, so that only the alpha matters and blend() can give each run its own
  // colour.
  const SDL_Color white{255, 255, 255, 255};
  for (auto& line : layout.lines) {
    for (auto& piece : line.pieces) {
      // Empty or all-space pieces have nothing to draw; their width is already part of the layout.
      if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
      const TextStyle& style = runs[piece.run].style;
      TTF_Font* f = Fonts::get(px, style.bold, style.italic);
      if (!f) continue;
      SDL_Surface* rendered = TTF_RenderUTF8_Blended(f, piece.text.c_str(), white);
      if (!rendered) continue;
      SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? rendered
                              : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb != rendered) SDL_FreeSurface(rendered);
      if (!argb) continue;
      // Faces of one size may differ in ascent; their baselines line up.
      int baseline = ascent - TTF_FontAscent(f);
      pieces.push_back({argb, static_cast<int>(std::lround(line.x + piece.x)),
                        static_cast<int>(std::lround(line.y)) + baseline, style.color});
    }
  }

  // Bounds of all the pieces. The first one sets them outright, otherwise the initial zeros would
  // stretch the picture to the rectangle's corner.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (auto& g : pieces) {
    int gx1 = g.x + g.surface->w, gy1 = g.y + g.surface->h;
    x0 = any ? std::min(x0, g.x) : g.x;
    y0 = any ? std::min(y0, g.y) : g.y;
    x1 = any ? std::max(x1, gx1) : gx1;
    y1 = any ? std::max(y1, gy1) : gy1;
    any = true;
  }
  // Only Truncate clips to the box. In the other modes text may stick out, and x0 or y0 may be
  // negative.
  if (key.overflow == TextOverflow::Truncate) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, static_cast<int>(std::ceil(key.boxWidth)));
    y1 = std::min(y1, static_cast<int>(std::ceil(key.boxHeight)));
  }
  // Measured from the top-left, so an oversized picture loses its right and bottom parts.
  x1 = std::min(x1, x0 + kMaxTextureSide);
  y1 = std::min(y1, y0 + kMaxTextureSide);

  if (any && x1 > x0 && y1 > y0) {
    int w = x1 - x0, h = y1 - y0;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    for (auto& g : pieces) {
      SDL_Surface* sf = g.surface;
      bool locked = SDL_MUSTLOCK(sf) && SDL_LockSurface(sf) == 0;
      for (int row = 0; row < sf->h; ++row) {
        int ty = g.y + row - y0;
        if (ty < 0 || ty >= h) continue;
        // Rows are stepped in bytes by pitch, which can be larger than the width times four.
        auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(sf->pixels) +
                                                           static_cast<ptrdiff_t>(row) * sf->pitch);
        for (int col = 0; col < sf->w; ++col) {
          int tx = g.x + col - x0;
          if (tx < 0 || tx >= w) continue;
          // The top byte of an ARGB8888 pixel is its alpha, here the glyph's coverage.
          int coverage = static_cast<int>(src[col] >> 24);
          if (coverage == 0) continue;
          blend(&rgba[(static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)) * 4], g.color,
                coverage);
        }
      }
      if (locked) SDL_UnlockSurface(sf);
    }
    texture_ = std::make_shared<Texture>(w, h, std::move(rgba));
    regionX_ = x0;
    regionY_ = y0;
    regionW_ = w;
    regionH_ = h;
  }
  // pieces owns its surfaces, so they are freed whether or not a picture was made.
  for (auto& g : pieces) SDL_FreeSurface(g.surface);
  layout_ = std::move(layout);
  ++rasterCount_;
}

void Label::draw(Painter& painter) {
  if (!update()) return;
  Color c = drawColor();
  if (c.a <= 0) return;
  RectTransform* rt = rectTransform();
  Rect r = rt->rect();
  const float s = key_.pixelsPerUnit;
  // From the picture's pixels (measured from the rectangle's top-left
  // corner, y down) to the rectangle's local units.
  auto at = [&](int px, int py) {
    // Flips y: at 2 pixels per unit in a rectangle 80 high, pixel row 40 lies 20 units below the
    // top, at r.y + 60.
    return Vec2{r.x + static_cast<float>(px) / s, r.y + r.height - static_cast<float>(py) / s};
  };
  int left = regionX_, top = regionY_, right = regionX_ + regionW_, bottom = regionY_ + regionH_;
  Vertex v[4] = {
      {at(left, top), c, {0, 0}},
      {at(right, top), c, {1, 0}},
      {at(right, bottom), c, {1, 1}},
      {at(left, bottom), c, {0, 1}},
  };
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  // Upright text lands on whole screen pixels, so glyphs stay sharp.
  RectMapping(*rt).draw(painter, texture_.get(), v, indices, true);
}

}  // namespace engine
