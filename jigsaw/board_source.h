#pragma once
// What the game controller asks of the component beside it when no board is
// assigned to it: a new board, the level's limits, and the word that the
// board was won (before the win panel shows), and of the camera that pans
// the board: whether the pointer is busy panning.

#include "engine/core/component.h"

class PuzzleController;

namespace jigsaw {

class BoardSource {
 public:
  virtual ~BoardSource() = default;
  // A new board in the scene, or nullptr.
  virtual PuzzleController* GetPuzzle() = 0;
  virtual float levelTime() const = 0;
  virtual int levelHints() const = 0;
  // The board was completed; called by the win step before its panel shows.
  virtual void levelWon() {}
};

// A camera component that pans with the pointer. The game controller
// disables it while a piece is held and grabs no piece while it pans.
class PanningCamera : public engine::Component {
 public:
  virtual bool IsCameraMoved() const = 0;
};

}  // namespace jigsaw
