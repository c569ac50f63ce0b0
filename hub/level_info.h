#pragma once
// The hub's labels of what the collected-card count opens: per mini-game
// availability texts, the difficulty panel with its stars, and an inert
// component kept so the hub's scene loads as it was made.
//
// Both working components fill themselves in once, when they are created,
// and do not follow later changes of the count.
//
// In a scene file:
//   "LevelOpenInfo": {"levelInfo": "/Canvas/Hub/Football/Available", "games": "Football"}
//   "LevelInfo": {"star": ["/Canvas/Hub/Stars/1", "/Canvas/Hub/Stars/2", "/Canvas/Hub/Stars/3"],
//                 "level": ["/Canvas/Hub/Tier/1", "/Canvas/Hub/Tier/2", "/Canvas/Hub/Tier/3"],
//                 "levelName": "/Canvas/Hub/Tier/Name", "number": "/Canvas/Hub/Tier/Number",
//                 "starOn": "Hub/StarOn"}
//   "LevelChange": {"levl": ..., "levlPlay": ..., "icon": ..., "stars": [...], "preset": [...],
//                   "look": ..., "count": 0}

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class Image;
class Label;
class Sprite;
}  // namespace engine

// Says how many levels, puzzles or cars of one mini-game are open.
class LevelOpenInfo : public engine::Component {
 public:
  engine::Ref<engine::Label> levelInfo;
  // "Puzzle", "Football" or "Rush"; any other value leaves the label alone.
  std::string games;

  void onCreate() override;
  static void describe(engine::Describe<LevelOpenInfo>& d);

 private:
  // The values `games` may take, in the order the scene-editing tools offer them.
  static std::vector<std::string> GamesType();
};

// Names the difficulty tier and fills one star per tier reached. Below 10
// cards it keeps what the scene shows (the first tier).
class LevelInfo : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> star;        // left to right, at least 3
  std::vector<engine::Ref<engine::SceneObject>> level;  // hidden one per tier reached
  engine::Ref<engine::Label> levelName;
  engine::Ref<engine::Label> number;
  engine::AssetRef<engine::Sprite> starOn;

  void onCreate() override;
  static void describe(engine::Describe<LevelInfo>& d);
};

// No behaviour: nothing reads its fields and setLevel does nothing.
class LevelChange : public engine::Component {
 public:
  engine::Ref<engine::Label> levl;
  engine::Ref<engine::Label> levlPlay;
  engine::Ref<engine::Image> icon;
  std::vector<engine::Ref<engine::SceneObject>> stars;
  // The football level presets; any asset until their own type is known here.
  std::vector<engine::AssetRef<engine::Asset>> preset;
  engine::Ref<engine::SceneObject> look;
  int count = 0;

  void setLevel(int lv);
  static void describe(engine::Describe<LevelChange>& d);
};
