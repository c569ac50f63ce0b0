// Destroying objects and components: deferred to the end of the frame,
// immediate, delayed, and what the destroyed things still allow.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using Destruction = CoreTest;

// The line is taken by value so that the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle by the time the wait ends.
Routine noteAtEndOfFrame(std::string line) {
  co_await endOfFrame();
  note(line);
}

TEST_F(Destruction, DeferredDestructionWaitsForTheEndOfTheFrame) {
  Recorder& a = recorder("A");
  Recorder& b = recorder("B");
  Ref<SceneObject> ref(&b.object());
  run(1);
  take();
  a.then["frame"] = [&world = world](Recorder& self) {
    // The behaviour removes itself because the second run steps A again, when peer no longer leads
    // to a live object.
    self.then.erase("frame");
    world.destroy(self.peer->object());
    note(self.peer.alive() ? "B still alive" : "B gone");
  };
  a.peer = Ref<Recorder>(&b);
  // The routine belongs to B, so its line in the journal shows that a component marked for
  // destruction still finishes its end-of-frame wait before its disable step.
  b.startRoutine(noteAtEndOfFrame("B.eof"));
  run(1, 0.02);
  // B works for the rest of the frame: its steps, its end-of-frame wait.
  EXPECT_EQ(take(), (Lines{"A.physics", "B.physics", "A.frame", "B still alive", "B.frame", "A.late", "B.late",
                           "A.gui", "B.gui", "B.eof", "B.disable", "B.destroy"}));
  EXPECT_TRUE(ref.destroyed());
  EXPECT_EQ(world.find("B"), nullptr);
  // A second frame shows that B has left the loop: only A's steps are written.
  run(1, 0.02);
  EXPECT_EQ(take(), (Lines{"A.physics", "A.frame", "A.late", "A.gui"}));
}

TEST_F(Destruction, ImmediateDestructionRunsTheLastStepsAtOnce) {
  Recorder& b = recorder("B");
  Ref<Recorder> ref(&b);
  run(1);
  take();
  // No frame runs between this call and the checks below, so the last steps, the dead handle and
  // the empty scene must all be in place when the call returns.
  world.destroyImmediate(b.object());
  EXPECT_EQ(take(), (Lines{"B.disable", "B.destroy"}));
  EXPECT_TRUE(ref.destroyed());
  EXPECT_EQ(world.find("B"), nullptr);
  EXPECT_TRUE(world.activeScene().roots().empty());
  run(2);
  EXPECT_TRUE(take().empty());
}

TEST_F(Destruction, DestroyingAParentDestroysTheWholeTree) {
  SceneObject& parent = recorder("Parent").object();
  SceneObject& child = recorder("Child", &parent).object();
  recorder("Leaf", &child);
  Ref<SceneObject> leaf(world.findPath("/Parent/Child/Leaf"));
  run(1);
  take();
  // Only the parent is passed; the child and the leaf must go because they hang below it.
  world.destroy(parent);
  run(1);
  // The whole tree is disabled first, then destroyed, parents before children.
  EXPECT_EQ(take({"disable", "destroy"}), (Lines{"Parent.disable", "Child.disable", "Leaf.disable", "Parent.destroy",
                                                  "Child.destroy", "Leaf.destroy"}));
  EXPECT_TRUE(leaf.destroyed());
  EXPECT_EQ(world.findPath("/Parent/Child/Leaf"), nullptr);
}

TEST_F(Destruction, DestroyingAComponentLeavesItsObjectAndSiblings) {
  Recorder& keep = recorder("O");
  keep.label = "Keep";
  Recorder* drop = keep.object().addComponent<Recorder>();
  drop->label = "Drop";
  Ref<Recorder> dropRef(drop);
  run(1);
  take();
  world.destroy(*drop);
  // Deferred destruction leaves the component in its object's list until the frame ends, so the
  // count is still 2 here and drops to 1 after the run.
  EXPECT_EQ(keep.object().components().size(), 2u);
  run(1);
  EXPECT_EQ(take({"frame", "disable", "destroy"}), (Lines{"Keep.frame", "Drop.frame", "Drop.disable", "Drop.destroy"}));
  EXPECT_TRUE(dropRef.destroyed());
  EXPECT_EQ(keep.object().components().size(), 1u);
  EXPECT_EQ(keep.object().getComponent<Recorder>(), &keep);
  EXPECT_FALSE(keep.object().isDestroyed());
  run(1);
  EXPECT_EQ(take({"frame"}), (Lines{"Keep.frame"}));
}

TEST_F(Destruction, ADelayedDestructionWaitsForScaledTime) {
  struct Case {
    double timeScale;
    int framesUntilGone;
  };
  // The delay is one scaled second and a frame lasts 1/60 s. At scale 1 that takes 60 frames; at
  // 0.5 each frame adds only 1/120 s, so it takes 120.
  for (Case tc : {Case{1, 60}, Case{0.5, 120}}) {
    SCOPED_TRACE(tc.timeScale);
    World w;
    w.setTimeScale(tc.timeScale);
    Ref<SceneObject> later(&recorder("Later").object());
    // This free function and recorder() are given no world, so the test relies on w being the
    // current one while it lives.
    destroy(*later, 1.0);
    int frames = 0;
    // The cap of 200 frames lies above both expected counts and ends the loop if the object is
    // never destroyed.
    while (!later.destroyed() && frames < 200) {
      w.frame(1.0 / 60);
      ++frames;
    }
    EXPECT_EQ(frames, tc.framesUntilGone);
  }
}

TEST_F(Destruction, WhatGetsTheLastStepsDependsOnWhatWasCreated) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&, Recorder&)> before;
    Lines expected;
  };
  const Case cases[] = {
      {"live", [](SceneObject&, Recorder&) {}, {"R.disable", "R.destroy"}},
      {"disabled component", [](SceneObject&, Recorder& r) { r.setEnabled(false); }, {"R.destroy"}},
      {"inactive object, created before", [](SceneObject& o, Recorder&) { o.setActive(false); }, {"R.destroy"}},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Recorder& r = recorder("R");
    tc.before(r.object(), r);
    // Drops what creation and the case's own change wrote, so that only steps run by the
    // destruction itself are compared.
    take();
    w.destroyImmediate(r.object());
    EXPECT_EQ(take(), tc.expected);
  }
  // Never created (its object was never active): no steps at all.
  World w;
  SceneObject& o = SceneObject::create("Never");
  // The object must be inactive before the Recorder is added. Deactivating it afterwards is the
  // last case of the table, where creation has already run and a destroy step is therefore
  // expected.
  o.setActive(false);
  o.addComponent<Recorder>();
  w.destroyImmediate(o);
  EXPECT_TRUE(take().empty());
}

TEST_F(Destruction, DestroyedThingsRefuseNewParts) {
  SceneObject& gone = SceneObject::create("Gone");
  Ref<SceneObject> ref(&gone);
  world.destroyImmediate(gone);
  EXPECT_THROW(gone.addComponent<Recorder>(), DestroyedError);
  EXPECT_THROW(SceneObject::create("Orphan", &gone), DestroyedError);
  SceneObject& other = SceneObject::create("Other");
  EXPECT_THROW(other.setParent(&gone), DestroyedError);
  // The refused call must leave the object as it was, still without a parent.
  EXPECT_EQ(other.parent(), nullptr);
  EXPECT_TRUE(take().empty());
  run(1);  // nothing of the destroyed object is left in the loop
  EXPECT_TRUE(take().empty());
}

TEST_F(Destruction, NothingBeingDestroyedComesBackToLife) {
  Recorder& r = recorder("R");
  // Tries each way back to life from inside the last steps: toggling the object, toggling the
  // component, a delayed call and a new routine. A toggle that worked would write a second enable
  // or disable line.
  r.then["disable"] = [](Recorder& self) {
    self.object().setActive(false);
    self.object().setActive(true);
    self.setEnabled(false);
    self.setEnabled(true);
    self.invoke("ping", 0);
    // The lambda captures nothing, because its closure is a temporary that is gone before the
    // routine could resume.
    self.startRoutine([]() -> Routine {
      co_await nextFrame();
      note("routine of a destroyed component");
    }());
  };
  r.then["destroy"] = r.then["disable"];
  take();
  world.destroyImmediate(r.object());
  // Two frames give the zero-delay ping and the routine's nextFrame wait time to show up in the
  // journal if either had been accepted.
  run(2);
  EXPECT_EQ(take(), (Lines{"R.disable", "R.destroy"}));
  EXPECT_EQ(world.liveRoutineCount(), 0u);
}

TEST_F(Destruction, DestroyingTwiceOrFromTheLastStepsIsHarmless) {
  Recorder& a = recorder("A");
  Recorder& b = recorder("B");
  // A is destroyed three times in all, twice by the calls below and once from its own destroy
  // step, yet that step must be written once.
  a.then["destroy"] = [&b](Recorder& self) {
    World::current().destroyImmediate(self.object());  // again, from its own last step
    World::current().destroy(b.object());
  };
  world.destroy(a.object());
  world.destroy(a.object());
  run(1);
  // What a last step destroys goes in the same frame.
  EXPECT_EQ(take({"destroy"}), (Lines{"A.destroy", "B.destroy"}));
}

}  // namespace
}  // namespace engine::core_test
