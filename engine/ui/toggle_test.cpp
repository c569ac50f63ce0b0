/*
 * Checks toggle groups by clicking or setting toggles and comparing two things: which toggles are
 * on, and the exact order of the changes they raised. The fixture gives most tests a running
 * strict group with A on, B and C off. The last test builds detached trees instead, to check what
 * a group settles on when it starts.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/ui_test_support.h"

namespace engine::ui_test {
namespace {

// Three toggles side by side in one group, each with a check mark; every
// value change is written down as "A:on" or "A:off".
class ToggleTest : public UiTest {
 protected:
  ToggleTest() {
    group = rect("Group").object().addComponent<ToggleGroup>();
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      auto& g = panel(names[i], nullptr, {{100, 100}, {(i - 1) * 200.0f, 0}});
      auto* t = g.object().addComponent<Toggle>();
      t->graphic = Ref<Graphic>(&panel(std::string(names[i]) + "Check", &g.object(), {{50, 50}}));
      // Keeps the check mark out of hit testing, so the panel under it takes the click.
      t->graphic->raycastTarget = false;
      t->isOn = i == 0;
      // Joins after isOn is set and before the listener is added, so nothing raised by joining
      // could reach the change list.
      t->setGroup(group);
      std::string n = names[i];
      t->onValueChanged.addListener([this, n](bool on) { changes.push_back(n + (on ? ":on" : ":off")); });
      toggles.push_back(t);
    }
    frames();
  }
  // The screen centre of toggle i: A is 200 left of the middle, B on it, C 200 right.
  Vec2 at(int i) const { return kCentre + Vec2((i - 1) * 200.0f, 0); }
  std::vector<bool> states() const {
    std::vector<bool> out;
    for (auto* t : toggles) out.push_back(t->isOn);
    return out;
  }

  ToggleGroup* group;
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, TurningOneOnTurnsTheOthersOffEachRaisingOnce) {
  click(at(1));
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(changes, (std::vector<std::string>{"A:off", "B:on"}));
  EXPECT_FALSE(toggles[0]->graphic->enabled());
  EXPECT_TRUE(toggles[1]->graphic->enabled());
  changes.clear();
  toggles[2]->setIsOn(true);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(changes, (std::vector<std::string>{"B:off", "C:on"}));
}

TEST_F(ToggleTest, ClickingTheOnToggleKeepsItOnWithoutARaise) {
  // Three ways to change nothing: the click and setIsOn(false) are refused by the strict group,
  // and setIsOn(true) finds the value already set.
  click(at(0));
  toggles[0]->setIsOn(true);
  toggles[0]->setIsOn(false);
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleTest, AllowSwitchOffLetsTheOnToggleGoOff) {
  group->allowSwitchOff = true;
  click(at(0));
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(changes, (std::vector<std::string>{"A:off"}));
}

TEST_F(ToggleTest, WithoutNotifyChangesTheGroupSilently) {
  // The quiet flag is passed on to the group, so A goes off without an event too, yet its check
  // mark is still hidden.
  toggles[1]->setIsOnWithoutNotify(true);
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(toggles[0]->graphic->enabled());
}

TEST_F(ToggleTest, ANotInteractableToggleDoesNotChange) {
  toggles[1]->setInteractable(false);
  click(at(1));
  EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(changes.empty());
}

TEST_F(ToggleTest, AToggleOutsideAnyGroupFlips) {
  // C leaves the strict group, so its second click may switch it off, and A and B remain as the
  // group's two members.
  toggles[2]->setGroup(nullptr);
  click(at(2));
  click(at(2));
  EXPECT_EQ(changes, (std::vector<std::string>{"C:on", "C:off"}));
  EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(ToggleTest, AStrictGroupStartsWithExactlyOneOn) {
  // Built as a scene file builds it: fields first, then the tree comes alive.
  struct Built {
    std::shared_ptr<SceneObject> root;
    std::vector<Toggle*> members;
  };
  auto build = [](const char* name, std::vector<bool> on) {
    Built b{SceneObject::createDetached(name), {}};
    auto* g = b.root->addComponent<ToggleGroup>();
    for (bool value : on) {
      auto child = SceneObject::createDetached("Member");
      auto* t = child->addComponent<Toggle>();
      t->isOn = value;
      // Sets the field instead of calling setGroup, so the toggle joins only when it is enabled in
      // the world.
      t->group = Ref<ToggleGroup>(g);
      child->setParent(b.root.get(), false);
      b.members.push_back(t);
    }
    return b;
  };
  Built several = build("Several", {false, true, true});
  Built none = build("None", {false, false});
  world.attach(several.root, canvasObject);
  world.attach(none.root, canvasObject);
  frames();
  auto on = [](const Built& b) {
    std::vector<bool> out;
    for (auto* t : b.members) out.push_back(t->isOn);
    return out;
  };
  // The first toggle that is on wins, so the third goes off; with none on, the first member is
  // switched on.
  EXPECT_EQ(on(several), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(on(none), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine::ui_test
