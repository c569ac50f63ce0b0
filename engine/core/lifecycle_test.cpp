// The steps a component receives and their order within and across frames.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using Lifecycle = CoreTest;

TEST_F(Lifecycle, FirstFramesRunStepsInContractOrder) {
  // A frame of exactly one fixed step keeps the physics entries readable.
  const double dt = 0.02;
  // Adding a component to an active object runs its create and enable steps at once, before any
  // frame; start waits for the next frame.
  Recorder& a = recorder("A");
  EXPECT_EQ(take(), (Lines{"A.create", "A.enable"}));

  // B is created during A's frame step: alive at once, started next frame.
  a.then["frame"] = [this](Recorder& self) {
    // Removes the action so that the second frame does not create another B.
    self.then.erase("frame");
    recorder("B");
  };
  world.frame(dt);
  // B gets create and enable in the middle of A's frame step but no late or gui step in this
  // frame, because it has not started yet.
  EXPECT_EQ(take(), (Lines{"A.start", "A.physics", "A.frame", "B.create", "B.enable", "A.late", "A.gui"}));

  world.frame(dt);
  // B starts before this frame's physics step. Each step then runs for A and B before the next
  // step begins, so entries are grouped by step and not by component.
  EXPECT_EQ(take(), (Lines{"B.start", "A.physics", "B.physics", "A.frame", "B.frame", "A.late", "B.late", "A.gui",
                           "B.gui"}));
}

// Puts a hook, a routine, a delayed call, a task and a destruction into one frame and checks how
// they interleave. The numbers beside the expected lines are the steps of the frame.
TEST_F(Lifecycle, OneFrameRunsItsStepsAndHooksInOrder) {
  const std::pair<Phase, const char*> hooks[] = {{Phase::PhysicsStep, "hook.physics"}, {Phase::Input, "hook.input"},
                                                 {Phase::Pointer, "hook.pointer"},     {Phase::Animate, "hook.animate"},
                                                 {Phase::Draw, "hook.draw"},           {Phase::EndOfFrame, "hook.eof"}};
  for (auto [phase, name] : hooks) world.addHook(phase, [name = std::string(name)] { note(name); });
  Recorder& r = recorder("R");
  recorder("Doomed");
  // A first frame gets the start steps out of the way, so the measured frame holds only recurring
  // entries and what is set up below.
  run(1, 0.02);
  r.startRoutine([]() -> Routine {
    co_await nextFrame();
    note("R.routine");
    co_await endOfFrame();
    note("R.eof");
  }());
  // The delays of this call and of the task are 10 ms, shorter than the 20 ms frame, so both come
  // due in the measured frame.
  r.invoke("ping", 0.01);
  []() -> Task {
    co_await delayMs(10);
    note("task");
  }();
  // Doomed is destroyed during R's frame step, yet it still gets its own frame, late and gui
  // steps. Its disable and destroy come at the very end, after the end-of-frame hook.
  r.then["frame"] = [](Recorder& self) {
    self.then.erase("frame");
    destroy(*World::current().find("Doomed"));
  };
  // Discards everything journalled during setup, including what the setup frame's hooks noted.
  take();
  run(1, 0.02);
  EXPECT_EQ(take(), (Lines{"R.physics", "Doomed.physics", "hook.physics",          // 3
                           "hook.input", "hook.pointer", "R.frame", "Doomed.frame",  // 4
                           "R.routine", "R.ping", "task",                            // 5
                           "hook.animate",                                           // 6
                           "R.late", "Doomed.late", "hook.draw", "R.gui", "Doomed.gui",  // 7
                           "R.eof", "hook.eof", "Doomed.disable", "Doomed.destroy"}));   // 8
}

TEST_F(Lifecycle, StartRunsOnceInCreationOrderBeforeTheFirstFrameStep) {
  Recorder& first = recorder("First");
  Recorder& second = recorder("Second");
  // Disabled before the first frame, so it gets neither a start nor a frame step until it is
  // enabled again.
  second.setEnabled(false);
  recorder("Third");
  take();

  run(1);
  EXPECT_EQ(take({"start", "frame"}), (Lines{"First.start", "Third.start", "First.frame", "Third.frame"}));

  // A component enabled later starts in step 2 of the next frame, once.
  second.setEnabled(true);
  EXPECT_EQ(take(), (Lines{"Second.enable"}));
  run(1);
  // Second takes its place between First and Third: the order follows creation, not the moment of
  // enabling.
  EXPECT_EQ(take({"start", "frame"}), (Lines{"Second.start", "First.frame", "Second.frame", "Third.frame"}));
  // Turning a component off and on again after it has started must not repeat its start step.
  first.setEnabled(false);
  first.setEnabled(true);
  run(2);
  EXPECT_TRUE(take({"start"}).empty());
}

// The set of components to start is settled before the start steps run, so B, made by A's start,
// is created at once but gets its own start and first frame step a frame later.
TEST_F(Lifecycle, AComponentCreatedByAStartStepStartsNextFrame) {
  Recorder& a = recorder("A");
  a.then["start"] = [this](Recorder&) { recorder("B"); };
  take();
  run(1);
  EXPECT_EQ(take({"create", "start", "frame"}), (Lines{"A.start", "B.create", "A.frame"}));
  run(1);
  EXPECT_EQ(take({"start", "frame"}), (Lines{"B.start", "A.frame", "B.frame"}));
}

TEST_F(Lifecycle, InactiveObjectCreatesItsComponentsAtFirstActivation) {
  SceneObject& o = SceneObject::create("Late");
  o.setActive(false);
  Recorder* r = o.addComponent<Recorder>();
  // Several frames pass to show that even the create step waits for activation.
  run(3);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(r->isActiveAndEnabled());

  o.setActive(true);
  EXPECT_EQ(take(), (Lines{"Late.create", "Late.enable"}));
  run(1);
  EXPECT_EQ(take({"start", "frame"}), (Lines{"Late.start", "Late.frame"}));

  // The creation step happens once; later activations only enable.
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(take(), (Lines{"Late.disable", "Late.enable"}));
}

// Enable and disable steps are sent only when the combined state changes, that is, the component's
// own flag together with the active flags of its object and all the objects above it. A change
// that leaves this result as it was stays silent.
TEST_F(Lifecycle, EnableAndDisableFollowEveryTransition) {
  // Tree: Parent / Child, each with a Recorder, both live.
  struct Case {
    const char* name;
    std::function<void(SceneObject& parent, SceneObject& child)> action;
    Lines expected;
  };
  const Case cases[] = {
      {"component disabled", [](SceneObject&, SceneObject& c) { c.getComponent<Recorder>()->setEnabled(false); },
       {"Child.disable"}},
      {"component disabled twice",
       [](SceneObject&, SceneObject& c) {
         // The second call changes nothing, so one disable is expected.
         c.getComponent<Recorder>()->setEnabled(false);
         c.getComponent<Recorder>()->setEnabled(false);
       },
       {"Child.disable"}},
      {"component re-enabled",
       [](SceneObject&, SceneObject& c) {
         c.getComponent<Recorder>()->setEnabled(false);
         c.getComponent<Recorder>()->setEnabled(true);
       },
       {"Child.disable", "Child.enable"}},
      {"object deactivated", [](SceneObject&, SceneObject& c) { c.setActive(false); }, {"Child.disable"}},
      {"parent deactivated", [](SceneObject& p, SceneObject&) { p.setActive(false); },
       {"Parent.disable", "Child.disable"}},
      {"parent off and on", [](SceneObject& p, SceneObject&) { p.setActive(false), p.setActive(true); },
       {"Parent.disable", "Child.disable", "Parent.enable", "Child.enable"}},
      {"child already off, parent off and on",
       [](SceneObject& p, SceneObject& c) { c.setActive(false), p.setActive(false), p.setActive(true); },
       {"Child.disable", "Parent.disable", "Parent.enable"}},
      {"child toggled under an inactive parent",
       [](SceneObject& p, SceneObject& c) { p.setActive(false), c.setActive(false), c.setActive(true); },
       {"Parent.disable", "Child.disable"}},
      {"disabled component, object off and on",
       [](SceneObject&, SceneObject& c) {
         // The component's own flag survives the object going off and on, so the reactivation
         // brings no enable step.
         c.getComponent<Recorder>()->setEnabled(false);
         c.setActive(false), c.setActive(true);
       },
       {"Child.disable"}},
      {"component enabled while its object is inactive",
       [](SceneObject&, SceneObject& c) {
         c.getComponent<Recorder>()->setEnabled(false);
         c.setActive(false);
         // Enabling under an inactive object only sets the flag; the enable step comes with the
         // activation on the next line.
         c.getComponent<Recorder>()->setEnabled(true);
         c.setActive(true);
       },
       {"Child.disable", "Child.enable"}},
      {"moved under an inactive object and back",
       [](SceneObject& p, SceneObject& c) {
         // A move to another parent counts as a change of state too: under Off the child becomes
         // inactive, and back under its old parent it becomes active again.
         SceneObject& off = SceneObject::create("Off");
         off.setActive(false);
         c.setParent(&off);
         c.setParent(&p);
       },
       {"Child.disable", "Child.enable"}},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;  // a fresh world per case, current while it exists
    SceneObject& parent = recorder("Parent").object();
    SceneObject& child = recorder("Child", &parent).object();
    // Lets both components start first, and the take() after it drops the setup entries, so the
    // journal holds only what the action causes.
    w.frame(1.0 / 60);
    take();
    tc.action(parent, child);
    EXPECT_EQ(take(), tc.expected);
  }
}

// Off is excluded by its own flag and Under by its inactive parent, so both ways of being inactive
// are covered.
TEST_F(Lifecycle, OnlyActiveEnabledComponentsGetPerFrameSteps) {
  Recorder& on = recorder("On");
  Recorder& off = recorder("Off");
  SceneObject& parent = SceneObject::create("Parent");
  recorder("Under", &parent);
  // All three have started by now, so their missing steps below come from being switched off and
  // not from a start still pending.
  run(1);
  off.setEnabled(false);
  parent.setActive(false);
  take();
  run(1, 0.02);
  EXPECT_EQ(take(), (Lines{"On.physics", "On.frame", "On.late", "On.gui"}));
  EXPECT_TRUE(on.isActiveAndEnabled());
  EXPECT_FALSE(off.isActiveAndEnabled());
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
  struct Case {
    double timeScale;
    int physicsSteps;
    double scaledTime;
  };
  // 60 frames of 1/60 s are one real second. Scaled by 1, 0.5, 2 and 0 and divided by the 0.02 s
  // fixed step, that gives 50, 25, 100 and 0 physics steps. A single frame at scale 1 is shorter
  // than a fixed step, so the unused time has to carry over between frames.
  for (Case tc : {Case{1, 50, 1.0}, Case{0.5, 25, 0.5}, Case{2, 100, 2.0}, Case{0, 0, 0.0}}) {
    SCOPED_TRACE(tc.timeScale);
    World w;
    SceneObject::create("P").addComponent<Recorder>();
    w.setTimeScale(tc.timeScale);
    journal().clear();
    for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(take({"physics"}).size(), static_cast<size_t>(tc.physicsSteps));
    EXPECT_NEAR(w.time(), tc.scaledTime, 1e-9);
    EXPECT_NEAR(w.fixedTime(), tc.physicsSteps * 0.02, 1e-9);
    // Unscaled time ignores the scale, and frames are counted even while scaled time stands still.
    EXPECT_NEAR(w.unscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(w.deltaTime(), tc.timeScale / 60, 1e-12);
    EXPECT_EQ(w.frameCount(), 60);
  }
}

TEST_F(Lifecycle, PhysicsStepsComeBeforeTheFrameStep) {
  recorder("P");
  take();
  // 0.05 s holds two whole steps of 0.02 s, and both run before the frame step.
  run(1, 0.05);  // owes two fixed steps
  EXPECT_EQ(take({"physics", "frame"}), (Lines{"P.physics", "P.physics", "P.frame"}));
  EXPECT_FALSE(world.inPhysicsStep());
}

// A frame's length is clamped to the range from 0 to the maximum, so 5 s becomes 0.1 s and a
// negative length becomes 0. A negative time scale becomes 0 as well, while a fixed step of 0 is
// refused: it is logged and the old 0.02 stays.
TEST_F(Lifecycle, LongFramesAreCutAndBadTimeSettingsAreRefused) {
  world.setMaxDeltaTime(0.1);
  world.frame(5.0);
  EXPECT_DOUBLE_EQ(world.unscaledDeltaTime(), 0.1);
  world.frame(-1.0);
  EXPECT_DOUBLE_EQ(world.unscaledDeltaTime(), 0.0);

  world.setTimeScale(-3);
  EXPECT_EQ(world.timeScale(), 0);
  world.setFixedDeltaTime(0);
  EXPECT_DOUBLE_EQ(world.fixedDeltaTime(), 0.02);
  EXPECT_TRUE(logged({"fixed", "0"}));
}

TEST_F(Lifecycle, QuitCallsOnQuitOnceOnLiveComponents) {
  recorder("Live");
  SceneObject& sleeping = SceneObject::create("Sleeping");
  sleeping.setActive(false);
  // Added under an inactive object, this component has not had its create step, so quitting must
  // pass it over.
  sleeping.addComponent<Recorder>();
  take();
  world.quit();
  // A second request must not send the quit step again.
  world.quit();
  EXPECT_EQ(take(), (Lines{"Live.quit"}));
  EXPECT_TRUE(world.quitRequested());
}

// A plain TEST is used because the CoreTest fixture already holds a world, and this case needs
// none to exist.
TEST(Worlds, WithoutAWorldUsingOneIsAClearError) {
  // ASSERT stops the test here if a world is still current; the attempt below would then prove
  // nothing.
  ASSERT_EQ(World::currentOrNull(), nullptr);
  try {
    SceneObject::create("Lost");
    ADD_FAILURE() << "created an object without a world";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("create an engine::World first"), std::string::npos);
  }
}

// Each new world becomes the current one. Ending another world leaves the current one alone, and
// ending the current one falls back to one that is still alive.
TEST(Worlds, TheCurrentWorldSurvivesWorldsEndingInAnyOrder) {
  auto outer = std::make_unique<World>();
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  EXPECT_EQ(&World::current(), second.get());
  first.reset();  // not the current one
  EXPECT_EQ(&World::current(), second.get());
  // The world made just before this one is already gone, so the fallback must skip it and reach
  // outer.
  second.reset();
  EXPECT_EQ(&World::current(), outer.get());
  outer.reset();
  EXPECT_EQ(World::currentOrNull(), nullptr);
}

}  // namespace
}  // namespace engine::core_test
