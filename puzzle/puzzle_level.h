#pragma once
// The jigsaw levels: the level asset, the button component that chooses
// one, and the loader beside the puzzle scene's game controller that builds
// the chosen level's board and records its win.
//
// A level file ("Puzzle/Levels/Level_01.json"):
//   {"type": "PuzzleLevel", "puzzle": "Puzzle/Boards/Board_01",
//    "backgroundSprite": "Puzzle/Pictures/picture_01", "timeForLevel": 200, "hintLimit": 20}

#include <memory>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"
#include "jigsaw/board_source.h"
#include "jigsaw/board_template.h"

namespace engine {
class SpriteView;
}

class PuzzleLevel : public engine::Asset {
 public:
  static constexpr const char* kCreateMenuPath = "Tavi/Puzzle/PuzzleLevel";

  jigsaw::BoardTemplate puzzle;
  engine::AssetRef<engine::Sprite> backgroundSprite;
  float timeForLevel = 200;
  int hintLimit = 20;

  const jigsaw::BoardTemplate& Puzzle() const { return puzzle; }
  const engine::AssetRef<engine::Sprite>& BackgroundSprite() const { return backgroundSprite; }
  float TimeForLevel() const { return timeForLevel; }
  int HintLimit() const { return hintLimit; }

  static void describe(engine::Describe<PuzzleLevel>& d);
};

// On each level button: the level it starts and its number.
class PuzzleLevelSetter : public engine::Component {
 public:
  engine::AssetRef<PuzzleLevel> level;
  int levelNum = 0;

  // Makes the button's level the chosen one (the same press changes scene).
  void SetCurrentLevel();
  static void describe(engine::Describe<PuzzleLevelSetter>& d);
};

class PuzzleLoader : public engine::Component, public jigsaw::BoardSource {
 public:
  // The level chosen last, for the whole run; none until one is chosen.
  inline static std::shared_ptr<const PuzzleLevel> CurrentPuzzle;
  inline static int CurrentLevel = 0;

  engine::AssetRef<PuzzleLevel> standartPuzzle;
  engine::Ref<engine::SpriteView> backgroundTip;

  // A new board of the chosen level (or of standartPuzzle when none is
  // chosen); the background tip shows the level's picture.
  PuzzleController* GetPuzzle() override;
  float levelTime() const override;
  int levelHints() const override;
  // "LevelPuzzleComplete" rises to CurrentLevel + 1 (it never falls).
  void levelWon() override;

  static void describe(engine::Describe<PuzzleLoader>& d);
};
