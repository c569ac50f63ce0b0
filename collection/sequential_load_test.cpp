/*
 * Plays both start-ups on the fixture's virtual clock, where a frame lasts 0.01 s, and checks
 * which objects are active between frames. The StartUpTest constructor builds the cover, loader,
 * session and targets; a test then adds the SequentialLoad last, because it collects its targets
 * at the moment it is created. LoadingTargetTest needs none of that scene and makes its own three
 * objects.
 */
#include <gtest/gtest.h>

#include "ar/ar_session.h"
#include "collection/scanning_test_support.h"
#include "collection/sequential_load.h"

namespace collection::scan_test {
namespace {

// The scanning scene's start-up objects: a cover, a loading screen, a
// disabled session whose camera is an empty folder (so it never looks for a
// webcam) and 35 card targets.
class StartUpTest : public ScanningTest {
 protected:
  StartUpTest() {
    cover = &engine::SceneObject::create("BlackScreen");
    loader = &engine::SceneObject::create("Loader");
    auto& camera = engine::SceneObject::create("ARCamera");
    // The camera object stays inactive until the session is disabled and has its folder, so the
    // session never comes alive with its default settings.
    camera.setActive(false);
    session = camera.addComponent<ar::ArSession>();
    session->setEnabled(false);
    session->cameraPath = (data.path() / "no-pictures").string();
    fs::create_directories(session->cameraPath);
    camera.setActive(true);
    auto& holder = engine::SceneObject::create("Cards");
    for (int i = 0; i < 35; ++i) {
      // Pads to two digits, giving "00" to "34".
      std::string id = (i < 10 ? "0" : "") + std::to_string(i);
      targets.push_back(&make<ExtensionImageTarget>("Card_" + id, {{"targetName", "card_" + id}}, &holder));
    }
  }

  // The references are set while the object is inactive, because onCreate reads the cover as soon
  // as the object is switched on. A null argument leaves the field unset, which is how the failure
  // cases are made.
  SequentialLoad& makeStartUp(engine::SceneObject* blackScreen, ar::ArSession* arActiv) {
    auto& o = engine::SceneObject::create("Startup");
    o.setActive(false);
    auto* s = o.addComponent<SequentialLoad>();
    if (blackScreen) s->BlackScreen = blackScreen;
    if (arActiv) s->ARActiv = arActiv;
    o.setActive(true);
    return *s;
  }

  int activeTargets() const {
    int n = 0;
    for (auto* t : targets) n += t->object().activeSelf();
    return n;
  }
  // Active targets are the first ones, in order.
  bool activeInOrder() const {
    bool seenInactive = false;
    for (auto* t : targets) {
      // On, on, off passes; on, off, on fails at the third target, since an inactive one came
      // before it.
      if (!t->object().activeSelf()) seenInactive = true;
      else if (seenInactive) return false;
    }
    return true;
  }

  engine::SceneObject* cover = nullptr;
  engine::SceneObject* loader = nullptr;
  ar::ArSession* session = nullptr;
  std::vector<ExtensionImageTarget*> targets;
};

TEST_F(StartUpTest, TargetsComeInOneByOneAndTheSessionStartsAfterAllOfThem) {
  auto& s = makeStartUp(cover, session);
  EXPECT_FALSE(cover->activeSelf());
  ASSERT_EQ(s.targets().size(), 35u);
  for (size_t i = 0; i < 35; ++i) EXPECT_EQ(s.targets()[i].get(), &targets[i]->object()) << "in the order found";
  EXPECT_DOUBLE_EQ(s.delay(), 0.05);
  EXPECT_EQ(activeTargets(), 1) << "the first comes in at once";

  // Each round spans one 0.05 s wait. In round 1 one target is active after 4 frames and two after
  // the fifth; round 34 brings in the last, at 34 * 0.05 = 1.70 s.
  for (int step = 1; step < 35; ++step) {
    driver.runFrames(4);  // 0.04 s into the wait
    EXPECT_EQ(activeTargets(), step) << "at " << world.time();
    driver.runFrames(1);  // the wait of 0.05 s is over
    EXPECT_EQ(activeTargets(), step + 1) << "at " << world.time();
    EXPECT_TRUE(activeInOrder());
    EXPECT_FALSE(session->enabled());
    EXPECT_TRUE(loader->activeSelf());
  }
  // All 35 are in at 1.70 s; the session waits for the wait after the last.
  driver.runFrames(4);
  EXPECT_FALSE(session->enabled());
  driver.runFrames(1);
  EXPECT_NEAR(world.time(), 35 * 0.05, 1e-9);
  EXPECT_TRUE(session->enabled());
  EXPECT_TRUE(session->running());
  EXPECT_FALSE(loader->activeSelf());
  EXPECT_FALSE(cover->activeSelf());
  for (auto* t : targets) EXPECT_TRUE(t->object().activeSelf());
  EXPECT_EQ(s.runningRoutineCount(), 0u);
}

// Each case leaves out one object and expects its error, with the session off and every card
// active.
TEST_F(StartUpTest, AMissingLoaderCoverOrSessionStopsTheStartUpAndTheCameraStaysOff) {
  struct Case {
    const char* what;
    bool cover, loader, session;
    const char* error;
  } cases[] = {
      {"no BlackScreen", false, true, true, "BlackScreen is not set (at creation)"},
      {"Loader inactive", true, false, true, "no active object named \"Loader\""},
      {"no ARActiv", true, true, false, "ARActiv is not set"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::clearLoggedLines();
    // The cases share one world, so whatever the case before switched on or off is put back first.
    for (auto* t : targets) t->object().setActive(true);
    cover->setActive(true);
    loader->setActive(c.loader);
    auto& s = makeStartUp(c.cover ? cover : nullptr, c.session ? session : nullptr);
    // Longer than the 1.75 s a full start-up takes, so a session that was going to start would
    // have done so.
    driver.runSeconds(2.5);
    EXPECT_TRUE(logged(c.error)) << ::testing::PrintToString(engine::loggedLines());
    EXPECT_FALSE(session->enabled());
    EXPECT_FALSE(session->running());
    // Without a cover the targets are never switched off; in the other two cases the routine has
    // already brought them all back.
    EXPECT_EQ(activeTargets(), 35) << "no card is left switched off";
    world.destroyImmediate(s.object());
  }
}

// A store from an earlier version may hold cards collected but never
// counted; the scene, which knows every card, raises the count to them and
// never lowers it (the developer commands set it higher on purpose).
TEST_F(StartUpTest, TheCountIsRaisedToTheCardsCollectedAndNeverLowered) {
  Popup popup = makePopup();
  // Three cards exist but only 0 and 2 are marked as collected, so the expected count is 2.
  // "Tutorial" is also "true" in the store, yet no SaveCard has that name.
  for (int i = 0; i < 3; ++i) addSaveCard(targets[static_cast<size_t>(i)]->object(), popup, "Joueur " + std::to_string(i), i);
  store->setString("Joueur 0", "true");
  store->setString("Joueur 2", "true");
  store->setString("Tutorial", "true");  // not a card
  // Counts below 2 are raised to 2, while 2 and 35 stay as they are.
  struct Case {
    int before, after;
  } cases[] = {{0, 2}, {1, 2}, {2, 2}, {35, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    store->setInt("CardOpen", c.before);
    engine::clearLoggedLines();
    makeStartUp(cover, session);
    EXPECT_EQ(store->getInt("CardOpen"), c.after);
    // The log line is expected only when the count really changed.
    EXPECT_EQ(logged("\"CardOpen\" was " + std::to_string(c.before) + " though 2 cards are collected"),
              c.before < c.after);
  }
}

TEST_F(StartUpTest, ATargetDestroyedBeforeItsTurnIsSkipped) {
  auto& s = makeStartUp(cover, session);
  // Destroyed after creation, when the component has already listed it, so the routine meets a
  // dead reference at that place.
  world.destroyImmediate(targets[3]->object());
  // The fixture holds plain pointers, so the dead one must go before activeTargets() walks the
  // list.
  targets.erase(targets.begin() + 3);
  // The skipped target still uses up its wait, so the session starts at 1.75 s as with all 35
  // alive.
  driver.runSeconds(1.76);
  EXPECT_EQ(activeTargets(), 34);
  EXPECT_TRUE(session->enabled());
  // The component's own list keeps the dead entry.
  EXPECT_EQ(s.targets().size(), 35u);
}

class LoadingTargetTest : public ScanningTest {};

TEST_F(LoadingTargetTest, ActivatesOneObjectASecondThenSaysGotovo) {
  std::vector<engine::SceneObject*> objects;
  for (const char* name : {"A", "B", "C"}) {
    auto& o = engine::SceneObject::create(name);
    o.setActive(false);
    objects.push_back(&o);
  }
  auto& holder = engine::SceneObject::create("Loading");
  auto* l = holder.addComponent<LoadingTarget>();
  // Filling the list after addComponent is early enough, because onStart runs only in the first
  // frame.
  for (auto* o : objects) l->target.emplace_back(o);

  driver.runFrames(1);  // its first frame: A comes in
  auto active = [&] {
    int n = 0;
    for (auto* o : objects) n += o->activeSelf();
    return n;
  };
  EXPECT_EQ(active(), 1);
  // Measured from A's activation, the checks fall at 0.98, 1.01, 2.01 and 3.00 s. B is due at 1 s,
  // C at 2 s, and the message at 3 s, after the wait that follows C.
  driver.runSeconds(0.98);
  EXPECT_EQ(active(), 1);
  driver.runSeconds(0.03);
  EXPECT_EQ(active(), 2);
  driver.runSeconds(1.0);
  EXPECT_EQ(active(), 3);
  EXPECT_FALSE(logged("Gotovo"));
  driver.runSeconds(0.99);
  EXPECT_TRUE(logged("Gotovo"));
  EXPECT_EQ(l->runningRoutineCount(), 1u) << "one more frame before it ends";
  driver.runFrames(1);
  EXPECT_EQ(l->runningRoutineCount(), 0u);
}

}  // namespace
}  // namespace collection::scan_test
