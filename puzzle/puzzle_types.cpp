/*
 * Enters the jigsaw kit's types and then the puzzle game's own asset, components and record into
 * the global type registry, each under a fixed name.
 */
#include "puzzle/puzzle_types.h"

#include "engine/core/reflect.h"
#include "jigsaw/jigsaw_types.h"
#include "puzzle/camera_controller.h"
#include "puzzle/puzzle_level.h"
#include "puzzle/puzzle_menu.h"
#include "puzzle/puzzle_pause.h"

void registerPuzzleTypes() {
  registerJigsawTypes();
  auto& r = engine::TypeRegistry::global();
  r.addAsset<PuzzleLevel>("PuzzleLevel");
  r.addComponent<PuzzleLevelSetter>("PuzzleLevelSetter");
  r.addComponent<PuzzleLoader>("PuzzleLoader");
  r.addComponent<PuzzleLevelOpen>("PuzzleLevelOpen");
  r.addComponent<NextPuzzle>("NextPuzzle");
  r.addComponent<StarFilling>("StarFilling");
  r.addComponent<HintPuzzle>("HintPuzzle");
  r.addComponent<PuzzlePause>("PuzzlePause");
  r.addComponent<ChoosePuzzleFromList>("ChoosePuzzleFromList");
  // Puzzles is a plain struct inside the chooser's list, so it goes in as a record, not as a
  // component.
  r.addRecord<ChoosePuzzleFromList::Puzzles>("ChoosePuzzleFromList.Puzzles");
  r.addComponent<CameraController>("CameraController");
}
