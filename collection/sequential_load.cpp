/*
 * Brings scene objects in one at a time, with a wait after each. SequentialLoad hides the cover
 * and switches the card targets off, then its routine switches them on again, closes the loading
 * screen and enables the session; a missing cover, loader or session logs an error and ends the
 * sequence there. LoadingTarget walks a list given by the scene and needs neither cover nor
 * session.
 */
#include "collection/sequential_load.h"

#include <algorithm>
#include <string>
#include <vector>

#include "collection/collected_cards.h"
#include "collection/extension_image_target.h"
#include "collection/save_card.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "shell/extension_methods.h"

namespace collection {

// ---------------------------------------------------------------- SequentialLoad

void SequentialLoad::describe(engine::Describe<SequentialLoad>& d) {
  d.field("BlackScreen", &SequentialLoad::BlackScreen).field("ARActiv", &SequentialLoad::ARActiv);
}

// Called before the first wait and again after the last, as the cover may be gone by then; `when`
// tells the two apart in the log.
bool SequentialLoad::hideCover(const char* when) {
  if (auto* cover = BlackScreen.get()) {
    cover->setActive(false);
    return true;
  }
  engine::logError("SequentialLoad on {}: BlackScreen {} ({}), so the start-up stops and the camera stays off; set it "
                   "to the full-screen cover",
                   object().path(), BlackScreen.isSet() ? "was destroyed" : "is not set", when);
  return false;
}

void SequentialLoad::onCreate() {
  // Every card of the collection is in this scene, so its count is checked here.
  std::vector<std::string> cardKeys;
  // The true takes in inactive cards too, so cards that are switched off still count.
  for (auto* card : engine::World::current().findObjectsOfType<Brindle::Analytics::SaveCard>(true)) {
    cardKeys.push_back(card->name);
  }
  raiseCountToCollected(cardKeys);
  // Leaving here, before a target is switched off, keeps the cards active when there is no cover.
  if (!hideCover("at creation")) return;
  auto found = engine::World::current().findObjectsOfType<ExtensionImageTarget>();
  _targets.clear();
  Brindle::ExtensionMethods::ForEach(found, [this](ExtensionImageTarget* t) {
    engine::SceneObject& o = t->object();
    // An object with two targets is switched on once.
    if (std::none_of(_targets.begin(), _targets.end(), [&](auto& r) { return r.get() == &o; }))
      _targets.emplace_back(&o);
    o.setActive(false);
  });
  startRoutine(activateTargets());
}

engine::Routine SequentialLoad::activateTargets() {
  for (auto& target : _targets) {
    // A target destroyed meanwhile is skipped; the others still come in.
    if (auto* o = target.get()) o->setActive(true);
    // The wait follows skipped targets and the last one as well: 35 targets take 35 * 0.05 = 1.75
    // s before the session is enabled.
    co_await engine::waitSeconds(_delay);
  }
  if (!hideCover("at the end of the start-up")) co_return;
  engine::SceneObject* loader = engine::World::current().find("Loader");
  if (!loader) {
    engine::logError("SequentialLoad on {}: the scene has no active object named \"Loader\" (the loading screen), so "
                     "the camera stays off",
                     object().path());
    co_return;
  }
  loader->setActive(false);
  auto* session = ARActiv.get();
  if (!session) {
    engine::logError("SequentialLoad on {}: ARActiv {}, so the camera stays off; set it to the AR session",
                     object().path(), ARActiv.isSet() ? "was destroyed" : "is not set");
    co_return;
  }
  session->setEnabled(true);
}

// ---------------------------------------------------------------- LoadingTarget

void LoadingTarget::describe(engine::Describe<LoadingTarget>& d) { d.field("target", &LoadingTarget::target); }

void LoadingTarget::onStart() { startRoutine(Loding()); }

engine::Routine LoadingTarget::Loding() {
  for (auto& t : target) {
    if (auto* o = t.get())
      o->setActive(true);
    else
      engine::logWarning("LoadingTarget on {}: an entry of \"target\" is {}; it is skipped", object().path(),
                         t.isSet() ? "destroyed" : "empty");
    // Empty and destroyed entries cost their second too, so with three entries the closing message
    // comes 3 s after the first.
    co_await engine::waitSeconds(1.0);
  }
  engine::logInfo("Gotovo");
  // Keeps the routine running for one more frame after the message.
  co_await engine::nextFrame();
}

}  // namespace collection
