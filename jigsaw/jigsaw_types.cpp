/*
 * Makes the board and its game controller known to the global type registry, under the names given
 * here.
 */
#include "jigsaw/jigsaw_types.h"

#include "engine/core/reflect.h"
#include "jigsaw/board_template.h"
#include "jigsaw/game_controller.h"
#include "jigsaw/puzzle_controller.h"

void registerJigsawTypes() {
  auto& r = engine::TypeRegistry::global();
  r.addComponent<PuzzleController>("PuzzleController");
  r.addComponent<jigsaw::GameController>("JigsawGameController");
}
