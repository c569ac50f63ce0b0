#pragma once
// A board's progress in the progress store, under the board object's name:
//   name              string, one '1' (placed) or '0' per piece
//   name + "_Positions" string, "x,y,group" per piece, ';' between pieces
//   name + "_hints"   int, hints left
//   name + "_timer"   float, seconds left
// A save is written whole in one store transaction, so it is never half old.

#include <optional>
#include <string>

#include "jigsaw/puzzle_controller.h"

namespace engine {
class ProgressStore;
}

namespace jigsaw {

std::string positionsKey(const std::string& board);
std::string hintsKey(const std::string& board);
std::string timerKey(const std::string& board);

struct LoadedProgress {
  std::optional<BoardProgress> progress;  // none: nothing usable was saved
  std::string problem;                    // why a save that exists cannot be used ("" when there is none or it is fine)
};

// Reads the saved progress of a board of `pieces` pieces.
LoadedProgress loadProgress(const engine::ProgressStore& store, const std::string& board, int pieces);
void saveProgress(engine::ProgressStore& store, const std::string& board, const BoardProgress& progress);
// Removes the four keys.
void clearProgress(engine::ProgressStore& store, const std::string& board);

}  // namespace jigsaw
