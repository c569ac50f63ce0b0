// Weak handles: set, alive and destroyed are three different answers, and
// using a dead handle is a clear error, never undefined behaviour.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using Handles = CoreTest;

// Returns the text of the DestroyedError that use() throws, or a fixed marker when it runs
// through. Exceptions of other types are not caught here, so they fail the test instead of passing
// as an answer.
std::string errorOf(const std::function<void()>& use) {
  try {
    use();
  } catch (const DestroyedError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(Handles, ReportSetAliveAndDestroyedSeparately) {
  // One row for each way a handle can end up. The handles come from functions, not values, because
  // SceneObject::create needs a current world and the loop makes a new one for each row.
  struct Case {
    const char* name;
    std::function<Ref<SceneObject>()> make;
    bool set, alive;
    const char* errorNames;  // part of the error when used; nullptr: no error
  };
  const Case cases[] = {
      {"never assigned", [] { return Ref<SceneObject>(); }, false, false, "never set"},
      {"assigned nullptr", [] { return Ref<SceneObject>(static_cast<SceneObject*>(nullptr)); }, false, false,
       "never set"},
      {"alive", [] { return Ref<SceneObject>(&SceneObject::create("Box")); }, true, true, nullptr},
      {"destroyed, still in memory",
       [] {
         Ref<SceneObject> r(&SceneObject::create("Box"));
         World::current().destroyImmediate(*r);
         return r;
       },
       true, false, "object /Box was destroyed"},
      {"destroyed and released",
       [] {
         // The handle has to exist before the destruction: markDestroyed() stores the description
         // only when a handle already shares the epitaph, and that text is what the error shows
         // once the object's memory is gone.
         Ref<SceneObject> r(&SceneObject::create("Box"));
         World::current().destroy(*r);
         World::current().frame(1.0 / 60);
         return r;
       },
       true, false, "object /Box was destroyed"},
      {"child destroyed with its parent",
       [] {
         SceneObject& parent = SceneObject::create("Parent");
         Ref<SceneObject> r(&SceneObject::create("Box", &parent));
         World::current().destroy(parent);
         World::current().frame(1.0 / 60);
         return r;
       },
       true, false, "object /Parent/Box was destroyed"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    World w;
    Ref<SceneObject> r = tc.make();
    EXPECT_EQ(r.isSet(), tc.set);
    EXPECT_EQ(r.alive(), tc.alive);
    EXPECT_EQ(static_cast<bool>(r), tc.alive);
    // A handle that was never set is neither alive nor destroyed, so destroyed() is not simply the
    // opposite of alive().
    EXPECT_EQ(r.destroyed(), tc.set && !tc.alive);
    EXPECT_EQ(r.get() != nullptr, tc.alive);
    EXPECT_EQ(r == nullptr, !tc.alive);
    // operator-> goes through checked(), so a dead or empty handle throws before name() is
    // reached.
    std::string error = errorOf([&] { (void)r->name(); });
    if (tc.errorNames)
      EXPECT_NE(error.find(tc.errorNames), std::string::npos) << error;
    else
      EXPECT_EQ(error, "(no error)");
  }
}

TEST_F(Handles, AComponentHandleDiesWithItsObjectAndNamesBoth) {
  Recorder& r = recorder("Holder");
  Ref<Recorder> ref(&r);
  // Widening to the base type copies the weak pointer, the epitaph and the set flag, so both
  // handles answer alike after the destruction.
  Ref<Component> base(ref);
  EXPECT_EQ(ref.get(), &r);
  world.destroy(r.object());
  run(1);
  EXPECT_TRUE(ref.destroyed());
  EXPECT_TRUE(base.destroyed());
  EXPECT_NE(errorOf([&] { ref->ping(); }).find("component Recorder on /Holder was destroyed"), std::string::npos);
}

TEST_F(Handles, CompareByTargetEvenAfterDestruction) {
  SceneObject& a = SceneObject::create("A");
  SceneObject& b = SceneObject::create("B");
  Recorder* onA = a.addComponent<Recorder>();
  // a1 and a2 are built separately from the raw pointer, yet both take their owner from
  // weak_from_this() and so share one control block, which is what equality compares first.
  Ref<SceneObject> a1(&a), a2(&a), b1(&b), unset;
  Ref<Recorder> rec(onA);
  Ref<Component> recAsBase(rec);

  EXPECT_TRUE(a1 == a2);
  EXPECT_FALSE(a1 == b1);
  EXPECT_FALSE(a1 == unset);
  EXPECT_TRUE(unset == Ref<SceneObject>());
  EXPECT_TRUE(rec == recAsBase);
  EXPECT_FALSE(recAsBase == Ref<Component>(b.addComponent<Recorder>()));

  world.destroy(a);
  run(1);
  EXPECT_TRUE(a1 == a2);  // still the same (dead) target
  EXPECT_FALSE(a1 == b1);
  EXPECT_TRUE(a1 == nullptr);
  // If the memory has been released, neither side can be locked and rawEquals() returns true,
  // leaving the control block comparison to decide.
  EXPECT_TRUE(rec == recAsBase);

  a1.reset();
  EXPECT_FALSE(a1.isSet());
  // The set flags differ after reset(), so the comparison ends before it looks at any target.
  EXPECT_FALSE(a1 == a2);
}

}  // namespace
}  // namespace engine::core_test
