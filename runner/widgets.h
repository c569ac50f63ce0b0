#pragma once
// Small screen pieces of the runner: the leave prompt that first asks, once,
// for a star rating (ExitMenu with its row of RateStars), a button label
// that shifts while held (ButtonText), a two-tab underline (MoveLine) and an
// effect moved under a control and shown (MoveFx).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Label;
class RectTransform;
}  // namespace engine

class MenuState;

namespace runner {

class ExitMenu : public engine::Component {
 public:
  static constexpr const char* kStoreLink = "market://details?id=";

  engine::Ref<MenuState> rateMenu;
  engine::Ref<MenuState> exitMenu;
  engine::Ref<engine::SceneObject> mark;
  inline static int stars = 4;

  void OpenMenu();
  void RateGame();

  static void describe(engine::Describe<ExitMenu>& d);
};

class RateStars : public engine::Component {
 public:
  engine::AssetRef<engine::Sprite> star;
  engine::AssetRef<engine::Sprite> starFill;

  void Pressed();
  void onFrame() override;
  static void describe(engine::Describe<RateStars>& d);
};

class ButtonText : public engine::Component {
 public:
  int offsetX = 0;
  int offsetY = 0;
  engine::Ref<engine::RectTransform> textRect;
  engine::Vec3 pos{0, 0, 0};

  void Down();
  void Up();
  void onStart() override;
  static void describe(engine::Describe<ButtonText>& d);
};

class MoveLine : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> line;
  std::vector<engine::Ref<engine::Label>> button;
  float duration = 0.3f;

  void moveLine(int numOfLayuot);
  static void describe(engine::Describe<MoveLine>& d);
};

class MoveFx : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> fx;
  engine::Ref<engine::SceneObject> target;

  void move();
  void onCreate() override;
  static void describe(engine::Describe<MoveFx>& d);
};

}  // namespace runner
