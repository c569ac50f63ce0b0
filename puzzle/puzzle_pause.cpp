/*
 * Puts a chosen board and its background into the puzzle scene for a game controller to run, and
 * gives that controller its scene name. When the chooser is enabled it looks for a controller,
 * swaps the pieces while the controller is off, turns the controller on and then disables itself.
 * Enabling the chooser again repeats the swap with the current activePuzzle.
 */
#include "puzzle/puzzle_pause.h"

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "jigsaw/puzzle_controller.h"

void PuzzlePause::describe(engine::Describe<PuzzlePause>& d) {
  // The kit's fields and operations, under this component's name.
  engine::Describe<jigsaw::GameController> base(d.info());
  jigsaw::GameController::describe(base);
}

void PuzzlePause::Pause() { jigsaw::GameController::Pause(); }

void ChoosePuzzleFromList::Puzzles::describe(engine::Describe<Puzzles>& d) {
  d.field("puzzle", &Puzzles::puzzle).field("background", &Puzzles::background);
}

void ChoosePuzzleFromList::describe(engine::Describe<ChoosePuzzleFromList>& d) {
  d.field("gameController", &ChoosePuzzleFromList::gameController)
      .field("activePuzzle", &ChoosePuzzleFromList::activePuzzle)
      .field("puzzlePosition", &ChoosePuzzleFromList::puzzlePosition)
      .field("puzzles", &ChoosePuzzleFromList::puzzles);
}

void ChoosePuzzleFromList::onEnable() {
  if (!gameController) {
    engine::logWarning("There's no GameController assigned to ChoosePuzzle component");
    // An unassigned controller falls back to one on the same object; with neither, SwitchPuzzle
    // returns without doing anything.
    if (auto* own = getComponent<jigsaw::GameController>()) gameController = engine::Ref<jigsaw::GameController>(own);
  }
  SwitchPuzzle(activePuzzle);
  // Being off again lets a later setEnabled(true) run onEnable once more.
  setEnabled(false);
}

void ChoosePuzzleFromList::SwitchPuzzle(int _id) {
  jigsaw::GameController* controller = gameController.get();
  if (!controller) return;
  if (_id < 0 || _id >= static_cast<int>(puzzles.size())) {
    engine::logWarning("Saved puzzle number is out of Puzzles list in ChoosePuzzle component");
  } else {
    // Off during the swap and on again at the end, so it starts with the new references in place.
    // The old pieces are hidden here, not destroyed.
    controller->setEnabled(false);
    if (auto* bg = controller->background.get()) bg->object().setActive(false);
    if (auto* board = controller->puzzle.get()) board->object().setActive(false);
    activePuzzle = _id;
    engine::World& world = engine::World::current();
    const Puzzles& chosen = puzzles[static_cast<size_t>(_id)];
    if (const engine::SceneObject* tree = chosen.puzzle.get()) {
      engine::SceneObject& copy = world.instantiate(*tree);
      copy.setPosition(puzzlePosition);
      copy.setRotation(engine::Quat{1, 0, 0, 0});
      controller->puzzle = engine::Ref<PuzzleController>(copy.getComponent<PuzzleController>());
    }
    if (const engine::SceneObject* tree = chosen.background.get()) {
      engine::SceneObject& copy = world.instantiate(*tree);
      copy.setPosition({0, 0, 0});
      copy.setRotation(engine::Quat{1, 0, 0, 0});
      controller->background = engine::Ref<engine::SpriteView>(copy.getComponent<engine::SpriteView>());
    }
  }
  // Also reached with a number out of range: the controller then runs with the board it already
  // had.
  controller->setEnabled(true);
}
