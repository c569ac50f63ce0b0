// The board: pieces built from the picture, scattering, snapping home,
// joining neighbours into groups, hints, and its saved progress.

#include "jigsaw/jigsaw_test_support.h"

#include "jigsaw/board_save.h"

namespace jigsaw_test {
namespace {

using Board = JigsawTest;

TEST_F(Board, EachPieceIsAnObjectWithItsRecordAtItsHome) {
  PuzzleController& b = board(4, 3);
  ASSERT_EQ(b.pieceCount(), 12);
  for (int i = 0; i < 12; ++i) {
    PuzzlePiece& p = b.piece(i);
    EXPECT_EQ(&p.transform->parent()->getComponent<PuzzleController>()->object(), &b.object());
    ASSERT_NE(p.renderer.get(), nullptr);
    EXPECT_EQ(p.transform->childCount(), 1u) << "its rim";
    // Cells of one unit, the picture centred on the board.
    EXPECT_FLOAT_EQ(p.startPosition.x, static_cast<float>(b.column(i)) - 1.5f);
    // Rows count downwards while y grows upwards: in three rows, row 0 is at y 1 and row 2 at -1.
    // Column 0 of four is at x -1.5.
    EXPECT_FLOAT_EQ(p.startPosition.y, 1.0f - static_cast<float>(b.row(i)));
    // The mask reaches out for the tabs: the drawn picture is larger than the cell.
    EXPECT_GT(p.size.x, 1.5f);
    EXPECT_NEAR(p.GetPieceCenterOffset().x, 0, 1e-4);
  }
  EXPECT_EQ(b.placedCount(), 0);
}

TEST_F(Board, APictureTooSmallOrMissingIsRefusedWithItsReason) {
  PuzzleController& small = board(4, 3, "Small", false);
  // Split 4x3, a 20 by 20 picture leaves cells only 5 pixels wide.
  small.picture.asset = rampPicture(20, 20);
  EXPECT_FALSE(small.Prepare());
  EXPECT_TRUE(logged("too small for 4x3 pieces"));
  PuzzleController& none = board(2, 2, "None", false);
  none.picture = {};
  EXPECT_FALSE(none.Prepare());
  EXPECT_TRUE(logged("no picture is set"));
}

TEST_F(Board, ScatteringLeavesEveryPieceLooseAwayFromHome) {
  PuzzleController& b = board(5, 4);
  b.Scatter(3);
  for (int i = 0; i < b.pieceCount(); ++i) {
    EXPECT_FALSE(b.isPlaced(i));
    // Half a cell is also the distance at which the drop test expects no snapping, so a scattered
    // piece does not start within reach of home.
    EXPECT_GE(glm::distance(place(b, i), home(b, i)), 0.5f);
    EXPECT_LE(std::abs(place(b, i).x), 6.5f);
    EXPECT_LE(std::abs(place(b, i).y), 4.5f);
    // After a scatter no pieces are joined: each one is the sole member of its group.
    EXPECT_EQ(b.groupMembers(b.groupOf(i)), std::vector<int>{i});
  }
}

TEST_F(Board, ADropNearHomePlacesThePieceAndFarFromItDoesNot) {
  PuzzleController& b = board(3, 3);
  b.Scatter(1);
  struct Case {
    float off;
    // Offsets are in cells of one unit, so the snapping limit is pinned between 0.34 and 0.5.
    bool placed;
  } cases[] = {{0.2f, true}, {0.34f, true}, {0.5f, false}};
  int piece = 0;
  for (const Case& c : cases) {
    // MoveGroup takes a displacement, so the wanted place minus the present one lands the piece
    // exactly on target. The other tests position pieces the same way.
    b.MoveGroup(b.groupOf(piece), home(b, piece) + Vec2{c.off, 0} - place(b, piece));
    EXPECT_EQ(b.Drop(piece), c.placed) << c.off;
    EXPECT_EQ(b.isPlaced(piece), c.placed) << c.off;
    if (c.placed) {
      EXPECT_EQ(place(b, piece), home(b, piece)) << "exactly home";
      EXPECT_FALSE(b.piece(piece).transform->child(0).activeSelf()) << "the rim goes";
      EXPECT_FALSE(b.PieceAt(home(b, piece))) << "a placed piece is not taken again";
    }
    // Each case takes a fresh piece, since one that has been placed could not show a refusal.
    ++piece;
  }
}

TEST_F(Board, NeighboursDroppedSideBySideJoinAndMoveTogether) {
  PuzzleController& b = board(3, 3);
  b.Scatter(2);
  // Piece 0 and its right neighbour 1, put side by side a little off, far from home.
  const Vec2 spot{4, -3};
  // Piece numbers are passed as group numbers here, which relies on a scatter naming each group
  // after its piece. The spot is outside the 3x3 board, which reaches 1.5 from its centre, so a
  // drop there can join pieces but not place them.
  b.MoveGroup(0, spot - place(b, 0));
  b.MoveGroup(1, spot + (home(b, 1) - home(b, 0)) + Vec2{0.1f, -0.1f} - place(b, 1));
  // Drop also answers true for a join, not just for a piece that reached home.
  EXPECT_TRUE(b.Drop(1));
  EXPECT_EQ(b.groupOf(0), b.groupOf(1));
  EXPECT_NEAR(glm::distance(place(b, 1) - place(b, 0), home(b, 1) - home(b, 0)), 0, 1e-5) << "aligned as in the picture";
  // A drag of either moves both.
  const Vec2 before = place(b, 0);
  b.MoveGroup(b.groupOf(1), {-1, 0.5f});
  EXPECT_NEAR(glm::distance(place(b, 0), before + Vec2{-1, 0.5f}), 0, 1e-5);
  // The group dropped near home places both pieces.
  b.MoveGroup(b.groupOf(0), home(b, 0) + Vec2{0.1f, 0.1f} - place(b, 0));
  // The group is about 0.14 from home, within snapping reach; dropping one member places them all.
  EXPECT_TRUE(b.Drop(0));
  EXPECT_TRUE(b.isPlaced(0));
  EXPECT_TRUE(b.isPlaced(1));
}

TEST_F(Board, APointFindsTheTopmostPieceThroughItsOutline) {
  PuzzleController& b = board(3, 3);
  b.Scatter(4);
  b.MoveGroup(b.groupOf(4), Vec2{0, 0} - place(b, 4));
  b.MoveGroup(b.groupOf(5), Vec2{0.2f, 0} - place(b, 5));
  b.BringToFront(b.groupOf(5));
  // The point is 0.1 from the centres of both pieces, at x 0 and 0.2, so only the drawing order
  // decides between them.
  EXPECT_EQ(b.PieceAt({0.1f, 0}), 5);
  b.BringToFront(b.groupOf(4));
  EXPECT_EQ(b.PieceAt({0.1f, 0}), 4);
  EXPECT_FALSE(b.PieceAt({40, 40}));
}

TEST_F(Board, AHintGlidesOneLoosePieceHome) {
  PuzzleController& b = board(3, 3);
  b.Scatter(5);
  EXPECT_EQ(b.ReturnOnePiece(), 0);
  // The piece counts as placed as soon as the hint is given, before its glide has played.
  EXPECT_TRUE(b.isPlaced(0));
  runSeconds(1.5);
  EXPECT_EQ(place(b, 0), home(b, 0));
  EXPECT_FALSE(b.piece(0).transform->child(0).activeSelf());
  for (int i = 1; i < 9; ++i) b.Place(i);
  EXPECT_TRUE(b.IsComplete());
  // With nothing loose left the answer is -1, which callers must tell apart from piece 0.
  EXPECT_EQ(b.ReturnOnePiece(), -1);
}

TEST_F(Board, ProgressSurvivesTheStoreAndComesBackOnANewBoard) {
  PuzzleController& b = board(4, 3, "SavedBoard");
  b.Scatter(6);
  b.Place(2);
  b.MoveGroup(b.groupOf(7), Vec2{3.25f, -2.5f} - place(b, 7));
  // The board fills in the pieces; hints and time belong to the caller, who adds them before
  // saving.
  jigsaw::BoardProgress p = b.Progress();
  p.hints = 3;
  p.timer = 42.5f;
  jigsaw::saveProgress(store(), "SavedBoard", p);
  // One character per piece in index order, so piece 2 is the third.
  EXPECT_EQ(store().getString("SavedBoard"), "001000000000");
  EXPECT_EQ(store().getInt("SavedBoard_hints"), 3);
  EXPECT_FLOAT_EQ(store().getFloat("SavedBoard_timer"), 42.5f);

  PuzzleController& again = board(4, 3, "Other");
  // The save is looked up by the name passed in, so a board object with another name can take it
  // over.
  const jigsaw::LoadedProgress loaded = jigsaw::loadProgress(store(), "SavedBoard", again.pieceCount());
  ASSERT_TRUE(loaded.progress) << loaded.problem;
  ASSERT_TRUE(again.Restore(*loaded.progress));
  EXPECT_TRUE(again.isPlaced(2));
  EXPECT_EQ(again.placedCount(), 1);
  // Positions are stored with three decimals, hence the looser tolerance.
  EXPECT_NEAR(glm::distance(place(again, 7), Vec2{3.25f, -2.5f}), 0, 1e-3);
  EXPECT_EQ(loaded.progress->hints, 3);

  // A position out of reach comes back within the scatter area and a cell.
  jigsaw::BoardProgress far = *loaded.progress;
  // Each axis is limited on its own and keeps its sign, so the piece ends in the lower right
  // corner of the allowed area.
  far.positions[7] = {1e6f, -1e6f};
  ASSERT_TRUE(again.Restore(far));
  EXPECT_EQ(place(again, 7), Vec2(7, -5));

  jigsaw::clearProgress(store(), "SavedBoard");
  for (const char* key : {"SavedBoard", "SavedBoard_Positions", "SavedBoard_hints", "SavedBoard_timer"}) EXPECT_FALSE(store().hasKey(key));
}

TEST_F(Board, ADamagedSaveIsNamedAndNotUsed) {
  // An empty problem marks the row that must load. It does so although no hints or timer were
  // stored, so those two keys are not required.
  struct Case {
    const char* placed;
    const char* positions;
    const char* problem;
  } cases[] = {
      {"0000", "0,0,0;1,1,1;2,2,2;3,3,3", ""},
      {"000", "0,0,0;1,1,1;2,2,2", "do not fit a board of 4 pieces"},
      {"00x0", "0,0,0;1,1,1;2,2,2;3,3,3", "do not fit"},
      {"0000", "0,0,0;1,1,1;2,2,2", "3 piece positions for 4 pieces"},
      {"0000", "0,0,0;1,1,1;two,2,2;3,3,3", "is not \"x,y,group\""},
      {"0000", "0,0,0;1,1,-1;2,2,2;3,3,3", "is not \"x,y,group\""},
  };
  for (const Case& c : cases) {
    // Written straight to the store, because saveProgress could not produce most of these texts.
    store().setString("B", c.placed);
    store().setString("B_Positions", c.positions);
    const jigsaw::LoadedProgress loaded = jigsaw::loadProgress(store(), "B", 4);
    EXPECT_EQ(static_cast<bool>(loaded.progress), std::string(c.problem).empty()) << c.positions;
    // Searching for an empty text succeeds in any string, so for the good row the check above is
    // the one that counts.
    EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << loaded.problem;
  }
  // Removing the board's own key is enough: the positions left behind are not looked at without
  // it.
  store().deleteKey("B");
  EXPECT_FALSE(jigsaw::loadProgress(store(), "B", 4).progress) << "nothing saved";
}

}  // namespace
}  // namespace jigsaw_test

namespace jigsaw_test {
namespace {

TEST_F(Board, PiecesAtHomeLeaveNoPixelOfThePictureHalfCovered) {
  // Soft edges meeting edge to edge would let the background through a
  // seam; at home each piece reaches a pixel over its neighbours.
  const int columns = 4, rows = 3, cell = 40;
  PuzzleController& b = board(columns, rows);
  const int width = columns * cell, height = rows * cell;
  // Each piece multiplies a pixel by the share of light it lets through. A single opaque cover
  // brings it to 0, while two half-covering edges would still leave 0.25.
  std::vector<float> clear(static_cast<size_t>(width * height), 1.0f);  // what shows through, per picture pixel
  for (int i = 0; i < b.pieceCount(); ++i) {
    b.Place(i);
    const engine::Texture& t = *b.piece(i).renderer->sprite->texture();
    // The margin for tabs on each side of the cell. A 60-pixel texture would give 10, so its pixel
    // x 10 in column 1 falls on picture pixel 40 - 10 + 10 = 40, the start of that cell.
    const int pad = (t.width() - cell) / 2;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const int px = b.column(i) * cell - pad + x, py = b.row(i) * cell - pad + y;
        // Margins of the border pieces reach past the picture and have no pixel to cover.
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        clear[static_cast<size_t>(py * width + px)] *= 1.0f - static_cast<float>(t.pixel(x, y).a) / 255.0f;
      }
  }
  // The worst pixel is judged rather than an average, which would hide a thin seam.
  const float worst = *std::max_element(clear.begin(), clear.end());
  EXPECT_LT(worst, 0.02f);
}

}  // namespace
}  // namespace jigsaw_test
