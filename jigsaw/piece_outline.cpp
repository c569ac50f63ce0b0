/*
 * Cuts a picture grid into interlocking jigsaw pieces and turns each piece into pixel masks.
 * cutGrid decides which sides carry a tab or a blank, outline draws one piece's sides as a closed
 * polygon in pixels, rasterize fills that polygon into an anti-aliased mask, and rim takes the
 * band along the mask's edge. Polygons have y pointing up, while mask rows run from the top down;
 * rasterize makes the turn. No state is kept between calls, so equal arguments give equal results.
 */
#include "jigsaw/piece_outline.h"

#include <algorithm>
#include <cmath>

namespace jigsaw {

namespace {

// splitmix64: the same cut for the same seed on every machine.
struct Draws {
  // Moves on with every coin, so the order of the draws is part of the result.
  std::uint64_t state;
  bool coin() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return ((z ^ (z >> 31)) >> 63) != 0;
  }
};

// Negating works because Tab and Blank have opposite values in Side.
Side opposite(Side s) { return static_cast<Side>(-static_cast<int>(s)); }

// One side from corner `a` to corner `b` (the outline runs counter-clockwise,
// so outward is to the right of the way it goes). The tab is drawn in units
// of the cell's shorter side `unit`, centred on the side: a neck that
// narrows, then a round head wider than the neck, so neighbours lock.
void appendSide(std::vector<engine::Vec2>& out, engine::Vec2 a, engine::Vec2 b, Side side, float unit) {
  // Only the starting corner is added; the next side adds the end one, so no corner appears twice.
  out.push_back(a);
  if (side == Side::Flat) return;
  const float length = glm::length(b - a);
  const engine::Vec2 along = (b - a) / length;
  // A quarter turn clockwise: going right along the bottom, (1, 0) gives (0, -1), which points out
  // of the cell.
  const engine::Vec2 outward{along.y, -along.x};
  // A blank is the same tab turned inward. The shape is symmetric about the middle of the side, so
  // two neighbours that run along it in opposite directions still trace the same curve.
  const float sign = side == Side::Tab ? 1.0f : -1.0f;
  auto at = [&](float u, float v) { return a + along * (length * 0.5f + (u - 0.5f) * unit) + outward * (v * unit * sign); };
  constexpr float kHeadY = 0.20f, kHeadR = 0.12f, kNeckTop = 0.10f;
  // Half the neck's width where it meets the head circle: sqrt(0.12² - 0.10²), about 0.066,
  // against the head's 0.12.
  const float neckHalf = std::sqrt(kHeadR * kHeadR - (kHeadY - kNeckTop) * (kHeadY - kNeckTop));
  auto quadratic = [&](engine::Vec2 p0, engine::Vec2 c, engine::Vec2 p1) {
    // Starts at 1 because the caller has already added p0.
    for (int i = 1; i <= 6; ++i) {
      const float t = static_cast<float>(i) / 6.0f;
      const engine::Vec2 p = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * c + t * t * p1;
      out.push_back(at(p.x, p.y));
    }
  };
  out.push_back(at(0.38f, 0));
  quadratic({0.38f, 0}, {0.46f, 0.02f}, {0.5f - neckHalf, kNeckTop});
  const float from = std::atan2(kNeckTop - kHeadY, -neckHalf);  // left of the neck, below the centre
  // The full turn taken off sends the arc over the top of the head, from about -124 to -416
  // degrees; without it the arc would cut straight across the neck.
  const float to = std::atan2(kNeckTop - kHeadY, neckHalf) - 2.0f * 3.14159265f;
  constexpr int kArcSteps = 24;
  // Both ends are left out: the curve before and the point after the loop supply them.
  for (int i = 1; i < kArcSteps; ++i) {
    const float angle = from + (to - from) * static_cast<float>(i) / kArcSteps;
    out.push_back(at(0.5f + kHeadR * std::cos(angle), kHeadY + kHeadR * std::sin(angle)));
  }
  out.push_back(at(0.5f + neckHalf, kNeckTop));
  quadratic({0.5f + neckHalf, kNeckTop}, {0.54f, 0.02f}, {0.62f, 0});
}

}  // namespace

// Each inner edge is drawn once, by the piece on its left or above it, and the neighbour gets the
// opposite, so the two always fit. Sides on the border are never touched and keep their default. A
// 3 x 3 grid takes 12 coins; changing the loop order would change the cut for every seed.
std::vector<PieceSides> cutGrid(int columns, int rows, std::uint32_t seed) {
  std::vector<PieceSides> pieces(static_cast<size_t>(std::max(0, columns * rows)));
  Draws draws{seed * 0x100000001B3ull + 0xCBF29CE484222325ull};
  auto piece = [&](int c, int r) -> PieceSides& { return pieces[static_cast<size_t>(r * columns + c)]; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (c + 1 < columns) {
        piece(c, r).right = draws.coin() ? Side::Tab : Side::Blank;
        piece(c + 1, r).left = opposite(piece(c, r).right);
      }
      if (r + 1 < rows) {
        piece(c, r).bottom = draws.coin() ? Side::Tab : Side::Blank;
        piece(c, r + 1).top = opposite(piece(c, r).bottom);
      }
    }
  return pieces;
}

// Room around the cell for a tab on any side. A head reaches 0.20 + 0.12 = 0.32 of the shorter
// side, 12.8 pixels for a cell of 40, so kTabReach must not be less than that.
int padding(int cellWidth, int cellHeight) {
  return static_cast<int>(std::ceil(kTabReach * static_cast<float>(std::min(cellWidth, cellHeight)))) + 2;
}

std::vector<engine::Vec2> outline(const PieceSides& sides, int cellWidth, int cellHeight) {
  const float p = static_cast<float>(padding(cellWidth, cellHeight));
  const float w = static_cast<float>(cellWidth), h = static_cast<float>(cellHeight);
  const float unit = std::min(w, h);
  std::vector<engine::Vec2> out;
  // The sides must follow in this counter-clockwise order, since appendSide takes the right of its
  // direction as outward. The polygon closes by itself, from the last point to the first.
  appendSide(out, {p, p}, {p + w, p}, sides.bottom, unit);
  appendSide(out, {p + w, p}, {p + w, p + h}, sides.right, unit);
  appendSide(out, {p + w, p + h}, {p, p + h}, sides.top, unit);
  appendSide(out, {p, p + h}, {p, p}, sides.left, unit);
  return out;
}

// Even-odd filling with four scan lines per pixel row and exact coverage across each line. A
// polygon of fewer than three points gives an empty mask.
Mask rasterize(const std::vector<engine::Vec2>& polygon, int width, int height) {
  Mask m{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0)};
  if (polygon.size() < 3 || width <= 0 || height <= 0) return m;
  constexpr int kSamples = 4;
  std::vector<float> row(static_cast<size_t>(width));
  std::vector<float> crossings;
  for (int j = 0; j < height; ++j) {
    std::fill(row.begin(), row.end(), 0.0f);
    for (int k = 0; k < kSamples; ++k) {
      // Row 0 is the top one: with a height of 10 it samples y at 9.125, 9.375, 9.625 and 9.875.
      const float y = static_cast<float>(height - 1 - j) + (static_cast<float>(k) + 0.5f) / kSamples;
      crossings.clear();
      for (size_t i = 0; i < polygon.size(); ++i) {
        const engine::Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // Counting only one end as inside makes a vertex on the line count once, skips level
        // edges, so the division below is never by zero, and keeps the crossings in pairs.
        if ((a.y <= y) == (b.y <= y)) continue;
        crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const float x0 = std::clamp(crossings[i], 0.0f, static_cast<float>(width));
        const float x1 = std::clamp(crossings[i + 1], 0.0f, static_cast<float>(width));
        // A span from 2.25 to 4.5 adds 0.75 to pixel 2, 1 to pixel 3 and 0.5 to pixel 4.
        for (int x = static_cast<int>(x0); x < width && static_cast<float>(x) < x1; ++x)
          row[static_cast<size_t>(x)] += std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
      }
    }
    for (int x = 0; x < width; ++x)
      m.coverage[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(row[static_cast<size_t>(x)] / kSamples, 0.0f, 1.0f) * 255.0f));
  }
  return m;
}

Mask rim(const Mask& mask, int thickness) {
  // Erosion by a square of side 2 * thickness + 1, one direction at a time.
  const int w = mask.width, h = mask.height;
  auto index = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
  std::vector<std::uint8_t> across(mask.coverage.size()), eroded(mask.coverage.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = 255;
      for (int d = -thickness; d <= thickness; ++d) {
        const int xx = x + d;
        // Beyond the mask counts as empty, so a shape touching the border gets a rim there too.
        v = std::min<std::uint8_t>(v, xx < 0 || xx >= w ? 0 : mask.coverage[index(xx, y)]);
      }
      across[index(x, y)] = v;
    }
  // Taking the column minimum of the row minima gives the minimum of the whole square, with far
  // fewer reads.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = 255;
      for (int d = -thickness; d <= thickness; ++d) {
        const int yy = y + d;
        v = std::min<std::uint8_t>(v, yy < 0 || yy >= h ? 0 : across[index(x, yy)]);
      }
      eroded[index(x, y)] = v;
    }
  Mask out{w, h, std::vector<std::uint8_t>(mask.coverage.size())};
  // Deep inside, both values are 255 and cancel out; near the edge the eroded one is lower and the
  // difference stays.
  for (size_t i = 0; i < out.coverage.size(); ++i)
    out.coverage[i] = static_cast<std::uint8_t>(std::max(0, mask.coverage[i] - eroded[i]));
  return out;
}

}  // namespace jigsaw
