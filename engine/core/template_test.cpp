// Object templates: inert trees outside every scene, and the copies made
// from them through the reflected field descriptions.

#include <gtest/gtest.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

// The initializers depend on their order: face is put under card, and both recorders need their
// objects to exist.
class Templates : public CoreTest {
 protected:
  // Template: Card (Recorder) / Face (Recorder), built by code, never attached.
  std::shared_ptr<SceneObject> card = SceneObject::createDetached("Card");
  // The local pointer ends with the lambda; from then on the parent's child list keeps Face alive,
  // so the reference holds as long as card does.
  SceneObject& face = [this]() -> SceneObject& {
    auto f = SceneObject::createDetached("Face");
    f->setParent(card.get(), false);
    return *f;
  }();
  Recorder* cardRec = card->addComponent<Recorder>();
  Recorder* faceRec = face.addComponent<Recorder>();
};

TEST_F(Templates, ATemplateIsInert) {
  // Flags may change on a detached tree, but its components are registered with no world, so no
  // enable or disable step follows.
  card->setActive(false);
  card->setActive(true);
  faceRec->setEnabled(false);
  faceRec->setEnabled(true);
  run(3);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(cardRec->isActiveAndEnabled());
  EXPECT_TRUE(card->isDetached());
  EXPECT_EQ(world.find("Card"), nullptr);
  EXPECT_EQ(world.findObjectOfType<Recorder>(true), nullptr);
  // An owner outside every scene may not run routines, so the handle that comes back is empty.
  EXPECT_FALSE(cardRec->startRoutine([]() -> Routine { co_return; }()));
}

TEST_F(Templates, ACopyComesAliveWhileTheTemplateStaysInert) {
  SceneObject& copy = world.instantiate(*card);
  // The creation and enable steps run inside instantiate, parents before children, while the start
  // steps wait for the next frame.
  EXPECT_EQ(take(), (Lines{"Card.create", "Card.enable", "Face.create", "Face.enable"}));
  EXPECT_EQ(copy.name(), "Card");
  EXPECT_EQ(copy.child(0).name(), "Face");
  EXPECT_NE(copy.getComponent<Recorder>(), cardRec);
  EXPECT_EQ(world.find("/Card/Face"), &copy.child(0));
  run(1);
  EXPECT_EQ(take({"start"}), (Lines{"Card.start", "Face.start"}));
  EXPECT_TRUE(card->isDetached());
  EXPECT_FALSE(cardRec->isActiveAndEnabled());

  SceneObject& holder = SceneObject::create("Holder");
  // With a parent given, the copy joins the parent's scene and is found by the path through
  // Holder.
  SceneObject& nested = world.instantiate(*card, &holder);
  EXPECT_EQ(nested.parent(), &holder);
  EXPECT_EQ(world.find("/Holder/Card/Face"), &nested.child(0));
}

// Reads the reference held by the copy's root recorder. The captureless lambdas below can call it
// because it is a free function.
SceneObject* targetOf(SceneObject& copy) { return copy.getComponent<Recorder>()->target.get(); }
Recorder* peerOf(SceneObject& copy) { return copy.getComponent<Recorder>()->peer.get(); }

TEST_F(Templates, ReferencesInsideTheTreePointAtTheCopies) {
  SceneObject& outside = SceneObject::create("Outside");
  Recorder* outsideRec = outside.addComponent<Recorder>();
  struct Case {
    const char* name;
    std::function<void()> point;                              // sets cardRec->target and peer
    std::function<bool(SceneObject& copy)> targetIsExpected;  // on the copy's Card Recorder
    std::function<bool(SceneObject& copy)> peerIsExpected;
  };
  const Case cases[] = {
      {"at the template's root and its own component",
       [&] { cardRec->target = Ref<SceneObject>(card.get()), cardRec->peer = Ref<Recorder>(cardRec); },
       [](SceneObject& c) { return targetOf(c) == &c; },
       [](SceneObject& c) { return peerOf(c) == c.getComponent<Recorder>(); }},
      {"at a child and its component",
       [&] { cardRec->target = Ref<SceneObject>(&face), cardRec->peer = Ref<Recorder>(faceRec); },
       [](SceneObject& c) { return targetOf(c) == &c.child(0); },
       [](SceneObject& c) { return peerOf(c) == c.child(0).getComponent<Recorder>(); }},
      {"at a live object outside the tree",
       [&] { cardRec->target = Ref<SceneObject>(&outside), cardRec->peer = Ref<Recorder>(outsideRec); },
       [&](SceneObject& c) { return targetOf(c) == &outside; },
       [&](SceneObject& c) { return peerOf(c) == outsideRec; }},
      {"at nothing", [&] { cardRec->target.reset(), cardRec->peer.reset(); },
       [](SceneObject& c) { return !c.getComponent<Recorder>()->target.isSet(); },
       [](SceneObject& c) { return !c.getComponent<Recorder>()->peer.isSet(); }},
  };
  // Each case sets both references anew, so no case depends on the one before it.
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    tc.point();
    // Copying fills a map from originals to copies first and remaps references second. A target
    // inside the tree is in the map and is replaced; one outside is not and stays as it was.
    SceneObject& copy = world.instantiate(*card);
    EXPECT_TRUE(tc.targetIsExpected(copy));
    EXPECT_TRUE(tc.peerIsExpected(copy));
  }
}

TEST_F(Templates, ChangingTheTemplateAffectsOnlyLaterCopies) {
  cardRec->value = 1;
  cardRec->label = "First";
  SceneObject& first = world.instantiate(*card);

  cardRec->value = 2;
  cardRec->label = "Second";
  // The template's own flag is copied, so the second copy starts inactive while the first, already
  // made, is not touched.
  card->setActive(false);
  face.setTag("Shiny");
  SceneObject& second = world.instantiate(*card);

  EXPECT_EQ(first.getComponent<Recorder>()->value, 1);
  EXPECT_EQ(first.getComponent<Recorder>()->label, "First");
  EXPECT_TRUE(first.activeSelf());
  // The tag was set after the first copy was made, so that copy still has the default one.
  EXPECT_EQ(first.child(0).tag(), "Untagged");
  EXPECT_EQ(second.getComponent<Recorder>()->value, 2);
  EXPECT_FALSE(second.activeSelf());
  EXPECT_EQ(second.child(0).tag(), "Shiny");

  // The inactive copy's components come alive at its first activation.
  take();
  second.setActive(true);
  // Creation had been put off because the object was inactive. The lines carry the copied label
  // and not the object's name.
  EXPECT_EQ(take(), (Lines{"Second.create", "Second.enable", "Face.create", "Face.enable"}));
}

TEST_F(Templates, ACopyKeepsFlagsTransformsAndComponentOrder) {
  face.setActive(false);
  faceRec->setEnabled(false);
  card->setLocalPosition({1, 2, 3});
  card->setLocalScale({2, 2, 2});
  // Two components of one type on one object make their order visible: index 1 in the copy has to
  // be the labelled one.
  Recorder* second = card->addComponent<Recorder>();
  second->label = "Second";
  SceneObject& copy = world.instantiate(*card);
  EXPECT_EQ(copy.localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(copy.localScale(), Vec3(2, 2, 2));
  ASSERT_EQ(copy.components().size(), 2u);
  EXPECT_EQ(copy.getComponents<Recorder>()[1]->label, "Second");
  // Both flags are the child's own, so they have to survive the copy although the root is active.
  EXPECT_FALSE(copy.child(0).activeSelf());
  EXPECT_FALSE(copy.child(0).getComponent<Recorder>()->enabled());
}

TEST_F(Templates, ALiveObjectCanBeCopiedToo) {
  SceneObject& live = world.instantiate(*card);
  live.getComponent<Recorder>()->value = 7;
  run(1);
  // The fields are read from the live object as it is now, so the copy gets the 7 and not the
  // template's value.
  SceneObject& copy = world.instantiate(live);
  EXPECT_NE(&copy, &live);
  EXPECT_EQ(copy.getComponent<Recorder>()->value, 7);
  // Two live trees with two recorders each; the template's own pair lies outside every scene and
  // is not counted.
  EXPECT_EQ(world.findObjectsOfType<Recorder>().size(), 4u);
}

TEST_F(Templates, AnUnregisteredComponentIsLeftOutOfTheCopyWithAWarning) {
  card->addComponent<Unlisted>();
  SceneObject& copy = world.instantiate(*card);
  // The template has two components, and only the Recorder has a registered type that can make
  // another.
  EXPECT_EQ(copy.components().size(), 1u);
  EXPECT_TRUE(logged({"copy of /Card", "Unlisted", "not a registered component"}));
}

TEST_F(Templates, MisusesAreRefusedWithAClearMessage) {
  // Face's root is the detached card, which has no scene to be moved from.
  world.keepAcrossScenes(face);
  EXPECT_TRUE(logged({"keepAcrossScenes", "object /Card/Face", "in no scene"}));
  // Attaching takes the root of a detached tree, and Face still belongs to card.
  EXPECT_THROW(world.attach(std::static_pointer_cast<SceneObject>(face.shared_from_this())), std::logic_error);

  SceneObject& live = world.instantiate(*card);
  // The world keeps a destroyed object until the end of its next frame, so the reference can still
  // be used for the attempt below.
  world.destroyImmediate(live);
  try {
    world.instantiate(live);
    // Reached only if instantiate did not throw.
    ADD_FAILURE() << "copied a destroyed object";
  } catch (const DestroyedError& e) {
    EXPECT_NE(std::string(e.what()).find("object /Card"), std::string::npos) << e.what();
  }
}

TEST_F(Templates, ADetachedObjectMovedUnderALiveOneComesAlive) {
  SceneObject& canvas = SceneObject::create("Canvas");
  take();
  // The tree itself moves into the scene, without a copy, so its components get their first
  // creation and enable steps here.
  card->setParent(&canvas);
  EXPECT_EQ(take(), (Lines{"Card.create", "Card.enable", "Face.create", "Face.enable"}));
  // The address is that of the fixture's own Face, which shows that no copy was made.
  EXPECT_EQ(world.find("/Canvas/Card/Face"), &face);
  run(1);
  EXPECT_EQ(take({"frame"}), (Lines{"Card.frame", "Face.frame"}));
  // A live object cannot go into a detached tree: it would keep running there.
  auto loose = SceneObject::createDetached("Loose");
  EXPECT_THROW(canvas.setParent(loose.get()), std::logic_error);
  // The refused move changes nothing: canvas is still a root.
  EXPECT_EQ(canvas.parent(), nullptr);
}

}  // namespace
}  // namespace engine::core_test
