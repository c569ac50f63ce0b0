#pragma once
// Shows which football preset is current: on a preset button, beside its
// FootballPresetSetter, it keeps `mark` shown exactly while `preset` is the
// current preset of the level builder. Nothing is marked before a preset is
// chosen or a first level has made the standard one current.
//
// In a scene file:
//   "PresetMark": {"preset": "Football/Presets/Easy", "mark": "/Canvas/LevelPanel/EasyButton/Chosen"}

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "football/level_preset.h"

class PresetMark : public engine::Component {
 public:
  engine::AssetRef<FootballLevelPreset> preset;
  engine::Ref<engine::SceneObject> mark;

  // True when `preset` is the current preset.
  bool chosen() const;

  void onEnable() override;
  void onFrame() override;

  static void describe(engine::Describe<PresetMark>& d);

 private:
  void show();
};
