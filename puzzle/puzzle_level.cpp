/*
 * Carries the choice of a level from a button to the puzzle scene and its result back to the
 * store. SetCurrentLevel writes the two static members of PuzzleLoader, which outlive the scene
 * change; GetPuzzle then builds that level's board, and levelWon records the number.
 */
#include "puzzle/puzzle_level.h"

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_view.h"
#include "engine/store/progress_store.h"
#include "jigsaw/puzzle_controller.h"
#include "puzzle/puzzle_progress.h"

void PuzzleLevel::describe(engine::Describe<PuzzleLevel>& d) {
  d.field("puzzle", &PuzzleLevel::puzzle)
      .field("backgroundSprite", &PuzzleLevel::backgroundSprite)
      .field("timeForLevel", &PuzzleLevel::timeForLevel)
      .field("hintLimit", &PuzzleLevel::hintLimit)
      .range(0, 1000);
}

void PuzzleLevelSetter::describe(engine::Describe<PuzzleLevelSetter>& d) {
  d.field("level", &PuzzleLevelSetter::level).field("levelNum", &PuzzleLevelSetter::levelNum).method("SetCurrentLevel", &PuzzleLevelSetter::SetCurrentLevel);
}

// The asset and the number are set together because the loader uses them separately: the asset for
// board, time and hints, the number for progress. A setter without a level clears the choice, and
// GetPuzzle falls back to standartPuzzle.
void PuzzleLevelSetter::SetCurrentLevel() {
  PuzzleLoader::CurrentPuzzle = level.asset;
  PuzzleLoader::CurrentLevel = levelNum;
}

void PuzzleLoader::describe(engine::Describe<PuzzleLoader>& d) {
  d.field("standartPuzzle", &PuzzleLoader::standartPuzzle).field("backgroundTip", &PuzzleLoader::backgroundTip);
}

PuzzleController* PuzzleLoader::GetPuzzle() {
  // The fallback is stored as the choice, so levelTime and levelHints answer for it too; before
  // this they return 0. CurrentLevel is left as it was.
  if (!CurrentPuzzle) CurrentPuzzle = standartPuzzle.asset;
  if (!CurrentPuzzle) {
    engine::logWarning("PuzzleLoader on {}: no level is chosen and standartPuzzle is not set; set it in the scene", object().path());
    return nullptr;
  }
  if (auto* tip = backgroundTip.get()) tip->sprite = CurrentPuzzle->BackgroundSprite();
  const engine::SceneObject* board = CurrentPuzzle->Puzzle().get();
  if (!board) {
    engine::logWarning("PuzzleLoader on {}: the chosen level has no board template", object().path());
    return nullptr;
  }
  return engine::World::current().instantiate(*board).getComponent<PuzzleController>();
}

float PuzzleLoader::levelTime() const { return CurrentPuzzle ? CurrentPuzzle->TimeForLevel() : 0.0f; }
int PuzzleLoader::levelHints() const { return CurrentPuzzle ? CurrentPuzzle->HintLimit() : 0; }

void PuzzleLoader::levelWon() {
  engine::ProgressStore& store = engine::ProgressStore::current();
  // Levels count from 0 and progress counts from 1: winning level 4 stores 5, while winning level
  // 3 with 9 stored writes nothing.
  if (store.getInt(puzzle::kProgressKey) < CurrentLevel + 1) store.setInt(puzzle::kProgressKey, CurrentLevel + 1);
}
