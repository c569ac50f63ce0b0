// Scene objects: lookups, the tree and the transform.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using Objects = CoreTest;

// Two objects share the name Title, and one is inactive through its parent, so the cases separate
// name lookup from path lookup and own activity from inherited activity.
TEST_F(Objects, FindLooksAtActiveObjectsByNameOrRootPath) {
  // Canvas / Panel / Title, Canvas / Hidden (inactive) / Inner, and Tip.
  SceneObject& canvas = SceneObject::create("Canvas");
  SceneObject& panel = SceneObject::create("Panel", &canvas);
  SceneObject& title = SceneObject::create("Title", &panel);
  SceneObject& hidden = SceneObject::create("Hidden", &canvas);
  SceneObject& inner = SceneObject::create("Inner", &hidden);
  hidden.setActive(false);
  SceneObject& tip = SceneObject::create("Tip");
  // Created at the root after Canvas, so a search by bare name meets the nested Title first, while
  // "/Title" can only mean this one.
  SceneObject& secondTitle = SceneObject::create("Title");
  SceneObject& doomed = SceneObject::create("Doomed");
  world.destroy(doomed);

  struct Case {
    const char* query;
    SceneObject* found;
  };
  const Case cases[] = {
      {"Title", &title},                 // the first in tree order
      {"Tip", &tip},
      {"/Tip", &tip},
      {"/Canvas/Panel/Title", &title},
      {"/Title", &secondTitle},
      {"Hidden", nullptr},               // inactive
      {"Inner", nullptr},                // under an inactive parent
      {"/Canvas/Hidden/Inner", nullptr},
      {"/Canvas/Nothing", nullptr},
      {"Panel/Title", nullptr},          // relative paths are for findChild
      {"Doomed", &doomed},               // until the end of the frame
      {"", nullptr},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.query);
    EXPECT_EQ(world.find(tc.query), tc.found);
  }
  // Unlike find, findPath and findChild also reach inactive objects.
  EXPECT_EQ(world.findPath("/Canvas/Hidden/Inner"), &inner);
  EXPECT_EQ(canvas.findChild("Panel/Title"), &title);
  EXPECT_EQ(canvas.findChild("Hidden/Inner"), &inner);
  // Destruction takes effect only once a frame has run, which is why the table above still finds
  // Doomed.
  run(1);
  EXPECT_EQ(world.find("Doomed"), nullptr);
}

TEST_F(Objects, FindByTagAndComponentTypeSkipInactiveObjects) {
  SceneObject& a = SceneObject::create("A");
  SceneObject& b = SceneObject::create("B");
  SceneObject& c = SceneObject::create("C", &b);
  for (SceneObject* o : {&a, &b, &c}) o->setTag("Card");
  // Added in the order C, A, B so that creation order differs from the tree order A, B, C.
  Recorder* onC = c.addComponent<Recorder>();
  Recorder* onA = a.addComponent<Recorder>();
  Recorder* onB = b.addComponent<Recorder>();

  EXPECT_EQ(world.findWithTag("Card"), &a);
  EXPECT_EQ(world.findAllWithTag("Card"), (std::vector<SceneObject*>{&a, &b, &c}));
  EXPECT_EQ(world.findWithTag("Ball"), nullptr);
  EXPECT_EQ(world.findObjectOfType<Recorder>(), onC);  // creation order, not tree order
  EXPECT_EQ(world.findObjectsOfType<Recorder>(), (std::vector<Recorder*>{onC, onA, onB}));

  // Turning off B also hides C beneath it, so with A off no tagged object remains active.
  b.setActive(false);
  a.setActive(false);
  EXPECT_EQ(world.findWithTag("Card"), nullptr);
  EXPECT_TRUE(world.findAllWithTag("Card").empty());
  EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(world.findObjectOfType<Recorder>(true), onC);
  EXPECT_EQ(world.findObjectOfType<Unlisted>(true), nullptr);
}

TEST_F(Objects, SiblingsKeepTheirOrder) {
  SceneObject& parent = SceneObject::create("P");
  SceneObject& a = SceneObject::create("A", &parent);
  SceneObject& b = SceneObject::create("B", &parent);
  SceneObject& c = SceneObject::create("C", &parent);
  auto names = [&] {
    std::string s;
    for (auto& ch : parent.children()) s += ch->name();
    return s;
  };
  EXPECT_EQ(names(), "ABC");
  c.setAsFirstSibling();
  EXPECT_EQ(names(), "CAB");
  // The index is clamped to 2, the last place, which moves C from the front back to the end.
  c.setSiblingIndex(99);
  EXPECT_EQ(names(), "ABC");
  a.setAsLastSibling();
  EXPECT_EQ(names(), "BCA");
  EXPECT_EQ(a.siblingIndex(), 2);
  EXPECT_EQ(b.path(), "/P/B");
  EXPECT_TRUE(b.isChildOf(parent));
  EXPECT_FALSE(parent.isChildOf(b));
  // P would end up below its own child, so the move is refused.
  EXPECT_THROW(parent.setParent(&b), std::logic_error);
}

TEST_F(Objects, WorldValuesDeriveFromTheParents) {
  SceneObject& parent = SceneObject::create("P");
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalEulerAngles({0, 0, 90});
  parent.setLocalScale({2, 2, 2});
  SceneObject& child = SceneObject::create("C", &parent);
  child.setLocalPosition({1, 0, 0});

  auto near = [](Vec3 a, Vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); };
  // The local point (1, 0, 0) is doubled to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
  // then moved by 10 along x.
  EXPECT_TRUE(near(child.position(), {10, 2, 0}));
  EXPECT_TRUE(near(child.lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(near(glm::degrees(glm::eulerAngles(child.rotation())), {0, 0, 90}));

  child.setPosition({10, 4, 0});
  // The same steps backwards: taking off the parent's position leaves (0, 4, 0), turning back
  // gives (4, 0, 0), and halving gives (2, 0, 0).
  EXPECT_TRUE(near(child.localPosition(), {2, 0, 0}));

  // Moving to the root keeps the world position unless told otherwise.
  child.setParent(nullptr);
  EXPECT_TRUE(near(child.position(), {10, 4, 0}));
  // The child's own scale was 1; the parent's factor of 2 is now folded into it so that its world
  // size stays the same.
  EXPECT_TRUE(near(child.localScale(), {2, 2, 2}));
  child.setParent(&parent, false);
  // With false the local numbers are left alone and now count from the parent, so the world
  // position jumps to (2, 20, 0).
  EXPECT_TRUE(near(child.localPosition(), {10, 4, 0}));
}

}  // namespace
}  // namespace engine::core_test
