/*
 * Moves the app from its splash picture through its scenes and chooses which panels to show. The
 * components act from engine callbacks or from methods that describe() registers by name. The
 * progress store carries string flags from one scene to the next: SceneChange writes Games and
 * Puzzle, and TutuorCheak reads and clears them on creation. Initialization and Tools also hold
 * static state shared by the whole process.
 */
#include "shell/startup.h"

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/platform/platform.h"
#include "engine/store/progress_store.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

namespace {
engine::ProgressStore& store() { return engine::ProgressStore::current(); }
engine::World& world() { return engine::World::current(); }

// The clock is a sum of frame times, which drifts: 61 frames of 1/60 s end a
// hair after 1/60 + 1 s. Without this margin a state ending exactly on a
// frame would lose that frame, depending on rounding alone.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

// ---------------------------------------------------------------- Splash

void Splash::describe(engine::Describe<Splash>& d) {
  d.field("splashTexture", &Splash::splashTexture).field("animationTime", &Splash::animationTime).field("stayTime", &Splash::stayTime);
}

void Splash::loadNext() { world().loadScene(world().activeScene().index() + 1); }

void Splash::onStart() {
  // Splash times itself by the world's scaled clock, so a time scale of 0 left by an earlier scene
  // would keep it in its first state.
  world().setTimeScale(1);
  engine::Image* picture = splashTexture.get();
  if (!picture) {
    loadNext();
    return;
  }
  color = picture->color;
  color.a = 0;
  picture->color = color;
  stateTime = world().time() + animationTime;
}

void Splash::onFrame() {
  engine::Image* picture = splashTexture.get();
  if (!picture) return;
  double now = world().time();
  // With animationTime 1 and stayTime 2, started at time 0, the states end near 1, 3 and 4, and
  // the factor 1 - state is 1, 0, then -1. An animationTime of 0.5 peaks at an alpha of about 0.5.
  if (now <= stateTime + kTimeTolerance) {
    // Rises by one per second while fading in, holds, falls while fading out; not clamped.
    color.a += engine::Time::deltaTime() * static_cast<float>(1 - state);
    picture->color = color;
    return;
  }
  switch (state) {
    case 0:
      state = 1;
      // Counted from now, not from the old stateTime, so a late frame lengthens the sequence
      // instead of shortening the hold.
      stateTime = now + stayTime;
      break;
    case 1:
      state = 2;
      stateTime = now + animationTime;
      break;
    // stateTime stays as it is, so the next frame passes the time check and reaches loadNext().
    case 2: state = 3; break;
    default: loadNext(); break;
  }
}

// ---------------------------------------------------------------- Initialization

std::shared_ptr<const Data> Initialization::data;

void Initialization::onCreate() {
  try {
    data = engine::Resources::load<Data>("Data/Data");
  } catch (const std::exception& e) {
    // A record that fails to load is logged and is not fatal, so users of data have to expect
    // null.
    engine::logError("the configuration record Data/Data could not be read: {}", e.what());
    data = nullptr;
  }
}

// ---------------------------------------------------------------- SceneChange

void SceneChange::describe(engine::Describe<SceneChange>& d) {
  d.method("timerChange", &SceneChange::timerChange)
      .method("Scaner", &SceneChange::Scaner)
      .method("Change", &SceneChange::Change)
      .method("backFromGame", &SceneChange::backFromGame)
      .method("backFromGamePuzzle", &SceneChange::backFromGamePuzzle);
}

// invoke() is given the method by name, so the string has to match the one in describe().
void SceneChange::timerChange() { invoke("Scaner", 1.0); }
void SceneChange::Scaner() { world().loadScene("Scanning"); }
void SceneChange::Change(std::string name) { world().loadScene(name); }

void SceneChange::backFromGame(std::string name) {
  world().loadScene(name);
  store().setString("Games", "true");
}

void SceneChange::backFromGamePuzzle(std::string name) {
  world().loadScene(name);
  // Both flags are needed, since TutuorCheak looks at Puzzle only when Games is "true".
  store().setString("Games", "true");
  store().setString("Puzzle", "true");
}

// ---------------------------------------------------------------- load

void load::describe(engine::Describe<load>& d) {
  d.field("scneneID", &load::scneneID).field("delay", &load::delay).method("Load", &load::Load);
}

void load::onStart() { invoke("Load", delay); }
void load::Load() { world().loadSceneAsync(scneneID); }

// ---------------------------------------------------------------- small ones

void ChangeOrintation::describe(engine::Describe<ChangeOrintation>& d) { d.field("portrait", &ChangeOrintation::portrait); }

void ChangeOrintation::onStart() {
  engine::platform::setOrientation(portrait ? engine::Orientation::Portrait : engine::Orientation::LandscapeLeft);
}

void NoDestroy::onCreate() { world().keepAcrossScenes(object()); }

Tools* Tools::tools = nullptr;
bool Tools::completed = false;

void Tools::describe(engine::Describe<Tools>& d) {
  d.staticMethod("RestartGame", &Tools::RestartGame).staticMethod("ExitGame", &Tools::ExitGame).staticMethod("DeleteCache", &Tools::DeleteCache);
}

// The newest Tools takes the pointer, which is why onDestroy() clears it only when it still points
// at the dying one.
void Tools::onCreate() { tools = this; }
void Tools::onStart() { completed = false; }
void Tools::onQuit() { DeleteCache(); }
void Tools::onDestroy() {
  // The static must not outlive what it points at.
  if (tools == this) tools = nullptr;
}
void Tools::RestartGame() { world().loadScene(world().activeScene().name()); }
void Tools::ExitGame() { engine::platform::quit(); }
void Tools::DeleteCache() { engine::platform::clearCacheFolder(); }

void Policity::describe(engine::Describe<Policity>& d) {
  d.field("policity", &Policity::policity).field("loader", &Policity::loader).method("cheack", &Policity::cheack).method("accept", &Policity::accept);
}

void Policity::cheack() {
  // Any stored value other than exactly "true" leads to the policity object. accept() writes that
  // value but switches no object itself.
  if (store().getString("Plicity") == "true")
    loader->setActive(true);
  else
    policity->setActive(true);
}

void Policity::accept() { store().setString("Plicity", "true"); }

void TutuorCheak::describe(engine::Describe<TutuorCheak>& d) {
  d.field("tutuorial", &TutuorCheak::tutuorial).field("player", &TutuorCheak::player).field("headmenu", &TutuorCheak::headmenu)
      .field("gameTog", &TutuorCheak::gameTog).field("Puzzle", &TutuorCheak::Puzzle);
}

void TutuorCheak::onCreate() {
  auto& s = store();
  // Read before any writes, because the end of this method sets Tutorial and deletes the other
  // two.
  std::string games = s.getString("Games"), puzzle = s.getString("Puzzle"), tutorial = s.getString("Tutorial");
  if (games == "true") {
    headmenu->setActive(true);
    gameTog->setIsOn(enabled());
    if (puzzle == "true") {
      headmenu->setActive(false);
      Puzzle->setActive(true);
    }
  } else if (tutorial.empty()) {
    tutuorial->setActive(true);
  } else if (tutorial == "true") {
    tutuorial->setActive(false);
    player->setActive(true);
    headmenu->setActive(true);
  }
  // Set on every path, so a later creation finds Tutorial filled in. Deleting Games and Puzzle
  // makes each flag count once.
  s.setString("Tutorial", "true");
  s.deleteKey("Games");
  s.deleteKey("Puzzle");
}

void SetActivation::describe(engine::Describe<SetActivation>& d) {
  d.field("Activ", &SetActivation::Activ).field("Deactiv", &SetActivation::Deactiv).method("SetParam", &SetActivation::SetParam);
}

void SetActivation::SetParam() {
  // Deactiv is handled second, so an object in both lists ends up inactive.
  for (auto& o : Activ) o->setActive(true);
  for (auto& o : Deactiv) o->setActive(false);
}

void OpensURL::describe(engine::Describe<OpensURL>& d) { d.method("open", &OpensURL::open); }
void OpensURL::open(std::string link) { engine::platform::openLink(link); }
