/*
 * Calls a card target's tracking handlers directly and checks what its content shows, which events
 * are raised in what order, and how its rotation and scale follow a pose. The per-target listeners
 * and the app-wide ones write into one shared list, so their relative order can be compared. The
 * app-wide events are static and outlive a test, so whatever is subscribed here has to be
 * unsubscribed before the test ends. The last two tests leave the fixture aside, for the
 * quaternion blend alone and for the shared event under several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include <glm/gtc/matrix_transform.hpp>

#include "collection/extension_image_target.h"
#include "collection/scanning_test_support.h"

namespace collection::scan_test {
namespace {

// Subscribes to the app-wide events for the length of a test.
class Listening {
 public:
  // The listeners keep a reference to the list, so it has to outlive this object; here the list is
  // a fixture member and this object a local of the test.
  explicit Listening(std::vector<std::string>& calls) {
    any_ = ExtensionImageTarget::OnFindAnything.subscribe([&calls] { calls.push_back("find anything"); });
    lost_ = ExtensionImageTarget::OnLostAnything.subscribe([&calls] { calls.push_back("lost anything"); });
    named_ = ExtensionImageTarget::OnFindTarget.subscribe([&calls](const std::string& n) { calls.push_back("find " + n); });
  }
  // A listener left behind would push into a destroyed list as soon as a later test raised the
  // event.
  ~Listening() {
    ExtensionImageTarget::OnFindAnything.unsubscribe(any_);
    ExtensionImageTarget::OnLostAnything.unsubscribe(lost_);
    ExtensionImageTarget::OnFindTarget.unsubscribe(named_);
  }

 private:
  SharedListenerId any_, lost_, named_;
};

class TargetTest : public ScanningTest {
 protected:
  // A target with two content children, the first with a child of its own.
  ExtensionImageTarget& makeTarget(const engine::Json& fields) {
    auto& t = make<ExtensionImageTarget>("Card_04", fields);
    auto& frame = engine::SceneObject::create("Frame", &t.object());
    engine::SceneObject::create("Glow", &frame);
    engine::SceneObject::create("Name", &t.object());
    t.OnFoundTarget.addListener([this] { calls.push_back("found target"); });
    t.OnLostTarget.addListener([this] { calls.push_back("lost target"); });
    // One frame runs onStart, which hides the content; the tests begin from that state.
    driver.runFrames(1);
    return t;
  }
  bool contentShown(const ExtensionImageTarget& t) const {
    return t.object().activeSelf() && t.object().child(0).activeSelf() && t.object().child(1).activeSelf();
  }
  // The target's own flag is left out on purpose: after the start only the children are off, after
  // a loss the target is off as well.
  bool contentHidden(const ExtensionImageTarget& t) const {
    return !t.object().child(0).activeSelf() && !t.object().child(1).activeSelf();
  }

  std::vector<std::string> calls;
};

TEST_F(TargetTest, StartsWithDefaultsAndItsContentHidden) {
  auto& t = makeTarget({{"targetName", "card_04"}});
  EXPECT_FLOAT_EQ(t.smoothing(), 0.3f);
  EXPECT_FALSE(t.standardTrackingDisabled());
  EXPECT_TRUE(t.object().activeSelf());
  EXPECT_TRUE(contentHidden(t));
  EXPECT_TRUE(t.object().child(0).child(0).activeSelf()) << "only direct children are hidden";
}

TEST_F(TargetTest, FoundAndLostShowAndHideTheContentAndRaiseTheEventsInOrder) {
  auto& t = makeTarget({{"targetName", "card_04"}});
  Listening listening(calls);
  t.onTrackingFound();
  EXPECT_TRUE(contentShown(t));
  // The named event is raised only when it has listeners, then come the target's own event and the
  // app-wide one.
  EXPECT_EQ(calls, (std::vector<std::string>{"find card_04", "found target", "find anything"}));
  calls.clear();
  t.onTrackingLost();
  EXPECT_FALSE(t.object().activeSelf());
  EXPECT_TRUE(contentHidden(t));
  EXPECT_EQ(calls, (std::vector<std::string>{"lost target", "lost anything"}));
}

TEST_F(TargetTest, EventsWithoutListenersAreSkipped) {
  auto& t = make<ExtensionImageTarget>("Bare", {{"targetName", "card_09"}});
  driver.runFrames(1);
  t.onTrackingFound();
  t.onTrackingLost();
  EXPECT_FALSE(t.object().activeSelf());
}

TEST_F(TargetTest, WithStandardTrackingDisabledTheContentWaitsForSwichStateTarget) {
  auto& t = makeTarget({{"targetName", "card_04"}, {"disableStandartTracking", true}});
  Listening listening(calls);
  t.onTrackingFound();
  EXPECT_EQ(calls, (std::vector<std::string>{"find card_04", "found target", "find anything"}));
  // The events went out, but the base handler was skipped, so the content keeps the hidden state
  // from the start.
  EXPECT_TRUE(contentHidden(t));
  t.SwichStateTarget(true);
  EXPECT_TRUE(contentShown(t));
  calls.clear();
  t.onTrackingLost();
  EXPECT_EQ(calls, (std::vector<std::string>{"lost target", "lost anything"}));
  EXPECT_TRUE(contentShown(t)) << "losing the card leaves the content to the scene too";
  t.SwichStateTarget(false);
  EXPECT_FALSE(t.object().activeSelf());
  EXPECT_TRUE(contentHidden(t));
}

TEST_F(TargetTest, SwichStateTargetIsBindableByName) {
  auto& t = makeTarget({{"targetName", "card_04"}, {"disableStandartTracking", true}});
  // The lookup uses the string registered in describe(), the same name scene bindings use, so
  // changing that string breaks them too.
  engine::callMethod(t, "SwichStateTarget", true);
  EXPECT_TRUE(contentShown(t));
}

// A pose: rotated `degrees` about the view axis, at `position`, `scale` card widths wide.
glm::mat4 pose(float degrees, glm::vec3 position, float scale) {
  // Each step multiplies on the right, so a point is scaled first, then turned, then moved, and
  // the scale leaves the position alone.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(degrees), glm::vec3(0, 0, 1));
  return glm::scale(m, glm::vec3(scale));
}

// The w of a unit quaternion is the cosine of half the angle. The absolute value gives q and -q
// the same answer, and the minimum keeps acos from returning NaN when rounding pushes w just above
// 1.
float degreesOf(const glm::quat& q) { return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w)))); }

TEST_F(TargetTest, AfterASuddenQuarterTurnTheContentCatchesUpThirtyPercentAtATime) {
  auto& t = makeTarget({{"targetName", "card_04"}, {"size", 1.5}});
  t.onTrackingFound();
  t.onTrackingUpdate(pose(0, {0, 0, 0}, 2));
  ASSERT_NEAR(degreesOf(t.object().localRotation()), 0, 1e-3);

  const glm::mat4 turned = pose(90, {1.5f, -0.5f, 0}, 2);
  // The first step blends (w, z) = (1, 0) with (0.707, 0.707) by 0.3 to (0.912, 0.212), a half
  // angle of 13.1 and so 26.2 degrees. That is a little under 27 because a normalised linear blend
  // does not move at a constant angular speed.
  const float expected[] = {26.2f, 45.0f, 58.4f};
  for (float e : expected) {
    t.onTrackingUpdate(turned);
    EXPECT_NEAR(degreesOf(t.object().localRotation()), e, 0.2f);
    // Position and scale follow the pose at once; the scale times the size.
    EXPECT_EQ(t.object().localPosition(), glm::vec3(1.5f, -0.5f, 0));
    // The pose's 2 times the size 1.5. It stays 3 on every pass because the scale is taken anew
    // from the pose before it is multiplied; otherwise it would grow with each update.
    EXPECT_NEAR(t.object().localScale().x, 3.0f, 1e-4);
  }
  // Each update leaves roughly 0.7 of the remaining angle, so 30 more shrink the last 31.6 degrees
  // to under a thousandth.
  for (int i = 0; i < 30; ++i) t.onTrackingUpdate(turned);
  EXPECT_NEAR(degreesOf(t.object().localRotation()), 90, 0.01f);
  // degreesOf drops the direction, so the sign of z has to be checked separately.
  EXPECT_GT(t.object().localRotation().z, 0) << "turning the way the card turned";
}

TEST_F(TargetTest, TheSmoothingFactorIsClampedToZeroToOne) {
  struct Case {
    float coefficient, degreesAfterOne;
  } cases[] = {{0.3f, 26.2f}, {0.0f, 0.0f}, {-0.5f, 0.0f}, {1.0f, 90.0f}, {2.5f, 90.0f}};
  // Each case makes a fresh target, so it starts unturned. Below 0 acts as 0 and the content stays
  // put; above 1 acts as 1 and it jumps to the pose.
  for (auto& c : cases) {
    SCOPED_TRACE(c.coefficient);
    auto& t = makeTarget({{"targetName", "card_04"}, {"smoothingCoefficient", c.coefficient}});
    t.onTrackingUpdate(pose(90, {0, 0, 0}, 1));
    EXPECT_NEAR(degreesOf(t.object().localRotation()), c.degreesAfterOne, 0.2f);
  }
}

TEST(Nlerp, TakesTheShortWayWhenTheTargetQuaternionIsOnTheFarSide) {
  glm::quat from(1, 0, 0, 0);
  glm::quat to = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1));
  glm::quat viaNegative = nlerpRotation(from, -to, 1.0f);
  EXPECT_NEAR(degreesOf(viaNegative), 40, 1e-3);
  // The halfway point is the telling one: without the sign change, the blend of (1, 0) and (-0.94,
  // -0.34) would come out near 160 degrees instead of 20.
  glm::quat half = nlerpRotation(from, -to, 0.5f);
  EXPECT_NEAR(degreesOf(half), 20, 0.2f);
  EXPECT_NEAR(glm::length(half), 1, 1e-6);
}

TEST(SharedEventTest, ConcurrentSubscribersAndUnsubscribersAllGetTheirChangeIn) {
  constexpr int kThreads = 8, kRounds = 300;
  std::atomic<int> calls{0};
  // Sized up front so that each thread writes only its own slot and needs no lock.
  std::vector<SharedListenerId> kept(kThreads);
  std::vector<std::thread> threads;
  // The event is shared by the whole process, so the counts are compared with this one and not
  // with zero.
  const auto before = ExtensionImageTarget::OnFindAnything.listenerCount();
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int r = 0; r < kRounds; ++r) {
        auto id = ExtensionImageTarget::OnFindAnything.subscribe([] {});
        EXPECT_TRUE(ExtensionImageTarget::OnFindAnything.unsubscribe(id));
      }
      kept[static_cast<size_t>(i)] = ExtensionImageTarget::OnFindAnything.subscribe([&calls] { ++calls; });
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ExtensionImageTarget::OnFindAnything.listenerCount(), before + kThreads);

  // A found card raises it once for every listener still there.
  engine::World world;
  auto& o = engine::SceneObject::create("Card");
  o.addComponent<ExtensionImageTarget>()->onTrackingFound();
  EXPECT_EQ(calls, kThreads);
  // These listeners refer to the local counter, so they must be gone before it is destroyed.
  for (auto id : kept) EXPECT_TRUE(ExtensionImageTarget::OnFindAnything.unsubscribe(id));
  EXPECT_FALSE(ExtensionImageTarget::OnFindAnything.unsubscribe(kept[0])) << "already gone";
  EXPECT_EQ(ExtensionImageTarget::OnFindAnything.listenerCount(), before);
  EXPECT_EQ(ExtensionImageTarget::OnFindAnything.subscribe(nullptr), 0u);
}

}  // namespace
}  // namespace collection::scan_test
