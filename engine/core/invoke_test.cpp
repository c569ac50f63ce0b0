// Delayed calls of a component's described methods, by name.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using DelayedCalls = CoreTest;

// Frames run until the journal shows `line`; -1 if not within `limit`.
int framesUntil(World& w, const std::string& line, int limit = 400) {
  // Counts from 1, so a call that fires in the very first frame gives 1. The journal is searched
  // from its beginning, so the line must not already be in it when the count starts.
  for (int frames = 1; frames <= limit; ++frames) {
    w.frame(1.0 / 60);
    if (std::find(journal().begin(), journal().end(), line) != journal().end()) return frames;
  }
  return -1;
}

// The expected count is delay / (scale / 60): 4 s at normal speed takes 240 frames, 1 s at half
// speed 120, and 1 s at double speed 30. A delay of zero or less than a frame still waits for the
// first frame, and at scale 0 time stands still, so the call does not come within the limit.
TEST_F(DelayedCalls, FireAfterTheirDelayInScaledTime) {
  struct Case {
    double timeScale, delay;
    int frames;
  };
  for (Case tc : {Case{1, 4.0, 240}, Case{1, 0.0, 1}, Case{1, 0.001, 1}, Case{0.5, 1.0, 120}, Case{2, 1.0, 30},
                  Case{0, 0.5, -1}}) {
    SCOPED_TRACE(testing::Message() << "scale " << tc.timeScale << ", delay " << tc.delay);
    World w;
    w.setTimeScale(tc.timeScale);
    Recorder& r = recorder("R");
    // Empties the journal of the creation entries before counting starts.
    take();
    r.invoke("ping", tc.delay);
    EXPECT_TRUE(r.isInvoking("ping"));
    EXPECT_EQ(framesUntil(w, "R.ping"), tc.frames);
    EXPECT_EQ(take({"ping"}).size(), tc.frames < 0 ? 0u : 1u);  // once only
  }
}

TEST_F(DelayedCalls, RepeatUntilCancelled) {
  Recorder& r = recorder("R");
  r.invokeRepeating("ping", 1.0, 0.5);
  r.invokeRepeating("pong", 1.0, 0.5);
  run(121);  // just past 2 s: calls at 1, 1.5 and 2
  EXPECT_EQ(take({"ping"}).size(), 3u);
  // Cancelling by name leaves the component's other calls running; without a name it stops them
  // all.
  r.cancelInvoke("ping");
  EXPECT_FALSE(r.isInvoking("ping"));
  EXPECT_TRUE(r.isInvoking("pong"));
  // 60 frames are one second, two periods of the repeat, so a call that survived the cancel would
  // show up.
  run(60);
  EXPECT_TRUE(take({"ping"}).empty());
  r.cancelInvoke();
  EXPECT_FALSE(r.isInvoking("pong"));
  run(60);
  EXPECT_TRUE(take({"ping", "pong"}).empty());
}

// Disabling a component leaves its pending calls alone, while destroying it, or the object it sits
// on, drops them.
TEST_F(DelayedCalls, DieWithTheirComponentButNotWithDisabling) {
  struct Case {
    const char* name;
    std::function<void(Recorder&)> action;
    size_t pings;
  };
  const Case cases[] = {
      {"nothing happens", [](Recorder&) {}, 1},
      {"component disabled", [](Recorder& r) { r.setEnabled(false); }, 1},
      {"component destroyed", [](Recorder& r) { destroy(r); }, 0},
      {"object destroyed", [](Recorder& r) { destroy(r.object()); }, 0},
      {"object destroyed at once", [](Recorder& r) { World::current().destroyImmediate(r.object()); }, 0},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Recorder& r = recorder("R");
    r.invoke("ping", 0.5);
    // One frame passes first, so the action hits a call that is already waiting.
    w.frame(1.0 / 60);
    tc.action(r);
    // One more second, well past the 0.5 s delay, so a missing ping means the call was dropped and
    // not merely late.
    for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(take({"ping"}).size(), tc.pings);
  }
}

TEST_F(DelayedCalls, AMethodThatCannotBeCalledByNameIsLoggedAndIgnored) {
  struct Case {
    const char* name;
    std::function<Component&()> owner;
    const char* method;
    std::vector<std::string_view> logged;
  };
  // Three reasons for refusal: no such method, a method that takes an argument, and a type without
  // a registered description. The last column lists what the log must mention for each.
  const Case cases[] = {
      {"unknown method", [this]() -> Component& { return recorder("R"); }, "nope", {"nope", "Recorder on /R"}},
      {"method that needs an argument", [this]() -> Component& { return recorder("R"); }, "say",
       {"say", "string argument"}},
      {"type that was never registered",
       []() -> Component& { return *SceneObject::create("U").addComponent<Unlisted>(); }, "ping",
       {"ping", "Unlisted on /U"}},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    clearLoggedLines();
    // Created here, after the new world, so that the component belongs to it.
    Component& c = tc.owner();
    c.invoke(tc.method, 0.1);
    c.invokeRepeating(tc.method, 0.1, 0.1);
    EXPECT_FALSE(c.isInvoking(tc.method));
    for (auto& part : tc.logged) EXPECT_TRUE(logged({"delayed call", part})) << part;
    // Half a second is enough for the 0.1 s delay and several repeats, so a request wrongly kept
    // would have logged again by now.
    for (int i = 0; i < 30; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(loggedLines().size(), 2u);  // once per request, nothing while running
  }
}

}  // namespace
}  // namespace engine::core_test
