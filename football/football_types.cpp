/*
 * Ties the football classes to the names used in data files and connects the level list to the
 * match. It has to run before a file naming one of these types is read. Running it again registers
 * the same names and sets the same hook.
 */
#include "football/football_types.h"

#include "engine/core/reflect.h"
#include "football/ball_manager.h"
#include "football/football_level.h"
#include "football/global_game_manager.h"
#include "football/level_pages.h"
#include "football/level_preset.h"
#include "football/life_system.h"
#include "football/master_level_manager.h"
#include "football/pitch_objects.h"
#include "football/player_controller.h"
#include "football/preset_mark.h"
#include "hub/level_button.h"

void registerFootballTypes() {
  auto& r = engine::TypeRegistry::global();
  // The strings are what files store, so renaming a class must leave its string as it is, or
  // existing scenes and templates no longer find it.
  r.addAsset<FootballLevelPreset>("FootballLevelPreset");
  r.addComponent<FootballPresetSetter>("FootballPresetSetter");
  r.addComponent<PresetMark>("PresetMark");
  r.addComponent<LevelPages>("LevelPages");
  r.addComponent<FootballLevel>("FootballLevel");
  r.addComponent<MasterLevelManager>("MasterLevelManager");
  r.addComponent<GlobalGameManager>("GlobalGameManager");
  r.addComponent<Life>("Life");
  r.addComponent<LifeSystem>("LifeSystem");
  r.addComponent<BallManager>("BallManager");
  r.addComponent<OpponentUnitController>("OpponentUnitController");
  r.addComponent<OneUpManager>("OneUpManager");
  r.addComponent<GoalLightFx>("GoalLightFx");
  r.addComponent<CameraShake>("CameraShake");
  r.addComponent<playerController>("playerController");
  r.addComponent<playerColliderManager>("playerColliderManager");
  r.addComponent<mouseFollow>("mouseFollow");
  r.addRecord<LevelStructure>("LevelStructure");

  // The level list lives in the football scene and starts matches through
  // its match manager: Level takes the 0-based index, then the match starts.
  LevelButton::startLevel = [](int levelIndex) {
    // The manager is looked up at the moment of the press, not at registration, so the hook can be
    // set before a match manager exists.
    GlobalGameManager& match = GlobalGameManager::Instance();
    match.Level(levelIndex);
    match.StartGame();
  };
}
