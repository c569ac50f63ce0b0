// Timed routines: when they resume, how they nest, what stops them, and what
// a fault inside one of them ends.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using Routines = CoreTest;

// Parameters are taken by value: they live in the coroutine frame.
Routine markAfter(WaitAwaiter wait, std::int64_t* resumedAt) {
  // The caller built this wait, so a deadline in it counts from that call and not from this line.
  co_await wait;
  *resumedAt = World::current().frameCount();
}

// Never returns, so it runs until something stops it. The wait comes before the note, so starting
// it records nothing.
Routine noteEach(std::string line, bool atEndOfFrame) {
  for (;;) {
    if (atEndOfFrame)
      co_await endOfFrame();
    else
      co_await nextFrame();
    note(line);
  }
}

// The wait puts the two notes in different resumptions, so a test can tell the start from the
// continuation.
Routine child(std::string name) {
  note(name + ".begin");
  co_await nextFrame();
  note(name + ".end");
}

// Has no wait, so it is already done when ChildAwaiter checks it after the first resume, and the
// parent goes on without suspending.
Routine quickChild() {
  note("quick");
  co_return;
}

// Throws only after a wait, when the parent is already suspended on it. The child's promise keeps
// the exception, and await_resume rethrows it inside the parent.
Routine failingChild() {
  co_await nextFrame();
  throw std::runtime_error("child gave up");
}

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
  Recorder& r = recorder("R");
  take();
  r.startRoutine(child("c"));
  EXPECT_EQ(take(), (Lines{"c.begin"}));
  EXPECT_EQ(r.runningRoutineCount(), 1u);
  run(1);
  EXPECT_EQ(take({"end"}), (Lines{"c.end"}));
  EXPECT_EQ(r.runningRoutineCount(), 0u);
  EXPECT_EQ(world.liveRoutineCount(), 0u);
}

// Frames last 1/60 second, which gives the expected numbers. One second at half speed gains 1/120
// scaled second a frame and ends on frame 120; one second begun at frame 10 ends on frame 70.
// Waits that are over from the start still end on frame 1, because await_ready returns false and
// the routine suspends anyway.
TEST_F(Routines, EachWaitResumesOnItsFrame) {
  struct Case {
    const char* name;
    double timeScale;
    int startAfterFrames;
    std::function<WaitAwaiter()> wait;
    std::int64_t resumesAt;
  };
  const Case cases[] = {
      {"next frame", 1, 0, [] { return nextFrame(); }, 1},
      {"end of frame", 1, 0, [] { return endOfFrame(); }, 1},
      {"no time at all", 1, 0, [] { return waitSeconds(0); }, 1},
      {"shorter than a frame", 1, 0, [] { return waitSeconds(0.001); }, 1},
      {"one second", 1, 0, [] { return waitSeconds(1); }, 60},
      {"one second from frame 10", 1, 10, [] { return waitSeconds(1); }, 70},
      {"half a second at half speed", 0.5, 0, [] { return waitSeconds(0.5); }, 60},
      {"one second at half speed", 0.5, 0, [] { return waitSeconds(1); }, 120},
      {"one unscaled second at half speed", 0.5, 0, [] { return waitSecondsUnscaled(1); }, 60},
      {"unscaled second with time stopped", 0, 0, [] { return waitSecondsUnscaled(1); }, 60},
      {"until a condition", 1, 0, [] { return waitUntil([] { return World::current().frameCount() >= 5; }); }, 5},
      {"until an already true condition", 1, 0, [] { return waitUntil([] { return true; }); }, 1},
      {"while a condition", 1, 0, [] { return waitWhile([] { return World::current().frameCount() < 5; }); }, 5},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    w.setTimeScale(tc.timeScale);
    Recorder& r = recorder("R");
    for (int i = 0; i < tc.startAfterFrames; ++i) w.frame(1.0 / 60);
    std::int64_t resumedAt = -1;
    // The wait is made here, after the time scale is set and the starting frames have run, because
    // the functions for seconds read the clock when called. That is why each case holds a function
    // and not a finished wait.
    r.startRoutine(markAfter(tc.wait(), &resumedAt));
    // The limit of 130 lies above the latest expected frame, 120. A wait that never ends leaves
    // resumedAt at -1 and fails the check instead of looping forever.
    for (int i = 0; i < 130 && resumedAt < 0; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(resumedAt, tc.resumesAt);
  }
}

TEST_F(Routines, WaitsResumeBetweenFrameAndLateStepsAndEndOfFrameAfterLate) {
  Recorder& a = recorder("A");
  a.startRoutine(noteEach("A.routine", false));
  a.startRoutine(noteEach("A.eof", true));
  recorder("B").startRoutine(noteEach("B.routine", false));
  run(1);
  // Drops the first frame's lines, so that the comparison covers exactly one later frame.
  take();
  run(1);
  // Each step finishes for both components before the next begins. The end-of-frame routine comes
  // last although it was started before B's routine.
  EXPECT_EQ(take({"frame", "routine", "late", "gui", "eof"}),
            (Lines{"A.frame", "B.frame", "A.routine", "B.routine", "A.late", "B.late", "A.gui", "B.gui", "A.eof"}));
}

TEST_F(Routines, AnAwaitedRoutineRunsToItsEndFirst) {
  Recorder& r = recorder("R");
  take();
  r.startRoutine([]() -> Routine {
    note("p.begin");
    co_await child("c");
    note("p.middle");
    co_await quickChild();
    co_await child("d");
    note("p.end");
  }());
  // The child's first note is already there because awaiting a routine resumes it at once, within
  // the parent's own start.
  EXPECT_EQ(take(), (Lines{"p.begin", "c.begin"}));
  run(1);
  // One frame carries the parent across three awaits: c ends, quickChild completes without
  // suspending, and d runs up to its wait. Only that wait holds the parent until the next frame.
  EXPECT_EQ(take({"end", "middle", "begin", "quick"}), (Lines{"c.end", "p.middle", "quick", "d.begin"}));
  run(1);
  EXPECT_EQ(take({"end"}), (Lines{"d.end", "p.end"}));
  EXPECT_EQ(r.runningRoutineCount(), 0u);
}

TEST_F(Routines, AFailingChildEndsItsParentWithOneLoggedError) {
  Recorder& r = recorder("R");
  int ticks = 0;
  r.startRoutine([]() -> Routine {
    co_await failingChild();
    note("parent went on");
  }());
  r.startRoutine(ticker(&ticks));
  run(3);
  // The rethrown exception leaves the parent at its co_await, so the note after it must not
  // appear.
  EXPECT_TRUE(take({"went on"}).empty());
  EXPECT_TRUE(logged({"child gave up", "Recorder on /R"}));
  // The ticker shares the owner but not the fault: it ticks in all three frames and is the one
  // routine still counted.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(r.runningRoutineCount(), 1u);
}

TEST_F(Routines, StopWithTheirObjectButNotWithTheirComponent) {
  struct Case {
    const char* name;
    std::function<void(Recorder&, RoutineHandle)> action;
    int ticksAfter;  // one tick a frame; one before the action, three frames after
  };
  const Case cases[] = {
      {"component disabled", [](Recorder& r, RoutineHandle) { r.setEnabled(false); }, 4},
      {"another routine stopped",
       [](Recorder& r, RoutineHandle) { r.stopRoutine(r.startRoutine(child("other"))); }, 4},
      {"object deactivated", [](Recorder& r, RoutineHandle) { r.object().setActive(false); }, 1},
      {"object deactivated and reactivated",
       [](Recorder& r, RoutineHandle) { r.object().setActive(false), r.object().setActive(true); }, 1},
      {"parent deactivated", [](Recorder& r, RoutineHandle) { r.object().parent()->setActive(false); }, 1},
      {"object destroyed at the end of the frame", [](Recorder& r, RoutineHandle) { destroy(r.object()); }, 2},
      {"object destroyed at once",
       [](Recorder& r, RoutineHandle) { World::current().destroyImmediate(r.object()); }, 1},
      {"parent destroyed at once",
       [](Recorder& r, RoutineHandle) { World::current().destroyImmediate(*r.object().parent()); }, 1},
      {"component destroyed", [](Recorder& r, RoutineHandle) { destroy(r); }, 2},
      {"stopped by its handle", [](Recorder& r, RoutineHandle h) { r.stopRoutine(h); }, 1},
      {"all stopped", [](Recorder& r, RoutineHandle) { r.stopAllRoutines(); }, 1},
  };
  // A routine that survives ticks 1 + 3 = 4 times, and one stopped at once stays at 1. Deferred
  // destruction gives 2, since the object or component still gets its tick in the frame that ends
  // with its removal.
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    SceneObject& parent = SceneObject::create("Parent");
    Recorder& r = recorder("R", &parent);
    int ticks = 0;
    RoutineHandle h = r.startRoutine(ticker(&ticks));
    EXPECT_TRUE(h);
    w.frame(1.0 / 60);
    tc.action(r, h);
    // From here on r may refer to a destroyed component, so the checks use only the tick count and
    // the world.
    for (int i = 0; i < 3; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(ticks, tc.ticksAfter);
    EXPECT_EQ(w.liveRoutineCount(), tc.ticksAfter == 4 ? 1u : 0u);
  }
}

TEST_F(Routines, ARoutineMayStopOrRemoveItsOwnerWhileItRuns) {
  struct Case {
    const char* name;
    std::function<void(Recorder&, RoutineHandle)> harm;
    bool needsItsHandle = false;  // a routine learns its handle only after its first wait
  };
  const Case cases[] = {
      {"stops all its owner's routines", [](Recorder& r, RoutineHandle) { r.stopAllRoutines(); }},
      {"stops itself by its handle", [](Recorder& r, RoutineHandle h) { r.stopRoutine(h); }, true},
      {"deactivates its object", [](Recorder& r, RoutineHandle) { r.object().setActive(false); }},
      {"destroys its component at once", [](Recorder& r, RoutineHandle) { World::current().destroyImmediate(r); }},
      {"destroys its object at once",
       [](Recorder& r, RoutineHandle) { World::current().destroyImmediate(r.object()); }},
      {"destroys its parent at once",
       [](Recorder& r, RoutineHandle) { World::current().destroyImmediate(*r.object().parent()); }},
  };
  for (bool waitFirst : {false, true}) {
    for (auto& tc : cases) {
      if (tc.needsItsHandle && !waitFirst) continue;
      SCOPED_TRACE(std::string(tc.name) + (waitFirst ? ", after a wait" : ", while starting"));
      World w;
      SceneObject& parent = SceneObject::create("Parent");
      Recorder& r = recorder("R", &parent);
      int steps = 0;
      RoutineHandle self;
      // Captures nothing and takes all it needs as parameters, which are stored in the coroutine
      // frame. The handle comes by pointer because it does not exist yet when the routine is
      // created.
      auto harmful = [](Recorder* owner, std::function<void(Recorder&, RoutineHandle)> harm, RoutineHandle* self,
                        bool waitFirst, int* steps) -> Routine {
        if (waitFirst) co_await nextFrame();
        harm(*owner, *self);
        ++*steps;  // the rest of this resumption still runs
        co_await nextFrame();
        ++*steps;
      };
      // The body runs up to its first wait before startRoutine returns, so self is still empty if
      // the harm is done while starting. After a wait, the assignment has been made and the
      // routine reads its real handle.
      self = r.startRoutine(harmful(&r, tc.harm, &self, waitFirst, &steps));
      for (int i = 0; i < 3; ++i) w.frame(1.0 / 60);
      // Exactly 1 shows both halves of the rule: the resumption that did the harm ran on to its
      // next wait, and nothing resumed it after that.
      EXPECT_EQ(steps, 1);
      EXPECT_EQ(w.liveRoutineCount(), 0u);
    }
  }
}

TEST_F(Routines, AFaultEndsOnlyTheRoutineItHappenedIn) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* loggedText;
  };
  const Case cases[] = {
      {"an exception", [] { throw std::runtime_error("the routine broke"); }, "the routine broke"},
      {"a destroyed reference",
       [] {
         // The reference is made while the object lives and used after its destruction, so the
         // fault arises from the use itself.
         SceneObject& gone = SceneObject::create("Gone");
         Ref<SceneObject> ref(&gone);
         World::current().destroyImmediate(gone);
         (void)ref->name();
       },
       "/Gone"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    // Starts each case with an empty log, so that a match must come from this case.
    clearLoggedLines();
    Recorder& r = recorder("R");
    int ticks = 0, others = 0;
    // The fault and the counter are parameters, not captures: the lambda is a temporary that is
    // gone when the routine resumes, and captures would go with it.
    r.startRoutine([](std::function<void()> fault, int* ticks) -> Routine {
      co_await nextFrame();
      ++*ticks;
      fault();
      ++*ticks;
    }(tc.fault, &ticks));
    r.startRoutine(ticker(&others));
    recorder("Other").startRoutine(ticker(&others));
    for (int i = 0; i < 3; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(ticks, 1);
    // Two tickers, one beside the faulty routine and one on another component, each tick in all
    // three frames: 2 * 3 = 6.
    EXPECT_EQ(others, 6);
    EXPECT_TRUE(logged({tc.loggedText, "routine of component Recorder on /R"}));
    EXPECT_EQ(r.runningRoutineCount(), 1u);
  }
}

TEST_F(Routines, AFaultBeforeTheFirstWaitIsLoggedAndLeavesNothingRunning) {
  Recorder& r = recorder("R");
  r.startRoutine([]() -> Routine {
    throw std::runtime_error("failed at once");
    // The co_return below is never reached, but it makes this lambda a coroutine. Without it the
    // throw would happen in the plain call, before startRoutine had a routine to run.
    co_return;
  }());
  EXPECT_TRUE(logged({"failed at once", "/R"}));
  EXPECT_EQ(r.runningRoutineCount(), 0u);
  run(1);
}

TEST_F(Routines, ARoutineOnAnInactiveObjectDoesNotStart) {
  Recorder& r = recorder("R");
  r.object().setActive(false);
  take();
  // Calling child only creates the coroutine, since initial_suspend holds it before its first
  // line. A refused start therefore leaves no "c.begin" behind.
  RoutineHandle h = r.startRoutine(child("c"));
  EXPECT_FALSE(h);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(logged({"routine not started", "/R"}));
}

TEST_F(Routines, ADestroyedReferenceInAFrameStepEndsThatStepOnly) {
  SceneObject& gone = SceneObject::create("Gone");
  Ref<SceneObject> ref(&gone);
  world.destroyImmediate(gone);
  Recorder& a = recorder("A");
  // The note after the use must stay absent, which shows that the step was cut off at the
  // destroyed reference.
  a.then["frame"] = [ref](Recorder&) {
    (void)ref->name();
    note("A.after use");
  };
  recorder("B");
  run(1);
  take();
  run(1);
  // A.late shows that the component still gets its later steps in the same frame, and B.frame that
  // the fault did not keep the other component from its turn.
  EXPECT_EQ(take({"frame", "late", "after use"}), (Lines{"A.frame", "B.frame", "A.late", "B.late"}));
  EXPECT_TRUE(logged({"frame step of component Recorder on /A", "object /Gone"}));
}

}  // namespace
}  // namespace engine::core_test
