// Scene events: listeners added by code and listeners bound to a component's
// method by name.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"
#include "engine/core/event.h"

namespace engine::core_test {
namespace {

using Events = CoreTest;

// Leaves decoded null, so the argument is decoded at each call, and a null arg means that the
// event's value is passed on.
BoundListener listenerOn(SceneObject& target, std::string method, Json arg = nullptr) {
  return BoundListener{Ref<SceneObject>(&target), "Recorder", std::move(method), std::move(arg)};
}

TEST_F(Events, CodeListenersRunInOrderAndCanBeRemoved) {
  Event<> e;
  ListenerId first = e.addListener([] { note("first"); });
  ListenerId second = e.addListener([] { note("second"); });
  e.addListener([] { note("third"); });
  EXPECT_NE(first, second);
  e.invoke();
  EXPECT_EQ(take(), (Lines{"first", "second", "third"}));

  e.removeListener(second);
  e.removeListener(12345);  // unknown ids are ignored
  EXPECT_EQ(e.listenerCount(), 2u);
  e.invoke();
  EXPECT_EQ(take(), (Lines{"first", "third"}));

  e.removeAllListeners();
  e.invoke();
  EXPECT_TRUE(take().empty());
}

// The raise walks a copy of the list but checks each id against the real one first. The removed
// listener is therefore skipped, while the added one is not in the copy and would wait for the
// next raise.
TEST_F(Events, ListenersChangedDuringARaiseTakeEffectAtOnceForRemovalsOnly) {
  Event<int> e;
  // Captured by reference, because the id is known only after the second listener has been added
  // below.
  ListenerId later = 0;
  e.addListener([&](int v) {
    note("remover " + std::to_string(v));
    e.removeListener(later);
    e.addListener([](int) { note("added"); });
  });
  later = e.addListener([](int) { note("removed one"); });
  e.invoke(4);
  EXPECT_EQ(take(), (Lines{"remover 4"}));
}

TEST_F(Events, BoundListenersCallTheNamedMethodWithTheirArgumentOrTheEventValue) {
  Recorder& r = recorder("Target");
  take();
  struct Case {
    const char* name;
    BoundListener listener;
    bool value;
    Lines expected;
  };
  // The value column is what the event carries. In the fourth case it is true but the bound false
  // is used; in the first, ping takes no argument and the value is dropped.
  const Case cases[] = {
      {"no argument, no value wanted", listenerOn(r.object(), "ping"), true, {"Target.ping"}},
      {"the event's value", listenerOn(r.object(), "flag"), true, {"Target.flag:true"}},
      {"the event's other value", listenerOn(r.object(), "flag"), false, {"Target.flag:false"}},
      {"the bound argument wins", listenerOn(r.object(), "flag", false), true, {"Target.flag:false"}},
      {"a string argument", listenerOn(r.object(), "say", "bonjour"), true, {"Target.say:bonjour"}},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Event<bool> e;
    e.bound().push_back(tc.listener);
    e.invoke(tc.value);
    EXPECT_EQ(take(), tc.expected);
  }
}

TEST_F(Events, BoundListenersRunFirstAndCopiesKeepOnlyThem) {
  Recorder& r = recorder("Target");
  take();
  Event<> e;
  e.addListener([] { note("code"); });
  e.bound().push_back(listenerOn(r.object(), "ping"));
  e.invoke();
  EXPECT_EQ(take(), (Lines{"Target.ping", "code"}));

  Event<> copy = e;  // code listeners belong to the event they were added to
  copy.invoke();
  EXPECT_EQ(take(), (Lines{"Target.ping"}));

  // A moved event is the same event in a new place: it keeps them all.
  std::vector<Event<>> events;
  events.push_back(std::move(e));
  // Growing the vector moves its elements only because Event's move is noexcept; otherwise it
  // would copy them, and a copy loses the "code" listener.
  events.resize(8);  // moves it again
  events.front().invoke();
  EXPECT_EQ(take(), (Lines{"Target.ping", "code"}));
}

// The first four listeners each fail in a different way: destroyed target, missing component,
// missing argument, unknown method. The last one is sound, and its ping proves that the raise goes
// on past the failures.
TEST_F(Events, ABrokenBoundListenerIsLoggedAndSkipped) {
  Recorder& live = recorder("Live");
  SceneObject& gone = recorder("Gone").object();
  SceneObject& bare = SceneObject::create("Bare");
  Event<> e;
  e.bound().push_back(listenerOn(gone, "ping"));
  e.bound().push_back(listenerOn(bare, "ping"));
  e.bound().push_back(listenerOn(live.object(), "say"));  // needs an argument the event does not carry
  e.bound().push_back(listenerOn(live.object(), "nope"));
  e.bound().push_back(listenerOn(live.object(), "ping"));
  world.destroy(gone);
  // Destruction is deferred, so a frame must pass before the first listener's target is really
  // gone; the take after it drops the steps that frame wrote.
  run(1);
  take();
  e.invoke();
  EXPECT_EQ(take(), (Lines{"Live.ping"}));
  // All parts must occur in the same logged line, which ties each reason to its own listener.
  EXPECT_TRUE(logged({"Recorder.ping", "object /Gone was destroyed"}));
  EXPECT_TRUE(logged({"Recorder.ping", "/Bare has no Recorder component"}));
  EXPECT_TRUE(logged({"Recorder.say", "needs a string argument"}));
  EXPECT_TRUE(logged({"Recorder.nope", "no callable method"}));
}

}  // namespace
}  // namespace engine::core_test
