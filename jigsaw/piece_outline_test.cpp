/*
 * Checks the cut of a jigsaw from grid to pixels: cutGrid picks the sides, outline turns one
 * piece's sides into a polygon, and rasterize and rim turn that into coverage masks. The tests
 * probe single mask pixels or add up whole masks, so they hold the geometry to its visible result
 * and not to exact outline points.
 */
#include "jigsaw/piece_outline.h"

#include <gtest/gtest.h>

#include <numeric>

namespace jigsaw {
namespace {

// The int start value makes the sum an int, so the bytes do not wrap at 255.
int coverageSum(const Mask& m) { return std::accumulate(m.coverage.begin(), m.coverage.end(), 0); }

TEST(PieceOutline, NeighboursInterlockAndTheBorderIsStraight) {
  // The one-column and one-row grids cover pieces that are first and last at once, so two opposite
  // sides must both be flat.
  for (auto [columns, rows] : {std::pair{3, 3}, {8, 6}, {1, 4}, {5, 1}}) {
    const std::vector<PieceSides> cut = cutGrid(columns, rows, 7);
    ASSERT_EQ(cut.size(), static_cast<size_t>(columns * rows));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const PieceSides& p = cut[static_cast<size_t>(r * columns + c)];
        EXPECT_EQ(p.top == Side::Flat, r == 0);
        EXPECT_EQ(p.bottom == Side::Flat, r == rows - 1);
        EXPECT_EQ(p.left == Side::Flat, c == 0);
        EXPECT_EQ(p.right == Side::Flat, c == columns - 1);
        if (c + 1 < columns) {
          // Tab is 1 and Blank is -1, so sides that fit are each other's negative.
          EXPECT_EQ(static_cast<int>(p.right), -static_cast<int>(cut[static_cast<size_t>(r * columns + c + 1)].left));
        }
        if (r + 1 < rows) {
          EXPECT_EQ(static_cast<int>(p.bottom), -static_cast<int>(cut[static_cast<size_t>((r + 1) * columns + c)].top));
        }
      }
  }
  EXPECT_EQ(cutGrid(6, 5, 3).size(), 30u);
}

TEST(PieceOutline, ATabSticksOutAndABlankCutsIn) {
  const int cell = 100, pad = padding(cell, cell), size = cell + 2 * pad;
  // Right side only: the head's middle lies a fifth of a cell beyond the edge (tab) or inside it (blank).
  const int headX = pad + cell + 20, blankX = pad + cell - 20, middleY = size / 2;
  // `outside` is the expectation for the point beyond the right edge, `inside` for the one before
  // it: a tab covers both, a blank neither, a flat side just the inner one.
  struct Case {
    Side right;
    bool outside, inside;
  } cases[] = {{Side::Tab, true, true}, {Side::Blank, false, false}, {Side::Flat, false, true}};
  for (const Case& c : cases) {
    PieceSides sides;
    sides.right = c.right;
    const Mask m = rasterize(outline(sides, cell, cell), size, size);
    EXPECT_EQ(m.at(headX, middleY) > 200, c.outside) << static_cast<int>(c.right);
    EXPECT_EQ(m.at(blankX, middleY) > 200, c.inside) << static_cast<int>(c.right);
    EXPECT_GT(m.at(pad + cell / 2, pad + 10), 250) << "the cell itself is covered";
    EXPECT_EQ(m.at(1, 1), 0) << "the padding's corner is clear";
  }
}

TEST(PieceOutline, ThePiecesOfAGridCoverThePictureOnce) {
  // A tab takes exactly what its neighbour's blank gives up, so the pieces
  // together cover as much as the picture, with no gap and no overlap.
  const int columns = 4, rows = 3, cell = 60;
  const std::vector<PieceSides> cut = cutGrid(columns, rows, 11);
  const int size = cell + 2 * padding(cell, cell);
  long total = 0;
  for (const PieceSides& s : cut) total += coverageSum(rasterize(outline(s, cell, cell), size, size));
  const double expected = 255.0 * columns * rows * cell * cell;
  // The expected sum is 255 * 12 * 3600 = 11,016,000; the tolerance leaves about 22,000 for
  // rounding along the edges.
  EXPECT_NEAR(static_cast<double>(total) / expected, 1.0, 0.002);
}

TEST(PieceOutline, TheRimIsABandInsideTheEdge) {
  const int cell = 80, size = cell + 2 * padding(cell, cell);
  const Mask m = rasterize(outline(PieceSides{}, cell, cell), size, size);
  const Mask band = rim(m, 2);
  const int pad = padding(cell, cell);
  // With flat sides the cell starts at column `pad`, so this pixel is the first covered one, well
  // within a band of 2.
  EXPECT_GT(band.at(pad, size / 2), 200) << "on the edge";
  EXPECT_EQ(band.at(size / 2, size / 2), 0) << "not in the middle";
  EXPECT_EQ(band.at(1, size / 2), 0) << "not outside";
}

}  // namespace
}  // namespace jigsaw
