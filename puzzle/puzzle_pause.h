#pragma once
// The puzzle scene's game controller, and the chooser that feeds a game
// controller one board of a fixed list (without levels).

#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_view.h"
#include "jigsaw/board_template.h"
#include "jigsaw/game_controller.h"

// The kit's game controller as the puzzle scene has it; the scene's pause
// button calls its Pause.
class PuzzlePause : public jigsaw::GameController {
 public:
  void Pause() override;
  static void describe(engine::Describe<PuzzlePause>& d);
};

class ChoosePuzzleFromList : public engine::Component {
 public:
  struct Puzzles {
    jigsaw::BoardTemplate puzzle;
    jigsaw::TreeTemplate<engine::SpriteView> background;  // optional
    static void describe(engine::Describe<Puzzles>& d);
  };

  engine::Ref<jigsaw::GameController> gameController;
  int activePuzzle = 0;
  engine::Vec3 puzzlePosition{0, 0, 0};
  std::vector<Puzzles> puzzles;

  // Once per enabling: shows the active board, then disables itself.
  void onEnable() override;
  static void describe(engine::Describe<ChoosePuzzleFromList>& d);

 private:
  void SwitchPuzzle(int _id);
};
