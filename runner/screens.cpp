/*
 * Runs the screens around a run: the menu with its vehicle choice, the game, the pause, the end
 * screen and the tutorials. A screen change has two halves: a method such as ToGameAnim plays a
 * clip, and a separate one such as ToGame switches the objects or loads a scene. Static handles to
 * the live components let static methods work without a reference. Static marks such as restarted
 * outlive a scene reload and are read and cleared by the onStart that acts on them, while the
 * chosen vehicle is kept in the progress store.
 */
#include "runner/screens.h"

#include <algorithm>
#include <utility>

#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "runner/player_controller.h"
#include "runner/spawn_traffic.h"
#include "shell/startup.h"

namespace runner {
namespace {

// An unset or dead reference is skipped, so a scene may leave out a screen.
void switchObject(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (engine::SceneObject* s = o.get()) s->setActive(active);
}

}  // namespace

// ---------------------------------------------------------------- Game

void Game::onCreate() {
  // The first live Game stays and a later one removes its own object. The early return keeps
  // instance from being pointed at the object being destroyed.
  if (Game* other = instance.get(); other && other != this) {
    engine::destroy(object());
    return;
  }
  instance = engine::Ref<Game>(this);
}

void Game::onStart() { SpawnTraffic::fullSpawning = true; }

// The two names differ only in case: dead schedules Dead by its text name with a delay of 2.
// Renaming Dead means changing this string and the one in describe together.
void Game::dead() { invoke("Dead", 2); }

// Static, so it finds the end screen through the live instance and does nothing when there is
// none.
void Game::Dead() {
  if (Game* g = instance.get()) switchObject(g->endScreen, true);
}

void Game::Restart() {
  ScreenChanger::ToRestartAnim();
  // The mark is static and so survives the reload in ToMenu; StartMenu::onStart then consumes it
  // and plays the resume clip.
  StartMenu::restarted = true;
}

void Game::describe(engine::Describe<Game>& d) {
  d.field("endScreen", &Game::endScreen)
      .method("dead", &Game::dead)
      .staticMethod("Dead", &Game::Dead)
      .method("Restart", &Game::Restart);
}

// ---------------------------------------------------------------- ScreenChanger

void ScreenChanger::onCreate() { instance = engine::Ref<ScreenChanger>(this); }

void ScreenChanger::onStart() {
  // The handle has to be fetched before the call below, since play does nothing while anim is
  // empty.
  anim = engine::Ref<engine::Animation>(getComponent<engine::Animation>());
  play("ToStart");
}

void ScreenChanger::play(const char* clip) {
  if (engine::Animation* a = anim.get()) a->play(clip);
}

void ScreenChanger::ToStartAnim() { play("ToStart"); }
void ScreenChanger::ToGameAnim() { play("ToGame"); }
// Plays the same clip as ToMenuAnim; a restart differs only by the mark that Game::Restart sets.
void ScreenChanger::ToRestartAnim() { play("ToMenu"); }
void ScreenChanger::ToResumeAnim() { play("ToResume"); }
void ScreenChanger::ToMenuAnim() { play("ToMenu"); }
void ScreenChanger::ToEndAnim() { play("ToEnd"); }
void ScreenChanger::ToExitAnim() { play("ToExit"); }
void ScreenChanger::ToTutorialAnim() { play("ToTutorial"); }

// Swaps the menu for the game and puts the vehicle back at once, but leaves the controls off until
// the delayed call. That call goes by name, so the string has to match the one registered in
// describe.
void ScreenChanger::ToGame() {
  switchObject(menu, false);
  switchObject(game, true);
  PlayerController::ResetPosition();
  invoke("EnableControls", 1);
}

void ScreenChanger::EnableControls() { PlayerController::EnableControls(); }

void ScreenChanger::ToEnd() {
  switchObject(game, false);
  switchObject(end, true);
}

// Reloads instead of switching the menu back on, so the scene's components start anew; what must
// carry over has to be static or in the progress store.
void ScreenChanger::ToMenu() { engine::World::current().reloadScene(); }
void ScreenChanger::ToExit() { Tools::ExitGame(); }
void ScreenChanger::ToTutorial() { engine::World::current().loadScene("Tutorial"); }

void ScreenChanger::describe(engine::Describe<ScreenChanger>& d) {
  d.field("menu", &ScreenChanger::menu)
      .field("game", &ScreenChanger::game)
      .field("end", &ScreenChanger::end)
      .staticMethod("ToStartAnim", &ScreenChanger::ToStartAnim)
      .method("ToGameAnim", &ScreenChanger::ToGameAnim)
      .staticMethod("ToRestartAnim", &ScreenChanger::ToRestartAnim)
      .staticMethod("ToResumeAnim", &ScreenChanger::ToResumeAnim)
      .method("ToMenuAnim", &ScreenChanger::ToMenuAnim)
      .method("ToEndAnim", &ScreenChanger::ToEndAnim)
      .method("ToExitAnim", &ScreenChanger::ToExitAnim)
      .method("ToTutorialAnim", &ScreenChanger::ToTutorialAnim)
      .method("ToGame", &ScreenChanger::ToGame)
      .method("EnableControls", &ScreenChanger::EnableControls)
      .method("ToEnd", &ScreenChanger::ToEnd)
      .method("ToMenu", &ScreenChanger::ToMenu)
      .method("ToExit", &ScreenChanger::ToExit)
      .method("ToTutorial", &ScreenChanger::ToTutorial);
}

// ---------------------------------------------------------------- Pause

void Pause::onCreate() { instance = engine::Ref<Pause>(this); }
// The flag is static, so a scene left while paused would otherwise begin paused.
void Pause::onStart() { pauseGame = false; }

void Pause::PauseGame() {
  // A second press must not stop the speed again, and a wrecked vehicle has no drive to pause.
  if (pauseGame || PlayerController::wrecked()) return;
  pauseGame = true;
  PlayerController::StopSpeed();
}

void Pause::ResumeGame() {
  if (!pauseGame) return;
  // Cleared before the checks below, because road objects wait on this flag too: they move again
  // even when the vehicle is wrecked or gone.
  pauseGame = false;
  if (PlayerController::wrecked()) return;
  PlayerController* p = PlayerController::live();
  if (!p) return;
  // Paused before the controls came on: they come on with the resume's speed.
  p->ResetSpeed();
}

void Pause::describe(engine::Describe<Pause>& d) {
  d.method("PauseGame", &Pause::PauseGame).method("ResumeGame", &Pause::ResumeGame);
}

// ---------------------------------------------------------------- DeadMenu, RushRestart

void DeadMenu::OpenMenu() {
  if (auto* a = getComponent<engine::Animation>()) a->play("MenuGrow");
}
// Takes back the mark set by Game::Restart, so the next StartMenu doesn't play the resume clip.
void DeadMenu::NotRestarted() { StartMenu::restarted = false; }
void DeadMenu::describe(engine::Describe<DeadMenu>& d) {
  d.method("OpenMenu", &DeadMenu::OpenMenu).method("NotRestarted", &DeadMenu::NotRestarted);
}

void RushRestart::newgame() { PlayerController::ResetPosition(); }
void RushRestart::describe(engine::Describe<RushRestart>& d) { d.method("newgame", &RushRestart::newgame); }

// ---------------------------------------------------------------- MainMenu

void MainMenu::onStart() {
  const int stored = engine::ProgressStore::current().getInt("SelectedVehicle", 0);
  // A damaged or hand-edited store may hold any number: only 0 to 3 name a vehicle.
  selectedVehicle = stored >= 0 && stored < kVehicles ? stored : 0;
  playerVehicles = engine::Resources::loadTemplates("Game/Prefab/Player");
  // Too few templates are reported but tolerated as long as there is one; with none, or without
  // the traffic object, no vehicle can be made and the start ends here.
  if (static_cast<int>(playerVehicles.size()) < kVehicles || !traffic) {
    engine::logError("{} needs the four vehicle templates under \"Game/Prefab/Player\" (found {}) and its traffic object: check the assets",
                     description(), playerVehicles.size());
    if (playerVehicles.empty() || !traffic) return;
    // Falls back to the last template there is: with two found, a stored choice of 3 becomes 1.
    selectedVehicle = std::min(selectedVehicle, static_cast<int>(playerVehicles.size()) - 1);
  }
  createVehicle(selectedVehicle);
  // The restart mark is read once: a later reload shows the menu again
  // unless the end screen asks for a restart anew.
  const bool skipMenu = std::exchange(restart, false);
  // On a restart the menu object is left alone and the run starts by itself; otherwise the menu is
  // switched on.
  if (skipMenu) {
    startRoutine(NewGame());
  } else {
    switchObject(menu, true);
  }
}

// The id must be a valid index into playerVehicles, as nothing is checked here: onStart limits it
// and ChangeCar refuses a bad one first.
void MainMenu::createVehicle(int id) {
  const auto& t = playerVehicles[static_cast<size_t>(id)];
  player = engine::Ref<PlayerController>(t->getComponent<PlayerController>());
  engine::World::current().instantiate(*t, traffic.get());
}

engine::Routine MainMenu::NewGame() {
  // After this half second ToGame is called directly, with no clip played from here. A missing
  // screen changer leaves the routine without effect.
  co_await engine::waitSeconds(0.5);
  if (engine::SceneObject* s = screenChange.get())
    if (auto* changer = s->getComponent<ScreenChanger>()) changer->ToGame();
  co_await engine::nextFrame();
}

void MainMenu::ChangeCar(int id) {
  // While a vehicle is still driving in, a press is dropped, not queued.
  if (!PlayerController::finishedDriveIn) return;
  // Checked before anything changes, so a bad id leaves the current vehicle, the stored choice and
  // the drive-in flag as they were.
  if (id < 0 || id >= static_cast<int>(playerVehicles.size())) {
    engine::logError("{}: no vehicle {} (the buttons pass 0 to {})", description(), id, playerVehicles.size() - 1);
    return;
  }
  // Refused from now until the new vehicle has driven in, even within this frame.
  PlayerController::finishedDriveIn = false;
  selectedVehicle = id;
  // The old vehicle is sent off before the new one is created, while live() can still only mean
  // the old one.
  if (PlayerController* old = PlayerController::live()) old->DriveOut();
  createVehicle(id);
  if (SpawnTraffic* s = gameMod.get()) s->setChosenBounds(id);
  // onStart reads this key, so the choice comes back after a reload of the scene or a new launch.
  engine::ProgressStore::current().setInt("SelectedVehicle", id);
}

void MainMenu::describe(engine::Describe<MainMenu>& d) {
  d.field("traffic", &MainMenu::traffic)
      .field("gameMod", &MainMenu::gameMod)
      .field("selectedVehicle", &MainMenu::selectedVehicle)
      .field("menu", &MainMenu::menu)
      .field("screenChange", &MainMenu::screenChange)
      .method("rest", &MainMenu::rest)
      .method("unrest", &MainMenu::unrest)
      .method("ChangeCar", &MainMenu::ChangeCar);
}

// ---------------------------------------------------------------- StartMenu

void StartMenu::onStart() {
  // Reads and clears the mark in one step, so one restart plays the resume clip once.
  if (std::exchange(restarted, false)) ScreenChanger::ToResumeAnim();
}
void StartMenu::describe(engine::Describe<StartMenu>&) {}

// ---------------------------------------------------------------- DisplayCar

void DisplayCar::onCreate() {
  // As in Game, the first live instance stays and a later one destroys its own object.
  if (DisplayCar* other = instance.get(); other && other != this) {
    engine::destroy(object());
    return;
  }
  instance = engine::Ref<DisplayCar>(this);
}

void DisplayCar::onStart() {
  // Takes the animation from the live instance, not from this one, so a duplicate about to be
  // destroyed can't put its own in place.
  if (DisplayCar* live = instance.get()) anim = engine::Ref<engine::Animation>(live->getComponent<engine::Animation>());
}

void DisplayCar::NewCar(const engine::SceneObject& vehicleTemplate) {
  DisplayCar* stage = instance.get();
  if (!stage) return;
  engine::SceneObject& copy = engine::World::current().instantiate(vehicleTemplate, &stage->object());
  // Only the latest copy is remembered. DestroyVehicle has to run before the next NewCar, or it
  // can no longer reach the earlier copy.
  stage->vehicle = engine::Ref<engine::SceneObject>(&copy);
  copy.setSiblingIndex(2);
  // Centres the vehicle in world x and y but keeps its own z, so its depth doesn't change.
  if (engine::SceneObject* v = copy.findChild("Vehicle")) v->setPosition({0, 0, v->position().z});
  if (engine::SceneObject* shadow = copy.findChild("Square-Shadow")) shadow->setActive(false);
  if (engine::Animation* a = stage->anim.get()) a->play("DisplayCarIn");
}

void DisplayCar::DisplayCarOut() {
  if (engine::Animation* a = anim.get()) a->play("DisplayCarOut");
}

void DisplayCar::DestroyVehicle() {
  if (engine::SceneObject* v = vehicle.get()) engine::destroy(*v);
}

void DisplayCar::describe(engine::Describe<DisplayCar>& d) {
  d.field("vehicle", &DisplayCar::vehicle)
      .method("DisplayCarOut", &DisplayCar::DisplayCarOut)
      .method("DestroyVehicle", &DisplayCar::DestroyVehicle);
}

// ---------------------------------------------------------------- Tutorial, Tutorials

void Tutorial::onStart() { n = 0; }

void Tutorial::Next() {
  if (engine::Animation* a = anim.get()) a->play("CircleShrink");
}

// The first call starts the jump clip on anim and grows the circle on this object's own animation;
// the second loads the next scene. The counter n tells them apart, and onStart sets it back to 0.
void Tutorial::Change() {
  if (n == 0) {
    if (engine::Animation* a = anim.get()) a->play("Jumping");
    if (auto* own = getComponent<engine::Animation>()) own->play("CircleGrow");
    n = 1;
  } else if (n == 1) {
    engine::World::current().loadScene("Zoro Reru");
  }
}

void Tutorial::describe(engine::Describe<Tutorial>& d) {
  d.field("n", &Tutorial::n).field("anim", &Tutorial::anim).method("Next", &Tutorial::Next).method("Change", &Tutorial::Change);
}

// The name becomes a method call, so only the three hint steps are let through; a misspelt button
// argument is logged and changes nothing.
void Tutorials::changeState(std::string name) {
  if (name != "state2" && name != "state3" && name != "end") {
    engine::logError("{}: no hint step \"{}\" (the buttons pass \"state2\", \"state3\" or \"end\")", description(), name);
    return;
  }
  // The accepted strings are the method names registered in describe, so a new step needs its
  // method, its entry there and its name in the check above.
  invoke(name, 1.5);
}

// Clip and text are handled apart: if one reference is unset, the other still changes.
void Tutorials::state2() {
  if (engine::Animation* a = tutor.get()) a->play("Animation2");
  if (engine::Label* l = podskaz.get()) l->setText("<b>Glisser le doigt vers le bas</b> pour changer de file");
}

void Tutorials::state3() {
  if (engine::Animation* a = tutor.get()) a->play("Animation3");
  if (engine::Label* l = podskaz.get()) l->setText("<b>Taper</b> sur l'écran pour sauter un obstacle");
}

void Tutorials::end() { engine::World::current().loadScene("ZoroReruTavi"); }

void Tutorials::describe(engine::Describe<Tutorials>& d) {
  d.field("tutor", &Tutorials::tutor)
      .field("podskaz", &Tutorials::podskaz)
      .method("changeState", &Tutorials::changeState)
      .method("state2", &Tutorials::state2)
      .method("state3", &Tutorials::state3)
      .method("end", &Tutorials::end);
}

}  // namespace runner
