#pragma once
// The shapes of jigsaw pieces: which side of each inner edge carries the
// tab, the outline of one piece as a polygon, and that outline drawn as a
// coverage mask (0..255 per pixel) with a rim for the piece's border.
//
// A piece's cell is `cellWidth` x `cellHeight` pixels; its mask is larger
// by `padding(...)` pixels on every side, so tabs fit. Mask rows run from
// the top, as texture rows do; outline points have y up from the mask's
// bottom-left corner.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace jigsaw {

// The side of one piece: flat (the board's border), a tab that sticks out
// or a blank that takes the neighbour's tab.
enum class Side : std::int8_t { Blank = -1, Flat = 0, Tab = 1 };

// The four sides of a piece, in the order top, right, bottom, left.
struct PieceSides {
  Side top = Side::Flat, right = Side::Flat, bottom = Side::Flat, left = Side::Flat;
};

// Tabs and blanks of a whole grid, drawn from `seed`: neighbours always
// agree (a tab on one side is a blank on the other) and border sides are
// flat. Pieces are numbered row by row from the top-left one.
std::vector<PieceSides> cutGrid(int columns, int rows, std::uint32_t seed);

// How far a tab reaches out of its cell, as a share of the cell's shorter side.
inline constexpr float kTabReach = 0.32f;
int padding(int cellWidth, int cellHeight);

// The outline of a piece, counter-clockwise, in mask pixels.
std::vector<engine::Vec2> outline(const PieceSides& sides, int cellWidth, int cellHeight);

struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> coverage;  // rows from the top
  std::uint8_t at(int x, int y) const { return coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// The polygon filled with even-odd coverage, exact across each pixel row
// and sampled four times down it.
Mask rasterize(const std::vector<engine::Vec2>& polygon, int width, int height);
// The border band of a mask, `thickness` pixels wide inside its edge.
Mask rim(const Mask& mask, int thickness);

}  // namespace jigsaw
