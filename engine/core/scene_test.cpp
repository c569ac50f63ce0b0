// Scenes from a list: loading by name or index, reloading, asynchronous
// loads, objects kept across loads, and bad requests.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

// Gives each test a world fed by a TestScenes that stays reachable, so a test can read how often
// it built and choose which index fails.
class Scenes : public CoreTest {
 protected:
  // Member initializers run before this body, so the source handed over is the same object the
  // tests look at later.
  Scenes() { world.setSceneSource(scenes); }

  // Counts in the active and the survivor scene alike, since forEachObject walks both; inactive
  // objects count too.
  int countNamed(const std::string& name) {
    int n = 0;
    world.forEachObject([&](SceneObject& o) { n += o.name() == name; });
    return n;
  }

  std::shared_ptr<TestScenes> scenes = std::make_shared<TestScenes>();
};

TEST_F(Scenes, ALoadTakesEffectAtTheStartOfTheNextFrame) {
  EXPECT_EQ(world.sceneCount(), 3);
  EXPECT_EQ(world.sceneIndex("C"), 2);
  recorder("Loose");  // made by code before any load: part of the first scene
  take();
  world.loadScene("A");
  // loadScene only records the request, so no step has run and the active scene still has the
  // index -1 it was constructed with.
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(world.activeScene().index(), -1);

  world.frame(0.02);
  // The old scene is torn down before the new one is attached. Each component is created and
  // enabled in tree order, and because the load precedes the starts, the new scene goes through
  // every phase in this same frame.
  EXPECT_EQ(take(), (Lines{"Loose.disable", "Loose.destroy", "ARoot.create", "ARoot.enable", "AChild.create",
                           "AChild.enable", "ARoot.start", "AChild.start", "ARoot.physics", "AChild.physics",
                           "ARoot.frame", "AChild.frame", "ARoot.late", "AChild.late", "ARoot.gui", "AChild.gui"}));
  EXPECT_EQ(world.activeScene().name(), "A");
  EXPECT_EQ(world.activeScene().index(), 0);
  Ref<SceneObject> oldRoot(world.find("ARoot"));

  world.loadScene("B");
  world.frame(0.02);
  // Both disable steps come before either destroy step, because destroyTree goes over the whole
  // tree once for each.
  EXPECT_EQ(take({"disable", "destroy", "create", "enable", "start"}),
            (Lines{"ARoot.disable", "AChild.disable", "ARoot.destroy", "AChild.destroy", "BRoot.create", "BRoot.enable",
                   "BChild.create", "BChild.enable", "BRoot.start", "BChild.start"}));
  EXPECT_TRUE(oldRoot.destroyed());
  EXPECT_EQ(world.find("ARoot"), nullptr);
  EXPECT_NE(world.find("/BRoot/BChild"), nullptr);
}

TEST_F(Scenes, LoadByIndexAndReload) {
  world.loadScene(2);
  run(1);
  EXPECT_EQ(world.activeScene().name(), "C");
  Ref<SceneObject> first(world.find("CRoot"));
  take();

  world.reloadScene();
  run(1);
  // A reload is an ordinary load of the active index: the old copy is destroyed in full before the
  // new one is created.
  EXPECT_EQ(take({"destroy", "create"}), (Lines{"CRoot.destroy", "CChild.destroy", "CRoot.create", "CChild.create"}));
  EXPECT_TRUE(first.destroyed());
  EXPECT_NE(world.find("CRoot"), nullptr);
  // One build for the load and one for the reload; nothing of the first copy is reused.
  EXPECT_EQ(scenes->builds, 2);
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndTheirSceneMakesNewCopies) {
  world.loadScene("A");
  run(1);
  SceneObject& kept = *world.find("AChild");
  Recorder& keptRec = *kept.getComponent<Recorder>();
  world.keepAcrossScenes(kept);  // keeps the tree that holds it
  int ticks = 0;
  keptRec.startRoutine(ticker(&ticks));
  keptRec.invoke("ping", 0.5);
  take();

  world.loadScene("B");
  run(1);
  // The kept tree has moved to the survivor scene, and a load clears only the active one, so it
  // gets no step at all.
  EXPECT_TRUE(take({"destroy", "disable"}).empty());
  EXPECT_EQ(world.find("/ARoot/AChild"), &kept);
  EXPECT_EQ(kept.scene(), &world.survivorScene());
  EXPECT_NE(world.find("BRoot"), nullptr);

  world.loadScene("A");
  run(30);
  // The kept tree and the fresh copy built by the second load of A.
  EXPECT_EQ(countNamed("ARoot"), 2);
  // One frame after B's load plus thirty after A's make 31.
  EXPECT_EQ(ticks, 31);  // its routine went on through both loads
  EXPECT_EQ(take({"ping"}), (Lines{"AChild.ping"}));
}

TEST_F(Scenes, TheOldScenesRoutinesAndDelayedCallsEndWithIt) {
  world.loadScene("A");
  run(1);
  Recorder& r = *world.find("ARoot")->getComponent<Recorder>();
  int ticks = 0;
  r.startRoutine(ticker(&ticks));
  r.invoke("ping", 0.5);
  world.loadScene("B");
  run(60);
  // The load is applied at the start of the frame, before routines run, so the routine dies before
  // its first tick.
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(take({"ping"}).empty());
  EXPECT_EQ(world.liveRoutineCount(), 0u);
}

TEST_F(Scenes, AnAsynchronousLoadIsDoneAfterTheFrameThatCarriesItOut) {
  auto op = world.loadSceneAsync(1);
  EXPECT_FALSE(op->done);
  // Until done is set, progress is 0.9 times the prepared share, so it cannot reach 1.
  EXPECT_LT(op->progress(), 1.0f);
  run(1);
  EXPECT_TRUE(op->done);
  EXPECT_FALSE(op->failed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(world.activeScene().name(), "B");

  auto byName = world.loadSceneAsync("C");
  run(1);
  EXPECT_TRUE(byName->done);
  EXPECT_EQ(world.activeScene().name(), "C");
}

TEST_F(Scenes, ALaterRequestReplacesAnEarlierOne) {
  auto first = world.loadSceneAsync(0);
  // Index 0 is still pending here. requestLoad marks it failed and done, then puts index 2 in its
  // place.
  world.loadScene("C");
  run(1);
  EXPECT_EQ(world.activeScene().name(), "C");
  // Only C was built; the replaced request never reached the source.
  EXPECT_EQ(scenes->builds, 1);
  // Whoever waits on the replaced load is told it will not happen.
  EXPECT_TRUE(first->done);
  EXPECT_TRUE(first->failed);
}

TEST_F(Scenes, BadRequestsAreLoggedAndIgnored) {
  world.loadScene("A");
  run(1);
  struct Case {
    const char* name;
    // Plain loads have no state to return, so their cases run the call in a comma expression and
    // yield null.
    std::function<std::shared_ptr<AsyncLoad>(World&)> request;
    const char* logged;
  };
  const Case cases[] = {
      {"unknown name", [](World& w) { return w.loadScene("Nowhere"), nullptr; },
       "\"Nowhere\" is not in the scene list"},
      {"index past the end", [](World& w) { return w.loadScene(3), nullptr; }, "scene index 3 is outside"},
      {"negative index", [](World& w) { return w.loadScene(-1), nullptr; }, "scene index -1 is outside"},
      {"asynchronous, bad index", [](World& w) { return w.loadSceneAsync(9); }, "scene index 9 is outside"},
      {"asynchronous, bad name", [](World& w) { return w.loadSceneAsync("Nowhere"); },
       "\"Nowhere\" is not in the scene list"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    clearLoggedLines();
    auto op = tc.request(world);
    // One line exactly: an unknown name returns before the index overload is reached, so it is not
    // reported twice.
    EXPECT_EQ(loggedLines().size(), 1u);
    EXPECT_TRUE(logged({tc.logged}));
    if (op) {
      EXPECT_TRUE(op->done && op->failed);
    }
    take();
    // A frame has to pass to show that the refused request left nothing pending.
    run(1);
    EXPECT_TRUE(take({"destroy"}).empty());
    EXPECT_EQ(world.activeScene().name(), "A");
  }
  EXPECT_EQ(scenes->builds, 1);
}

TEST_F(Scenes, ASceneThatFailsToBuildLeavesTheOldOneInPlace) {
  world.loadScene("A");
  run(1);
  // Index 1 is B, so its build throws while A is still in place.
  scenes->failAt = 1;
  take();
  auto op = world.loadSceneAsync("B");
  run(1);
  EXPECT_TRUE(take({"destroy"}).empty());
  EXPECT_EQ(world.activeScene().name(), "A");
  EXPECT_NE(world.find("ARoot"), nullptr);
  // The line joins the world's own text with the message thrown by the source.
  EXPECT_TRUE(logged({"scene \"B\" was not loaded", "scenes/B.json", "/BRoot", "value"}));
  EXPECT_TRUE(op->done);
  EXPECT_TRUE(op->failed);
}

TEST_F(Scenes, ReloadWithoutALoadedSceneIsLogged) {
  // The first active scene has index -1, which reloadScene takes to mean that nothing from the
  // list is loaded.
  world.reloadScene();
  run(1);
  EXPECT_EQ(scenes->builds, 0);
  EXPECT_TRUE(logged({"no scene", "reload"}));
}

TEST_F(Scenes, WithoutASceneListLoadsAreLogged) {
  World w;
  w.loadScene("A");
  EXPECT_TRUE(logged({"\"A\" is not in the scene list"}));
  // With no request pending, the frame's load step returns at once.
  w.frame(1.0 / 60);
}

}  // namespace
}  // namespace engine::core_test
