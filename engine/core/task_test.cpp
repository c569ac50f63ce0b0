// Asynchronous tasks: coroutines that belong to no object.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using Tasks = CoreTest;

// Filled in by inspectLater. It has to outlive the task, which writes to it through a raw pointer
// after its delay.
struct Seen {
  bool done = false;
  std::int64_t frame = -1;
  bool isSet = false, destroyed = false;
  std::string error;
};

// Takes the Ref by value, so the coroutine frame holds its own copy while the task waits and the
// caller's may go.
Task inspectLater(Ref<SceneObject> object, int ms, Seen* seen) {
  co_await delayMs(ms);
  seen->frame = World::current().frameCount();
  seen->isSet = object.isSet();
  seen->destroyed = object.destroyed();
  try {
    (void)object->name();
  } catch (const DestroyedError& e) {
    seen->error = e.what();
  }
  seen->done = true;
}

Task failAfterAFrame() {
  co_await nextFrame();
  throw std::runtime_error("the task broke");
}

Task countFrames(int* frames) {
  for (;;) {
    co_await nextFrame();
    ++*frames;
  }
}

TEST_F(Tasks, ContinueAfterTheirDelayOnTheUnscaledClock) {
  for (double scale : {1.0, 0.0, 3.0}) {
    SCOPED_TRACE(scale);
    // A new World becomes the current one, so the object and the task below belong to it and not
    // to the fixture's world.
    World w;
    w.setTimeScale(scale);
    Seen seen;
    inspectLater(Ref<SceneObject>(&SceneObject::create("Anchor")), 500, &seen);
    EXPECT_EQ(w.pendingTaskCount(), 1u);
    for (int i = 0; i < 40 && !seen.done; ++i) w.frame(1.0 / 60);
    // 500 ms at 1/60 s a frame is 30 frames, whatever the scale, even at 0 where the scaled clock
    // stands still.
    EXPECT_EQ(seen.frame, 30);
    EXPECT_TRUE(seen.error.empty());
    EXPECT_EQ(w.pendingTaskCount(), 0u);
  }
}

TEST_F(Tasks, OutliveTheObjectThatStartedThemAndSeeItDestroyed) {
  Seen seen;
  Recorder& starter = recorder("Starter");
  // The task starts inside a component's start step, yet the world owns it, so it is still there
  // after the component is destroyed.
  starter.then["start"] = [&seen](Recorder& self) { inspectLater(Ref<SceneObject>(&self.object()), 500, &seen); };
  run(1);
  world.destroy(starter.object());
  run(40);
  ASSERT_TRUE(seen.done);
  EXPECT_TRUE(seen.isSet);
  EXPECT_TRUE(seen.destroyed);
  EXPECT_NE(seen.error.find("object /Starter was destroyed"), std::string::npos) << seen.error;
}

TEST_F(Tasks, AFaultEndsThatTaskOnlyAndIsLogged) {
  int frames = 0;
  failAfterAFrame();
  countFrames(&frames);
  // A condition that throws ends its task as well.
  []() -> Task {
    // The throw comes while the world checks the wait, so the task is never resumed and its note
    // is never written.
    co_await waitUntil([]() -> bool { throw std::runtime_error("the condition broke"); });
    note("condition passed");
  }();
  run(3);
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(logged({"asynchronous task", "the task broke"}));
  EXPECT_TRUE(logged({"asynchronous task", "the condition broke"}));
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(world.pendingTaskCount(), 1u);  // the counter, forever
}

TEST_F(Tasks, AwaitEveryKindOfWait) {
  recorder("R");
  take();
  []() -> Task {
    note("task.begin");
    co_await nextFrame();
    note("task.next");
    co_await endOfFrame();
    note("task.eof");
    co_await []() -> Routine {
      co_await nextFrame();
      note("task.inner");
    }();
    note("task.end");
  }();
  EXPECT_EQ(take(), (Lines{"task.begin"}));
  run(1);
  // Tasks resume after the frame steps and before the late ones. The end-of-frame wait began
  // before that part of the frame, so it is over in the same frame.
  EXPECT_EQ(take({"frame", "next", "late", "eof"}), (Lines{"R.frame", "task.next", "R.late", "task.eof"}));
  run(1);
  // When the awaited routine finishes, its awaiter goes on in the same pass, so both lines fall in
  // one frame.
  EXPECT_EQ(take({"inner", "end"}), (Lines{"task.inner", "task.end"}));
  EXPECT_EQ(world.pendingTaskCount(), 0u);
}

}  // namespace
}  // namespace engine::core_test
