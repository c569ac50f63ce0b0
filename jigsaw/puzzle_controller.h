#pragma once
// A jigsaw board: a picture cut into columns x rows interlocking pieces.
// When the board comes alive it builds one child object per piece (its
// picture through the mask of its outline, with its rim as child 0) and a
// PuzzlePiece record for each; the finished picture's centre is the
// board's position. Pieces lie loose, in groups of pieces joined to each
// other, or placed at home, where they stay.
//
// In a template file (the root object; its name keys its saved progress):
//   {"type": "PuzzleController", "picture": "Puzzle/Pictures/picture_01",
//    "columns": 4, "rows": 3, "cellSize": 1.6, "snapTolerance": 0.35,
//    "scatterArea": [7.5, 4.5], "seed": 5}

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"
#include "jigsaw/piece_outline.h"
#include "jigsaw/puzzle_piece.h"

namespace jigsaw {

// What a board remembers between runs (see board_save.h for the keys).
struct BoardProgress {
  std::vector<bool> placed;
  std::vector<engine::Vec2> positions;  // local, per piece
  std::vector<int> groups;              // per piece
  int hints = 0;
  float timer = 0;
};

}  // namespace jigsaw

class PuzzleController : public engine::Component {
 public:
  engine::AssetRef<engine::Sprite> picture;
  int columns = 3;
  int rows = 3;
  float cellSize = 1;             // width of a cell in world units
  float snapTolerance = 0.35f;    // world units
  engine::Vec2 scatterArea{6, 4};  // half extents around the board's centre where loose pieces are thrown
  int seed = 1;                   // the cut and the scattering
  engine::Color looseLook{0.93f, 0.93f, 0.93f, 1};
  engine::Color assembledLook{1, 1, 1, 1};

  void onCreate() override;

  // Builds the pieces once; later calls do nothing. False (with a logged
  // error) when the picture is missing or too small for the grid.
  bool Prepare();
  int pieceCount() const { return static_cast<int>(pieces_.size()); }
  PuzzlePiece& piece(int i) { return *pieces_.at(static_cast<size_t>(i)); }
  int column(int i) const { return i % columns; }
  int row(int i) const { return i / columns; }
  engine::Vec2 cellWorldSize() const { return cellWorld_; }

  bool isPlaced(int i) const { return placed_.at(static_cast<size_t>(i)); }
  int placedCount() const;
  bool IsComplete() const { return !pieces_.empty() && placedCount() == pieceCount(); }
  int groupOf(int i) const { return groups_.at(static_cast<size_t>(i)); }
  std::vector<int> groupMembers(int group) const;

  // Every piece loose, alone, somewhere inside the scatter area, none home.
  void Scatter(std::uint32_t draw);
  // The topmost loose piece whose picture covers the world point, if any.
  std::optional<int> PieceAt(engine::Vec2 world) const;
  // Moves the group of piece i by a world offset and draws it over the others.
  void MoveGroup(int group, engine::Vec2 worldDelta);
  void BringToFront(int group);
  // After a drop of piece i's group: home when near enough (the whole group
  // is placed), else joined to every neighbour lying where it belongs.
  // True when anything snapped.
  bool Drop(int i);
  // One loose piece, taken out of its group, glides home. Nothing (-1) when every piece is placed.
  int ReturnOnePiece();
  // Places piece i at home at once (placed pieces never move again).
  void Place(int i);

  jigsaw::BoardProgress Progress() const;
  // False (and nothing changed) when the progress does not fit this board.
  // Loose pieces saved out of reach come back to the edge of the scatter area.
  bool Restore(const jigsaw::BoardProgress& progress);

  static void describe(engine::Describe<PuzzleController>& d);

 private:
  engine::Vec3 homeOf(int i) const { return pieces_.at(static_cast<size_t>(i))->startPosition; }
  void setLocal(int i, engine::Vec2 p);
  engine::Vec2 localOf(int i) const;
  void merge(int into, int from);
  void setOrder(int i, int order);
  void looseLookOf(int i);

  std::vector<std::unique_ptr<PuzzlePiece>> pieces_;
  std::vector<jigsaw::Mask> masks_;
  std::vector<std::shared_ptr<const engine::Sprite>> looseSprites_;
  std::vector<bool> placed_;
  std::vector<int> groups_;
  std::vector<int> order_;  // drawing order per piece
  int topOrder_ = 0;
  engine::Vec2 cellWorld_{1, 1};
  float pixelsPerUnit_ = 100;
  bool prepared_ = false;
};
