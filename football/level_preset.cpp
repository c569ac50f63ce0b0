/*
 * Describes the preset types to the engine and turns JSON values into preset references. A path
 * goes through lookup, load and a type check before it reaches the caller's reference. The setter
 * then stores the preset in MasterLevelManager::LevelPreset, the shared pointer from which levels
 * are built.
 */
#include "football/level_preset.h"

#include "engine/base/log.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"
#include "football/football_level.h"
#include "football/master_level_manager.h"

void FootballLevelPreset::describe(engine::Describe<FootballLevelPreset>& d) {
  // Every life is an icon on the match screen and a round to play: a few dozen at most.
  d.field("maxHealth", &FootballLevelPreset::maxHealth).range(1, 99).field("LevelPrefabs", &FootballLevelPreset::LevelPrefabs);
}

void engine::Codec<engine::AssetRef<FootballLevelPreset>>::read(const Json& j, AssetRef<FootballLevelPreset>& r,
                                                                 ReadContext& ctx) {
  // Null is what write() produces for an empty reference, so an empty one survives a round trip.
  if (j.is_null()) {
    r = {};
    return;
  }
  if (!j.is_string()) throw FieldError("expected the resource path of a football level preset, got " + jsonKind(j));
  std::string path = j.get<std::string>();
  std::shared_ptr<const Asset> asset = ctx.assetAt(path);
  if (!asset) {
    try {
      asset = Resources::load(path);
    } catch (const LoadError& e) {
      // A failed load is rethrown as a FieldError, the same type as the other rejections here.
      throw FieldError(e.what());
    }
  }
  if (!asset) throw FieldError("no asset at resource path \"" + path + "\"");
  auto preset = std::dynamic_pointer_cast<const FootballLevelPreset>(asset);
  if (!preset) throw FieldError("the asset " + path + " is not a FootballLevelPreset");
  // The reference is assigned after the last check, so a rejected value leaves it as it was.
  r.asset = std::move(preset);
  r.path = std::move(path);
}

void FootballPresetSetter::SetPreset(engine::AssetRef<FootballLevelPreset> preset) {
  if (!preset) engine::logWarning("FootballPresetSetter on {}: no preset given; the current preset is cleared",
                                  object().path());
  // Clearing is not final: TryCreateLevel puts the standard preset in place of a null one at the
  // next build.
  MasterLevelManager::LevelPreset = preset.asset;
}

void FootballPresetSetter::describe(engine::Describe<FootballPresetSetter>& d) {
  d.method("SetPreset", &FootballPresetSetter::SetPreset);
}

void LevelStructure::describe(engine::Describe<LevelStructure>& d) {
  d.field("LevelAlignment", &LevelStructure::LevelAlignment).field("LevelPrefab", &LevelStructure::LevelPrefab);
}
