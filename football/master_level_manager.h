#pragma once
// The football scene's one level builder: picks a level template from the
// current preset, refuses levels the card count does not open, orients the
// copy at random and places the cones and the goal light to match.

#include <functional>
#include <memory>

#include "engine/core/codec.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "football/football_level.h"
#include "football/level_preset.h"
#include "shell/singleton.h"

class MasterLevelManager : public Brindle::Singleton<MasterLevelManager> {
 public:
  engine::Ref<engine::SceneObject> coneHolder;
  engine::Ref<engine::SceneObject> goalLightHelper;
  engine::AssetRef<FootballLevelPreset> standartPreset;

  // The current preset, shared by the whole app for its lifetime: set by a
  // preset button, or to the standard preset at the first build.
  inline static std::shared_ptr<const FootballLevelPreset> LevelPreset;

  // True when a build of level `levelID` (0-based) was started; false when
  // there is no preset, no such template, or the star tier does not open it
  // (levelID >= 8 x (tier + 1)). EndCallback runs once the level has
  // finished appearing.
  bool TryCreateLevel(int levelID, std::function<void()> EndCallback);
  // Hides and removes the level on screen; EndCallback runs after the
  // removal. Returns at once. Nothing happens, and nothing is called back,
  // when no level was built or it was already removed.
  void DestroyLevel(std::function<void()> EndCallback);

  // The level copy on screen (nullptr when none, or it was removed).
  FootballLevel* currentLevel() const { return _currentLevel.get(); }

  static void describe(engine::Describe<MasterLevelManager>& d);

 private:
  engine::Task CreateLevel(std::shared_ptr<const FootballLevelPreset> preset, int levelID,
                           std::function<void()> EndCallback);
  void SetCones(int alignment);

  engine::Ref<FootballLevel> _currentLevel;
};
