// Timed callbacks, sequence helpers, randomness, references and text checks.

#include "shell/extension_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "shell/shell_test_support.h"

namespace shelltest {
namespace {

using Brindle::ExtensionMethods;
using Timed = ShellTest;

// ------------------------------------------------------------------ timed callbacks

TEST_F(Timed, WaitWhileWithAConditionFalseAtOnceActsBeforeReturning) {
  // No frame is run in this test, so the action, the single check and the finished routine must
  // all come from within the call itself.
  Probe& p = probe();
  int checks = 0;
  bool acted = false;
  // The comma operator counts the check and then yields false.
  ExtensionMethods::WaitWhileAndExecute(p, [&] { return ++checks, false; }, [&] { acted = true; });
  EXPECT_TRUE(acted);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(p.runningRoutineCount(), 0u);
}

// Runs both overloads with a condition that holds for half a second, then compares the time of the
// action with the times of the checks.
TEST_F(Timed, WaitWhileActsOnTheFirstCheckAfterTheConditionTurnsFalse) {
  struct Case {
    const char* name;
    double timeWait;  // < 0: the overload without it (0.01 s)
  };
  for (const Case& c : {Case{"default wait", -1}, Case{"wait of 0.2 s", 0.2}}) {
    SCOPED_TRACE(c.name);
    Probe& p = probe();
    // The world's clock runs on from one case to the next, so times are measured from here.
    const double start = world.time();
    std::vector<double> checks;
    std::vector<double> acted;
    auto condition = [&] {
      checks.push_back(world.time());
      // The margin of 1e-9 absorbs rounding in the clock: a check at 0.4999999999 s already counts
      // as half a second.
      return world.time() - start < 0.5 - 1e-9;
    };
    auto action = [&] { acted.push_back(world.time()); };
    if (c.timeWait < 0)
      ExtensionMethods::WaitWhileAndExecute(p, condition, action);
    else
      ExtensionMethods::WaitWhileAndExecute(p, condition, c.timeWait, action);
    // Two seconds reach well past the latest moment expected, so a wrong second call of the action
    // would be recorded too.
    runUntil(start + 2);
    const double wait = c.timeWait < 0 ? 0.01 : c.timeWait;
    ASSERT_EQ(acted.size(), 1u);
    // Stops the test here if there are fewer than two checks, since checks.size() - 2 below would
    // wrap around.
    ASSERT_GE(checks.size(), 2u);
    // Exact equality is right here: the action follows the false check without a wait, so the
    // clock has not moved.
    EXPECT_EQ(acted[0], checks.back());                     // on the check that found it false
    EXPECT_LT(checks[checks.size() - 2] - start, 0.5 - 1e-9);  // the check before still found it true
    EXPECT_GE(acted[0] - start, 0.5 - 1e-9);
    // The worst case is a check just before 0.5 s, followed by a full wait and the rest of a
    // frame. With a wait of 0.2 s that is 0.7 s plus one frame.
    EXPECT_LE(acted[0] - start, 0.5 + wait + kFrame + 1e-9);
    EXPECT_EQ(p.runningRoutineCount(), 0u);
  }
}

// Counts the calls over several periods, then stops the routine and makes sure that the count
// stays put.
TEST_F(Timed, ExecuteCicleActsEveryPeriodUntilStopped) {
  Probe& p = probe();
  std::vector<double> calls;
  // The lambda holds calls by reference, so the vector must live as long as the routine can run.
  engine::RoutineHandle handle = ExtensionMethods::ExecuteCicle(p, 2, [&] { calls.push_back(world.time()); });
  ASSERT_TRUE(handle);
  EXPECT_TRUE(calls.empty());  // the first call comes after the first wait
  // With a period of 2 s, calls are due near 2, 4 and 6; the fourth, near 8, lies beyond this
  // point.
  runUntil(7);
  ASSERT_EQ(calls.size(), 3u);
  // A tolerance of one frame is needed because the action runs on a frame, not at the exact time.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], 2.0 * double(i + 1), kFrame + 1e-9) << i;
  p.stopRoutine(handle);
  // Runs past 8 and 10 s, where further calls would have come if the routine were still alive.
  runUntil(12);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(p.runningRoutineCount(), 0u);
}

// Every case starts a wait of one second, interferes at half a second and counts the calls up to
// three seconds.
TEST_F(Timed, WaitAndExecuteActsOnceUnlessItsOwnerStopsFirst) {
  struct Case {
    const char* name;
    std::function<void(Probe&, engine::RoutineHandle)> atHalfASecond;  // null: nothing happens
    int expectedCalls;
  };
  const Case cases[] = {
      {"left alone", nullptr, 1},
      {"object deactivated", [](Probe& p, engine::RoutineHandle) { p.object().setActive(false); }, 0},
      {"object deactivated and reactivated",
       [](Probe& p, engine::RoutineHandle) {
         // Switching the object off ends the routine for good; switching it back on at once does
         // not resume the wait, hence the expected count of 0.
         p.object().setActive(false);
         p.object().setActive(true);
       },
       0},
      {"parent deactivated", [](Probe& p, engine::RoutineHandle) { p.object().parent()->setActive(false); }, 0},
      {"object destroyed", [](Probe& p, engine::RoutineHandle) { engine::destroy(p.object()); }, 0},
      {"stopped through the handle", [](Probe& p, engine::RoutineHandle h) { p.stopRoutine(h); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject& parent = engine::SceneObject::create("Parent");
    // Each case gets a fresh owner under a fresh parent, because the cases deactivate or destroy
    // them.
    Probe& p = probe("Owner", &parent);
    const double start = world.time();
    std::vector<double> calls;
    engine::RoutineHandle h = ExtensionMethods::WaitAndExecute(p, 1, [&] { calls.push_back(world.time() - start); });
    runUntil(start + 0.5);
    EXPECT_TRUE(calls.empty());
    // A null std::function tests as false, so the case left alone skips this step. The handle
    // matters to the last case; the others ignore it.
    if (c.atHalfASecond) c.atHalfASecond(p, h);
    runUntil(start + 3);
    ASSERT_EQ(calls.size(), static_cast<size_t>(c.expectedCalls));
    // Just the case left alone has an entry to look at; reading calls[0] in the others would be
    // out of bounds.
    if (!calls.empty()) {
      EXPECT_NEAR(calls[0], 1.0, kFrame + 1e-9);
    }
    world.destroyImmediate(parent);
  }
}

TEST_F(Timed, WaitEndOfFrameActsInTheSameFrameAfterTheFrameAndLateSteps) {
  std::vector<std::string> journal;
  // Writes entries such as "late@2", the step and the number of the frame it ran in, so one
  // comparison covers both order and frame.
  auto line = [&](const std::string& what) { journal.push_back(what + "@" + std::to_string(world.frameCount())); };
  Probe& p = probe();
  p.frame = [&](Probe& self) {
    line("frame");
    // Started from the frame step of frame 2 alone. The late step of that frame is still to come,
    // so "late@2" has to stand before "action@2", while frames 1 and 3 show the journal without an
    // action.
    if (world.frameCount() == 2) ExtensionMethods::WaitEndOfFrameAndExecute(self, [&] { line("action"); });
  };
  p.late = [&](Probe&) { line("late"); };
  run(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"frame@1", "late@1", "frame@2", "late@2", "action@2", "frame@3",
                                               "late@3"}));
}

TEST_F(Timed, AnOwnerOnAnInactiveObjectStartsNothing) {
  Probe& p = probe();
  p.object().setActive(false);
  // The refused start is expected to log a line, so the echo is off for this call and on again
  // right after it.
  engine::setLogEcho(false);
  // Drops older lines, so that the search below can't match a message from before this call.
  engine::clearLoggedLines();
  bool acted = false;
  // The condition is false at once, so a routine that did start would have acted before the call
  // returned. That makes acted a sure sign here, without running a frame.
  engine::RoutineHandle h = ExtensionMethods::WaitWhileAndExecute(p, [] { return false; }, [&] { acted = true; });
  engine::setLogEcho(true);
  EXPECT_FALSE(h);
  EXPECT_FALSE(acted);
  const auto lines = engine::loggedLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("routine not started") != std::string::npos; }));
}

// ------------------------------------------------------------------ sequences

TEST(ForEach, VisitsInOrderAndReturnsTheSequenceItself) {
  // Neither ascending nor descending, so a walk in sorted or reversed order would give a different
  // result.
  std::vector<int> numbers{3, 1, 2};
  std::vector<int> seen;
  std::vector<int>& back = ExtensionMethods::ForEach(numbers, [&](int n) { seen.push_back(n); });
  // Compares addresses, since an equal copy would pass a comparison of values.
  EXPECT_EQ(&back, &numbers);
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));

  // Elements are reached by reference; a const sequence comes back const.
  std::list<int> doubled{1, 2, 3};
  ExtensionMethods::ForEach(doubled, [](int& n) { n *= 2; });
  EXPECT_EQ(doubled, (std::list<int>{2, 4, 6}));
  const std::array<int, 2> fixed{7, 8};
  int sum = 0;
  // R is deduced as a const array, so the returned reference is const too and this binds without a
  // copy.
  const std::array<int, 2>& same = ExtensionMethods::ForEach(fixed, [&](int n) { sum += n; });
  EXPECT_EQ(&same, &fixed);
  EXPECT_EQ(sum, 15);
}

TEST(ForEach, AFailingActionEndsTheWalkAndPropagates) {
  std::vector<int> numbers{1, 2, 3};
  std::vector<int> seen;
  EXPECT_THROW(ExtensionMethods::ForEach(numbers,
                                         [&](int n) {
                                           // Recorded before the throw, so the failing element 2
                                           // appears in seen while 3, which is not reached, does
                                           // not.
                                           seen.push_back(n);
                                           if (n == 2) throw std::runtime_error("two");
                                         }),
               std::runtime_error);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

using Children = ShellTest;

TEST_F(Children, ChildWalkVisitsDirectChildrenInSiblingOrder) {
  engine::SceneObject& parent = engine::SceneObject::create("Parent");
  for (const char* name : {"A", "B", "C"}) engine::SceneObject::create(name, &parent);
  // Placed below B so that a walk into deeper levels would show up as an extra name.
  engine::SceneObject::create("Grandchild", parent.findChild("B"));
  // Moves C to the front, which makes the sibling order differ from the order of creation.
  parent.findChild("C")->setSiblingIndex(0);
  std::vector<std::string> seen;
  ExtensionMethods::ForEachСhild(parent, [&](engine::SceneObject& child) { seen.push_back(child.name()); });
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "A", "B"}));
}

// Each action changes the parent's children during the walk. The expected names show who still got
// a turn, and childrenLeft shows what the parent holds afterwards.
TEST_F(Children, ChildWalkSurvivesActionsThatChangeTheChildren) {
  struct Case {
    const char* name;
    std::function<void(engine::SceneObject& child, engine::SceneObject& elsewhere)> action;
    std::vector<std::string> seen;
    size_t childrenLeft;
  };
  // In the case that destroys the next one, B is in the list taken at the start but is gone before
  // its turn, which leaves A and C. In the case that adds a child, three turns add one each, so 3
  // + 3 = 6 remain, and the new ones are not visited.
  const Case cases[] = {
      {"re-parent each", [](engine::SceneObject& c, engine::SceneObject& e) { c.setParent(&e); }, {"A", "B", "C"}, 0},
      {"destroy each at once", [](engine::SceneObject& c, engine::SceneObject&) { engine::World::current().destroyImmediate(c); },
       {"A", "B", "C"}, 0},
      {"destroy the next one at once",
       [](engine::SceneObject& c, engine::SceneObject&) {
         // Acts on A's turn alone, while B is still waiting for its own.
         if (c.name() == "A") engine::World::current().destroyImmediate(*c.parent()->findChild("B"));
       },
       {"A", "C"}, 2},
      {"add a child", [](engine::SceneObject& c, engine::SceneObject&) { engine::SceneObject::create("New", c.parent()); },
       {"A", "B", "C"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject& parent = engine::SceneObject::create("Parent");
    engine::SceneObject& elsewhere = engine::SceneObject::create("Elsewhere");
    for (const char* name : {"A", "B", "C"}) engine::SceneObject::create(name, &parent);
    std::vector<std::string> seen;
    ExtensionMethods::ForEachСhild(parent, [&](engine::SceneObject& child) {
      // The name must be read before the action, which may destroy the child.
      seen.push_back(child.name());
      c.action(child, elsewhere);
    });
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(parent.childCount(), c.childrenLeft);
    world.destroyImmediate(parent);
    world.destroyImmediate(elsewhere);
  }
}

// ------------------------------------------------------------------ actions

TEST(PartialApply, CallsTheActionWithTheValueGivenThen) {
  std::vector<std::string> got;
  std::string word = "but";
  // PartialApply takes the word by value, so the stored action holds a copy made at this point.
  std::function<void()> say = ExtensionMethods::PartialApply([&](const std::string& s) { got.push_back(s); }, word);
  word = "changed";
  say();
  // The second call shows that the stored value is passed on without being used up.
  say();
  EXPECT_EQ(got, (std::vector<std::string>{"but", "but"}));
}

// ------------------------------------------------------------------ randomness

TEST(Shuffle, ReturnsTheListItselfStillAPermutation) {
  std::vector<int> list(100);
  std::iota(list.begin(), list.end(), 0);
  std::vector<int>& back = ExtensionMethods::Shuffle(list);
  EXPECT_EQ(&back, &list);
  // Sorts a copy and compares it with 0 to 99, which proves that nothing was lost or doubled. The
  // shuffled order is random, so it is not tested.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(100);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(sorted, expected);

  // Lists of zero or one element don't enter the loop of Shuffle, which runs while n > 1.
  std::vector<int> empty;
  EXPECT_EQ(&ExtensionMethods::Shuffle(empty), &empty);
  std::array<int, 1> one{5};
  EXPECT_EQ(ExtensionMethods::Shuffle(one)[0], 5);
}

TEST(Random, StaysWithinBothEnds) {
  EXPECT_EQ(ExtensionMethods::Random({2, 2}), 2.0f);
  // The second range runs downwards from 3 to 1, so the lower and the upper end have to be worked
  // out below.
  for (glm::vec2 range : {glm::vec2(1, 3), glm::vec2(3, 1), glm::vec2(-0.5f, 0.25f)}) {
    const float low = std::min(range.x, range.y);
    const float high = std::max(range.x, range.y);
    // Both start at the opposite end, so that the draws can only pull them outwards.
    float least = high;
    float most = low;
    // Enough draws to make the spread test reliable: the chance that all 2000 miss the twentieth
    // at one end is 0.95^2000, below 1e-44. For the range from 1 to 3, those marks are 1.1 and
    // 2.9.
    for (int i = 0; i < 2000; ++i) {
      const float v = ExtensionMethods::Random(range);
      ASSERT_GE(v, low);
      ASSERT_LE(v, high);
      least = std::min(least, v);
      most = std::max(most, v);
    }
    // Spread over the whole range, not stuck at one end.
    EXPECT_LT(least, low + (high - low) * 0.05f);
    EXPECT_GT(most, high - (high - low) * 0.05f);
  }
}

TEST(RandomElement, PicksEveryElementAndRefusesAnEmptySequence) {
  const std::vector<int> numbers{4, 5, 6};
  std::set<int> picked;
  // The chance that 300 draws miss a given one of the three numbers is (2/3)^300, about 1.5e-53.
  for (int i = 0; i < 300; ++i) picked.insert(ExtensionMethods::RandomElement(numbers));
  EXPECT_EQ(picked, (std::set<int>{4, 5, 6}));
  // A temporary list works too: the walk needs no random access, and the element is returned by
  // value before the list dies.
  EXPECT_EQ(ExtensionMethods::RandomElement(std::list<std::string>{"only"}), "only");

  std::vector<int> empty;
  // Caught by hand instead of with EXPECT_THROW, so that the message can be compared as well.
  try {
    ExtensionMethods::RandomElement(empty);
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "RandomElement: the sequence is empty");
  }
}

// ------------------------------------------------------------------ references and components

class Extra : public engine::Component {};

using Components = ShellTest;

TEST_F(Components, ExistIsAboutTheReferenceNotTheTarget) {
  engine::SceneObject& object = engine::SceneObject::create("Target");
  engine::Ref<engine::SceneObject> ref(&object);
  EXPECT_TRUE(ExtensionMethods::Exist(ref));
  world.destroyImmediate(object);
  EXPECT_TRUE(ref.destroyed());
  EXPECT_TRUE(ExtensionMethods::Exist(ref));  // destroyed but still referenced
  EXPECT_FALSE(ExtensionMethods::Exist(engine::Ref<engine::SceneObject>()));
  // The cast selects the overload for raw pointers; the plain nullptr further down goes to the one
  // for std::nullptr_t.
  EXPECT_FALSE(ExtensionMethods::Exist(static_cast<engine::SceneObject*>(nullptr)));
  EXPECT_TRUE(ExtensionMethods::Exist(&object));
  EXPECT_FALSE(ExtensionMethods::Exist(nullptr));
  EXPECT_FALSE(ExtensionMethods::Exist(std::shared_ptr<int>()));
}

TEST_F(Components, GetOrAddComponentAddsOnlyWhenMissing) {
  Probe& p = probe();
  Extra& added = ExtensionMethods::GetOrAddComponent<Extra>(p);
  EXPECT_EQ(&added.object(), &p.object());
  EXPECT_EQ(&ExtensionMethods::GetOrAddComponent<Extra>(p), &added);
  // Asked through the other component, the search still finds the Probe on the shared object and
  // adds no second one.
  EXPECT_EQ(&ExtensionMethods::GetOrAddComponent<Probe>(added), &p);
  // One Probe and one Extra: the repeated calls added nothing.
  EXPECT_EQ(p.object().components().size(), 2u);
}

// ------------------------------------------------------------------ text

TEST(IsNumeric, DigitsOfAnyScriptAndFullStops) {
  struct Case {
    const char* text;
    bool numeric;
  };
  // Bytes written as escapes are traced by hand: F0 9D 9F 8F joins 0x1D000, 0x7C0 and 0x0F to
  // 0x1D7CF, and ED A0 80 gives 0xD800, the first surrogate. Superscript two decodes well as
  // U+00B2 but falls between two rows of the digit table.
  const Case cases[] = {
      {"1.5", true},
      {"", true},
      {"..", true},
      {"1..2", true},
      {"0123456789", true},
      {"١٢", true},                 // Arabic-Indic
      {"۳.۴", true},                // Extended Arabic-Indic with a full stop
      {"१२३", true},                // Devanagari
      {"１２", true},               // fullwidth
      {"\xF0\x9D\x9F\x8F", true},   // U+1D7CF mathematical bold one
      {"\xF0\x91\x81\xA7", true},   // U+11067 Brahmi one
      {"-1", false},
      {"+1", false},
      {"1 2", false},
      {"12a", false},
      {"1,5", false},
      {"٫", false},                 // Arabic decimal separator: not a digit
      {"²", false},                 // superscript two: a number, not a decimal digit
      {"½", false},
      {"\xD9", false},              // truncated
      {"1\xFF", false},             // not UTF-8
      {"\xC0\xB1", false},          // overlong "1"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xB1", false},              // a stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionMethods::IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
}

}  // namespace
}  // namespace shelltest

namespace {

TEST(ToSprite, CoversTheWholeTextureWithTheCentreAsPivot) {
  // Width and height differ, so swapping them would show in the rectangle. The pixel data takes
  // four bytes for each of the 64 * 32 pixels.
  auto texture = std::make_shared<engine::Texture>(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 255));
  // Passes a copy of the shared pointer, so texture is still set for the comparison below.
  auto sprite = Brindle::ExtensionMethods::ToSprite(texture);
  EXPECT_EQ(sprite->texture(), texture.get());
  EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 64, 32}));
  EXPECT_EQ(sprite->pivot(), engine::Vec2(0.5f, 0.5f));
  EXPECT_THROW(Brindle::ExtensionMethods::ToSprite(nullptr), std::invalid_argument);
}

}  // namespace
