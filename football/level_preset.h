#pragma once
// Football level presets: a data asset listing the level templates of one
// series and the number of lives a match with it gives; the component whose
// button makes a preset current; and the (unread) level record type.
//
// A preset file ("Football/Presets/Standard.json"):
//   {"type": "FootballLevelPreset", "maxHealth": 3,
//    "LevelPrefabs": ["Football/Levels/Level_01", "Football/Levels/Level_02"]}

#include <memory>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "football/object_template.h"

class FootballLevel;

class FootballLevelPreset : public engine::Asset {
 public:
  // Where the scene tools offer to create one, and the name a new one gets.
  static constexpr const char* kCreateMenuPath = "Tavi/Football/Level preset";
  static constexpr const char* kNewAssetName = "Football level preset";

  int maxHealth = 3;
  // Element i is the level with 0-based index i (level number i + 1).
  std::vector<football::ObjectTemplate<FootballLevel>> LevelPrefabs;

  int MaxHealth() const { return maxHealth; }

  static void describe(engine::Describe<FootballLevelPreset>& d);
};

// Scene bindings hand their argument over without a way to reach assets, so
// a preset argument is looked up among the resources when the caller's
// context does not know it.
template <>
struct engine::Codec<engine::AssetRef<FootballLevelPreset>> {
  static std::string typeName() { return "asset"; }
  static void read(const Json& j, AssetRef<FootballLevelPreset>& r, ReadContext& ctx);
  static Json write(const AssetRef<FootballLevelPreset>& r) { return r.asset ? Json(r.path) : Json(nullptr); }
};

// Bound to a preset button: makes its preset the current one.
class FootballPresetSetter : public engine::Component {
 public:
  void SetPreset(engine::AssetRef<FootballLevelPreset> preset);
  static void describe(engine::Describe<FootballPresetSetter>& d);
};

// Declared for level data; no behaviour reads it (levels are always
// oriented at random).
struct LevelStructure {
  enum class Alignment { Random = 0, Right = 1, Left = 2 };
  Alignment LevelAlignment = Alignment::Random;
  football::ObjectTemplate<FootballLevel> LevelPrefab;
  static void describe(engine::Describe<LevelStructure>& d);
};
