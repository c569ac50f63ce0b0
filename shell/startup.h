#pragma once
// The components that start the app and move it between scenes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "shell/data.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

// Fades the splash picture in, holds it, fades it out, then loads the next scene.
class Splash : public engine::Component {
 public:
  engine::Ref<engine::Image> splashTexture;
  float animationTime = 1;
  float stayTime = 2;

  void onStart() override;
  void onFrame() override;
  int currentState() const { return state; }
  static void describe(engine::Describe<Splash>& d);

 private:
  void loadNext();
  double stateTime = 0;
  int state = 0;
  engine::Color color;
};

// Loads the configuration record once for the whole process.
class Initialization : public engine::Component {
 public:
  static std::shared_ptr<const Data> data;
  void onCreate() override;
  static void describe(engine::Describe<Initialization>&) {}
};

class SceneChange : public engine::Component {
 public:
  void timerChange();
  void Scaner();
  void Change(std::string name);
  void backFromGame(std::string name);
  void backFromGamePuzzle(std::string name);
  static void describe(engine::Describe<SceneChange>& d);
};

// Loads the scene at scneneID asynchronously, delay seconds after its first frame.
class load : public engine::Component {
 public:
  int scneneID = 0;
  float delay = 3;
  void onStart() override;
  void Load();
  static void describe(engine::Describe<load>& d);
};

class ChangeOrintation : public engine::Component {
 public:
  bool portrait = true;
  void onStart() override;
  static void describe(engine::Describe<ChangeOrintation>& d);
};

class NoDestroy : public engine::Component {
 public:
  void onCreate() override;
  static void describe(engine::Describe<NoDestroy>&) {}
};

class Tools : public engine::Component {
 public:
  static Tools* tools;
  static bool completed;
  void onCreate() override;
  void onStart() override;
  void onQuit() override;
  void onDestroy() override;
  static void RestartGame();
  static void ExitGame();
  static void DeleteCache();
  static void describe(engine::Describe<Tools>& d);
};

// The privacy gate.
class Policity : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> policity;
  engine::Ref<engine::SceneObject> loader;
  void cheack();
  void accept();
  static void describe(engine::Describe<Policity>& d);
};

// Picks the first panel of the main menu.
class TutuorCheak : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> tutuorial;
  engine::Ref<engine::SceneObject> player;
  engine::Ref<engine::SceneObject> headmenu;
  engine::Ref<engine::Toggle> gameTog;
  engine::Ref<engine::SceneObject> Puzzle;
  void onCreate() override;
  static void describe(engine::Describe<TutuorCheak>& d);
};

class SetActivation : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Activ;
  std::vector<engine::Ref<engine::SceneObject>> Deactiv;
  void SetParam();
  static void describe(engine::Describe<SetActivation>& d);
};

class OpensURL : public engine::Component {
 public:
  void open(std::string link);
  static void describe(engine::Describe<OpensURL>& d);
};
