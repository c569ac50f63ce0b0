#pragma once
// The runner's screens: the menu where a vehicle is chosen, the game screen
// with its pause, the end screen after a crash, under one screen changer
// whose transition clips call back the operations of the same name; the
// restart that reloads the scene and may skip the menu; the vehicle display
// stage; and the tutorial steps.
//
// Flags that outlive a scene (MainMenu::restart, StartMenu::restarted) are
// read once, by the scene that follows, and cleared there.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class Animation;
class Label;
}  // namespace engine

namespace runner {

class PlayerController;
class SpawnTraffic;

class Game : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> endScreen;
  inline static engine::Ref<Game> instance;

  void dead();
  static void Dead();
  void Restart();

  void onCreate() override;
  void onStart() override;
  static void describe(engine::Describe<Game>& d);
};

class ScreenChanger : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> menu;
  engine::Ref<engine::SceneObject> game;
  engine::Ref<engine::SceneObject> end;
  inline static engine::Ref<engine::Animation> anim;
  inline static engine::Ref<ScreenChanger> instance;

  static void ToStartAnim();
  void ToGameAnim();
  static void ToRestartAnim();
  static void ToResumeAnim();
  void ToMenuAnim();
  void ToEndAnim();
  void ToExitAnim();
  void ToTutorialAnim();
  void ToGame();
  void EnableControls();
  void ToEnd();
  void ToMenu();
  void ToExit();
  void ToTutorial();

  void onCreate() override;
  void onStart() override;
  static void describe(engine::Describe<ScreenChanger>& d);

 private:
  static void play(const char* clip);
};

class Pause : public engine::Component {
 public:
  inline static bool pauseGame = false;
  inline static engine::Ref<Pause> instance;

  // Refused once the vehicle has crashed: the end screen is on its way.
  void PauseGame();
  // Acts only while paused.
  void ResumeGame();

  void onCreate() override;
  void onStart() override;
  static void describe(engine::Describe<Pause>& d);
};

class DeadMenu : public engine::Component {
 public:
  void OpenMenu();
  void NotRestarted();
  static void describe(engine::Describe<DeadMenu>& d);
};

class RushRestart : public engine::Component {
 public:
  void newgame();
  static void describe(engine::Describe<RushRestart>& d);
};

class MainMenu : public engine::Component {
 public:
  static constexpr int kVehicles = 4;

  engine::Ref<engine::SceneObject> traffic;
  std::vector<std::shared_ptr<engine::SceneObject>> playerVehicles;
  engine::Ref<PlayerController> player;
  engine::Ref<SpawnTraffic> gameMod;
  int selectedVehicle = 0;
  engine::Ref<engine::SceneObject> menu;
  engine::Ref<engine::SceneObject> screenChange;
  inline static bool restart = false;

  void rest() { restart = true; }
  void unrest() { restart = false; }
  void ChangeCar(int id);

  void onStart() override;
  static void describe(engine::Describe<MainMenu>& d);

 private:
  engine::Routine NewGame();
  void createVehicle(int id);
};

class StartMenu : public engine::Component {
 public:
  inline static bool restarted = false;
  void onStart() override;
  static void describe(engine::Describe<StartMenu>& d);
};

class DisplayCar : public engine::Component {
 public:
  inline static engine::Ref<DisplayCar> instance;
  engine::Ref<engine::SceneObject> vehicle;
  engine::Ref<engine::Animation> anim;

  static void NewCar(const engine::SceneObject& vehicleTemplate);
  void DisplayCarOut();
  void DestroyVehicle();

  void onCreate() override;
  void onStart() override;
  static void describe(engine::Describe<DisplayCar>& d);
};

class Tutorial : public engine::Component {
 public:
  int n = 0;
  engine::Ref<engine::Animation> anim;

  void Next();
  void Change();

  void onStart() override;
  static void describe(engine::Describe<Tutorial>& d);
};

class Tutorials : public engine::Component {
 public:
  engine::Ref<engine::Animation> tutor;
  engine::Ref<engine::Label> podskaz;

  void changeState(std::string name);
  void state2();
  void state3();
  void end();

  static void describe(engine::Describe<Tutorials>& d);
};

}  // namespace runner
