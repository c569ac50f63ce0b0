#pragma once
// The screens around the jigsaw levels: the hub's level list with its tier
// text and stars, the tier stars filled by card count, the win panel's two
// next-level buttons and the tip button that shows or hides the finished
// picture. Each evaluates once, when it is created.

#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine
class PuzzleLevel;
class PuzzleLevelSetter;

// The hub's list: button i (counted from 0) stands for level i + 1, the
// first level's button lies outside the list and is always open. A button
// becomes pressable once its level's predecessor is won; the tier decides
// how many buttons lose their lock picture (child 1).
class PuzzleLevelOpen : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> level;
  engine::Ref<engine::Label> levelInfo;
  std::vector<engine::Ref<engine::Image>> stars;
  engine::AssetRef<engine::Sprite> starOn;

  void onCreate() override;
  static void describe(engine::Describe<PuzzleLevelOpen>& d);
};

// The win panel's buttons to the two levels after the one just played.
// A button opens only a level that exists, lies inside the card tier and
// is at most the stored progress; otherwise it is locked with its overlay.
class NextPuzzle : public engine::Component {
 public:
  std::vector<engine::AssetRef<PuzzleLevel>> level;  // by level number
  std::vector<engine::AssetRef<engine::Sprite>> icon;
  std::vector<engine::Ref<PuzzleLevelSetter>> setLevel;
  std::vector<engine::Ref<engine::Image>> nextLevel;
  std::vector<engine::Ref<engine::Button>> activButt;
  std::vector<engine::Ref<engine::SceneObject>> look;
  int CurrentLevel = 0;

  void onCreate() override;
  static void describe(engine::Describe<NextPuzzle>& d);
};

// Three stars filled by the card count.
class StarFilling : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> star;

  void onCreate() override;
  static void describe(engine::Describe<StarFilling>& d);
};

// The tip button: each press hides or shows the finished picture
// ("/BackgroundTip"), the first press hiding it.
class HintPuzzle : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> hint;
  engine::Ref<engine::Image> icon;
  engine::AssetRef<engine::Sprite> hintOn;
  engine::AssetRef<engine::Sprite> hintOff;
  bool on = false;

  void onStart() override;
  void show();
  static void describe(engine::Describe<HintPuzzle>& d);
};
