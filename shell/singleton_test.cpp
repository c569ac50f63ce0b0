// One registered instance per type: who keeps it, who loses it, and what
// Instance() hands out when nothing is registered.

#include "shell/singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "shell/shell_test_support.h"

namespace shelltest {

// Counts its OnAwake() calls, so a test can tell whether the creation step ran once, twice or not
// at all.
class TestManager : public Brindle::Singleton<TestManager> {
 public:
  int awakes = 0;

 protected:
  void OnAwake() override { ++awakes; }
};

// A singleton type nobody registered: named by its C++ name.
class UnlistedManager : public Brindle::Singleton<UnlistedManager> {};

namespace {

class SingletonTest : public ShellTest {
 protected:
  // With the type registered, singletonTypeName() returns "TestManager" instead of the demangled
  // "shelltest::TestManager", and the object names checked below depend on that.
  SingletonTest() { engine::TypeRegistry::global().addComponent<TestManager>("TestManager"); }
};

TEST_F(SingletonTest, TheFirstKeepsTheRegistrationAndADuplicateLosesOnlyItsComponentAtTheEndOfTheFrame) {
  TestManager* first = nullptr;
  TestManager* second = nullptr;
  engine::Ref<engine::SceneObject> secondObject;
  std::vector<std::string> seen;
  Probe& driver = probe("Driver");
  driver.frame = [&](Probe& self) {
    // Clears the step so it runs in one frame only. Probe calls a copy, so the running lambda is
    // not destroyed by this.
    self.frame = nullptr;
    first = engine::SceneObject::create("First").addComponent<TestManager>();
    secondObject = &engine::SceneObject::create("Second");
    second = secondObject->addComponent<TestManager>();
  };
  // Runs after the frame step but before the end-of-frame removal, the window in which both
  // components exist.
  driver.late = [&](Probe& self) {
    self.late = nullptr;
    // Later in the same frame the duplicate is still there.
    seen.push_back(secondObject->getComponent<TestManager>() == second ? "still there" : "gone");
    seen.push_back(&TestManager::Instance() == first ? "first registered" : "other registered");
  };
  run(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"still there", "first registered"}));
  EXPECT_EQ(first->awakes, 1);
  EXPECT_TRUE(secondObject.alive());
  EXPECT_EQ(secondObject->getComponent<TestManager>(), nullptr);
  // The object outlives its duplicate component and is left with no components.
  EXPECT_EQ(secondObject->components().size(), 0u);
  EXPECT_EQ(&TestManager::Instance(), first);
  run(2);
  EXPECT_EQ(&TestManager::Instance(), first);
  EXPECT_EQ(first->awakes, 1);
  EXPECT_EQ(world.findObjectsOfType<TestManager>().size(), 1u);
}

// Here the creation steps run directly from addComponent(), outside a frame, yet the removal still
// waits for run(1).
TEST_F(SingletonTest, ADuplicateRunsOnAwakeOnceBeforeItDisappears) {
  TestManager* first = engine::SceneObject::create("First").addComponent<TestManager>();
  TestManager* second = engine::SceneObject::create("Second").addComponent<TestManager>();
  // A handle can report the destruction afterwards, when the raw pointer must no longer be used.
  engine::Ref<TestManager> secondRef(second);
  EXPECT_EQ(first->awakes, 1);
  EXPECT_EQ(second->awakes, 1);
  EXPECT_EQ(&TestManager::Instance(), first);
  run(1);
  EXPECT_TRUE(secondRef.destroyed());
  EXPECT_EQ(&TestManager::Instance(), first);
}

TEST_F(SingletonTest, InstanceWithoutAnyCreatesOneNamedObjectAndKeepsReturningIt) {
  TestManager& made = TestManager::Instance();
  EXPECT_EQ(made.object().name(), "Singleton of TestManager");
  EXPECT_EQ(world.find("Singleton of TestManager"), &made.object());
  EXPECT_EQ(made.awakes, 1);
  // Later frames must neither remove the created component nor run its creation step again.
  for (int i = 0; i < 3; ++i) {
    run(1);
    EXPECT_EQ(&TestManager::Instance(), &made);
  }
  EXPECT_EQ(world.findObjectsOfType<TestManager>().size(), 1u);
  EXPECT_EQ(made.awakes, 1);

  // An unregistered type is named after its C++ name.
  UnlistedManager& unlisted = UnlistedManager::Instance();
  EXPECT_EQ(unlisted.object().name(), "Singleton of shelltest::UnlistedManager");
  EXPECT_EQ(&UnlistedManager::Instance(), &unlisted);
}

TEST_F(SingletonTest, AnExistingActiveInstanceIsReturnedWithoutCreatingAnother) {
  TestManager* placed = engine::SceneObject::create("Placed").addComponent<TestManager>();
  EXPECT_EQ(&TestManager::Instance(), placed);
  // Instance() returned before its creating branch, since addComponent() had already registered
  // the placed one.
  EXPECT_EQ(world.find("Singleton of TestManager"), nullptr);
}

TEST_F(SingletonTest, InstanceAfterTheRegisteredOneIsDestroyedGivesANewOne) {
  struct Case {
    const char* name;
    bool deferred;  // destroy() then a frame, or destroyImmediate()
  };
  for (const Case& c : {Case{"destroyed at the end of a frame", true}, Case{"destroyed at once", false}}) {
    SCOPED_TRACE(c.name);
    TestManager& old = TestManager::Instance();
    engine::Ref<TestManager> oldRef(&old);
    if (c.deferred) {
      // Only queued until the end of the frame, so the handle in Instance() still resolves to the
      // old component.
      world.destroy(old.object());
      EXPECT_EQ(&TestManager::Instance(), &old);  // still alive in this frame
      run(1);
    } else {
      world.destroyImmediate(old.object());
    }
    ASSERT_TRUE(oldRef.destroyed());
    TestManager& fresh = TestManager::Instance();
    // Compares handles, not addresses, because a new component may land at the old one's address.
    EXPECT_FALSE(oldRef == engine::Ref<TestManager>(&fresh));
    EXPECT_EQ(fresh.object().name(), "Singleton of TestManager");
    EXPECT_EQ(fresh.awakes, 1);
    run(1);
    EXPECT_EQ(&TestManager::Instance(), &fresh);
    // Leaves nothing registered, so the next round's first Instance() call has to create its own
    // component.
    world.destroyImmediate(fresh.object());
  }
}

TEST_F(SingletonTest, ADuplicateWaitingForItsRemovalIsNeverHandedOut) {
  TestManager& first = *engine::SceneObject::create("First").addComponent<TestManager>();
  engine::SceneObject& secondObject = engine::SceneObject::create("Second");
  secondObject.addComponent<TestManager>();  // a duplicate, removed at the end of the frame
  // The registered component is gone at once while the duplicate is still alive, so Instance()
  // searches the world and has to pass over the duplicate by its leaving_ flag.
  world.destroyImmediate(first.object());
  TestManager& replacement = TestManager::Instance();
  EXPECT_NE(&replacement.object(), &secondObject);
  EXPECT_EQ(replacement.object().name(), "Singleton of TestManager");
  // The removal queued earlier takes only the duplicate, and the replacement stays registered.
  run(1);
  EXPECT_EQ(secondObject.getComponent<TestManager>(), nullptr);
  EXPECT_EQ(&TestManager::Instance(), &replacement);
}

TEST_F(SingletonTest, AnInstanceOnAnInactiveObjectRegistersWhenFirstActivated) {
  engine::SceneObject& sleeper = engine::SceneObject::create("Sleeper");
  // Must come before addComponent(): on an active object the creation step would run at once and
  // awakes would already be 1.
  sleeper.setActive(false);
  TestManager* late = sleeper.addComponent<TestManager>();
  EXPECT_EQ(late->awakes, 0);  // no creation step while inactive
  sleeper.setActive(true);
  EXPECT_EQ(late->awakes, 1);
  EXPECT_EQ(&TestManager::Instance(), late);
}

}  // namespace
}  // namespace shelltest
