/*
 * Steps a World through frames of chosen length and checks what tweens and sequences have written
 * by then into scene objects, components and local variables. The fixture owns the world, and the
 * tween factories find it as the current world, so a test makes tweens, runs some time and reads
 * the values back. Expected numbers are worked out from the timeline: delay, place within the
 * pass, and easing. Tweens built from plain getters and setters write to locals of the test, so
 * those locals have to outlive the last frame in which such a tween runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/render/tintable.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// A component with a colour, as interface graphics and sprites have.
class Swatch : public Component, public Tintable {
 public:
  // Public so that tests can set a starting colour and read the result directly, while tweens go
  // through tint() and setTint().
  Color colour{1, 1, 1, 1};
  Color tint() const override { return colour; }
  void setTint(const Color& c) override { colour = c; }
};

// The world is a member, so it exists before the constructor body installs the engine and is still
// there when the destructor body runs.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    // The captured lines are shared between tests; one left from an earlier test could make
    // logged() answer true here.
    clearLoggedLines();
    setLogEcho(false);
    TweenEngine::install(world);
  }
  // Echo is switched for the whole process, so it is turned back on for whatever runs after this
  // test.
  ~TweenTest() override { setLogEcho(true); }

  // Frames of 1/8 s add up to exact times.
  static constexpr double kFrame = 0.125;
  // Runs a whole number of frames, rounded to the nearest. 0.5 s is 4 frames of 0.125; 1.125 s in
  // frames of 1/3 is 3.375, so 3 frames and 1 s of world time. Rounding also keeps a quotient just
  // below a whole number from losing a frame.
  void runSeconds(double seconds, double frame = kFrame) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) world.frame(frame);
  }
  // Matches a part of a line, so tests do not depend on the full wording of a message.
  static bool logged(const std::string& part) {
    for (auto& line : loggedLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  World world;
};

TEST_F(TweenTest, ScaleReachesItsEndAtItsDurationAndFollowsItsCurveOnTheWay) {
  struct Case {
    const char* what;
    // When false, the row's ease is not applied and the tween keeps the OutQuad that TweenCore
    // starts with.
    bool setEase;
    Ease ease;
    // How far along the curve is after half the duration, as a share of the way from start to end.
    float shareAtHalf;
  };
  const Case cases[] = {
      {"linear", true, Ease::Linear, 0.5f},
      {"default curve (OutQuad)", false, Ease::Linear, 0.75f},
      {"InQuad", true, Ease::InQuad, 0.25f},
  };
  for (auto& c : cases) {
    auto& o = SceneObject::create(c.what);
    o.setLocalScale({1, 1, 1});
    int completions = 0;
    Tween t = tween::scale(o, Vec3(3, 5, 1), 1.0).onComplete([&] { ++completions; });
    if (c.setEase) t.setEase(c.ease);
    runSeconds(0.5);
    // For OutQuad the share is 0.75, so x is 1 + 2 * 0.75 = 2.5 and y is 1 + 4 * 0.75 = 4.
    float k = c.shareAtHalf;
    EXPECT_NEAR(o.localScale().x, 1 + 2 * k, 1e-5) << c.what;
    EXPECT_NEAR(o.localScale().y, 1 + 4 * k, 1e-5) << c.what;
    EXPECT_TRUE(t.isPlaying()) << c.what;
    runSeconds(0.5);
    EXPECT_EQ(o.localScale(), Vec3(3, 5, 1)) << c.what;
    EXPECT_TRUE(t.isComplete()) << c.what;
    EXPECT_FALSE(t.isPlaying()) << c.what;
    // Runs on past the end, so that a second onComplete call would show up in the count.
    runSeconds(0.5);
    EXPECT_EQ(completions, 1) << c.what;
  }
  EXPECT_EQ(TweenEngine::find(world)->activeCount(), 0u);
}

TEST_F(TweenTest, EveryCurveStartsAtZeroEndsAtOneAndHasItsShapeAtHalf) {
  // An Out curve is its In curve turned around, so their halves add up to 1: 0.25 and 0.75 for
  // Quad, -0.0877 and 1.0877 for Back, 0.234375 and 0.765625 for Bounce. The InOut curves meet in
  // the middle at 0.5. Back leaves the range 0..1 on purpose.
  const std::pair<Ease, float> cases[] = {
      {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},      {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f},   {Ease::InOutCubic, 0.5f}, {Ease::InSine, 0.29289f},
      {Ease::OutSine, 0.70711f}, {Ease::InOutSine, 0.5f},   {Ease::InBack, -0.0877f}, {Ease::OutBack, 1.0877f},
      {Ease::InOutBack, 0.5f},  {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
  };
  for (auto [ease, half] : cases) {
    // Indexes the names by the enumerator's number, so the order of the names has to match the
    // order of the enum.
    std::string name(EnumNames<Ease>::names[static_cast<size_t>(ease)]);
    EXPECT_FLOAT_EQ(easeValue(ease, 0), 0) << name;
    EXPECT_FLOAT_EQ(easeValue(ease, 1), 1) << name;
    // The table holds rounded values, such as 0.29289 for InSine, hence the wider tolerance here
    // than at the two ends.
    EXPECT_NEAR(easeValue(ease, 0.5f), half, 1e-4) << name;
  }
}

TEST_F(TweenTest, EachKindOfTweenMovesItsValueToTheEnd) {
  auto& parent = SceneObject::create("Parent");
  parent.setLocalPosition({10, 0, 0});
  auto& o = SceneObject::create("Target", &parent);
  o.setLocalPosition({1, 2, 3});
  auto* rect = o.addComponent<RectTransform>();
  auto* swatch = o.addComponent<Swatch>();
  swatch->colour = {1, 1, 1, 1};

  struct Case {
    const char* what;
    // A function rather than a tween, so that nothing is made before the loop has put the shared
    // object back to its starting values.
    std::function<Tween()> start;
    std::function<std::string()> read;
    std::string half, end;
  };
  // Two decimals hide float rounding, so the results can be compared as text and a failure prints
  // readable numbers.
  auto v3 = [](Vec3 v) { return fmt::format("{:.2f} {:.2f} {:.2f}", v.x, v.y, v.z); };
  auto col = [](Color c) { return fmt::format("{:.2f} {:.2f} {:.2f} {:.2f}", c.r, c.g, c.b, c.a); };
  // The halves come from a linear move. For the world position row, the parent stands at x = 10,
  // so local (1, 2, 3) is world (11, 2, 3); halfway to (13, 4, 3) is (12, 3, 3), which reads back
  // as local (2, 3, 3). For the anchored row, x is (1 - 8.4) / 2 = -3.7 and y is (2 - 3.6) / 2 =
  // -0.8.
  const Case cases[] = {
      {"local move", [&] { return tween::localMove(o, {3, 4, 5}, 1); }, [&] { return v3(o.localPosition()); },
       "2.00 3.00 4.00", "3.00 4.00 5.00"},
      {"local move x", [&] { return tween::localMoveX(o, 5, 1); }, [&] { return v3(o.localPosition()); },
       "3.00 2.00 3.00", "5.00 2.00 3.00"},
      {"world position under a moved parent", [&] { return tween::position(o, {13, 4, 3}, 1); },
       [&] { return v3(o.localPosition()); }, "2.00 3.00 3.00", "3.00 4.00 3.00"},
      {"anchored position", [&] { return tween::anchoredPosition(*rect, {-8.4f, -3.6f}, 1); },
       [&] { return v3(Vec3(rect->anchoredPosition(), 0)); }, "-3.70 -0.80 0.00", "-8.40 -3.60 0.00"},
      {"colour", [&] { return tween::color(*swatch, {1, 0, 0.5f, 0.5f}, 1); }, [&] { return col(swatch->colour); },
       "1.00 0.50 0.75 0.75", "1.00 0.00 0.50 0.50"},
      {"fade keeps the colour", [&] { return tween::fade(*swatch, 0, 1); }, [&] { return col(swatch->colour); },
       "1.00 1.00 1.00 0.50", "1.00 1.00 1.00 0.00"},
  };
  for (auto& c : cases) {
    // The rows share one object, and the row before has left its values at their end.
    o.setLocalPosition({1, 2, 3});
    rect->setAnchoredPosition({1, 2});
    swatch->colour = {1, 1, 1, 1};
    // The handle is dropped at once; the tween goes on because the engine's running list shares
    // ownership of it.
    c.start().setEase(Ease::Linear);
    runSeconds(0.5);
    EXPECT_EQ(c.read(), c.half) << c.what;
    runSeconds(0.5);
    EXPECT_EQ(c.read(), c.end) << c.what;
  }
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheTweenStartsAfterItsDelay) {
  float v = 0;
  Tween t = tween::value([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1).setEase(Ease::Linear).setDelay(0.5);
  runSeconds(0.25);
  EXPECT_EQ(v, 0);
  v = 6;  // changed while the tween waits
  // At 1 s the tween is 0.5 s into its pass, so it shows 6 + (10 - 6) * 0.5 = 8. With a start
  // value taken when the tween was made it would show 5.
  runSeconds(0.75);
  EXPECT_NEAR(v, 8, 1e-5);  // halfway from 6, not from 0
  runSeconds(0.5);
  EXPECT_EQ(v, 10);
  // 0.5 s of delay plus one pass of 1 s.
  EXPECT_DOUBLE_EQ(t.totalDuration(), 1.5);
}

TEST_F(TweenTest, ATweenEndsUntouchedWhenItsTargetIsDestroyed) {
  auto& parent = SceneObject::create("Parent");
  auto& child = SceneObject::create("Child", &parent);
  auto& soon = SceneObject::create("Soon");
  auto& painted = SceneObject::create("Painted");
  auto* swatch = painted.addComponent<Swatch>();
  int completions = 0;
  auto count = [&] { ++completions; };

  Tween ofChild = tween::scale(child, 2, 1).onComplete(count);
  Tween ofSoon = tween::localMoveX(soon, 5, 1).onComplete(count);
  Tween ofSwatch = tween::fade(*swatch, 0, 1).onComplete(count);
  runSeconds(0.25);
  world.destroyImmediate(soon);  // memory gone at once
  world.destroy(parent);         // takes its child along at the end of the frame
  world.destroy(*swatch);
  // No frame has run since the object went, so isPlaying() has to notice the dead target by itself
  // instead of waiting for the next update.
  EXPECT_FALSE(ofSoon.isPlaying());
  runSeconds(1.5);
  // Covers three ways to lose a target: through its parent, directly, and as a component whose
  // object lives on. In each case the tween counts as ended but not as completed, so onComplete
  // stays silent.
  for (Tween* t : {&ofChild, &ofSoon, &ofSwatch}) {
    EXPECT_FALSE(t->isPlaying());
    EXPECT_FALSE(t->isActive());
    EXPECT_FALSE(t->isComplete());
  }
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(TweenEngine::find(world)->activeCount(), 0u);
  // Handles to ended tweens stay usable.
  ofChild.kill(true);
  ofSoon.setDelay(1).pause().play();
}

TEST_F(TweenTest, ASequenceGoesOnWhenOneOfItsTargetsIsDestroyed) {
  auto& gone = SceneObject::create("Gone");
  auto& kept = SceneObject::create("Kept");
  bool called = false;
  auto seq = tween::sequence();
  seq.append(tween::scale(gone, 0, 0.5)).join(tween::scale(kept, 0, 0.5)).appendCallback([&] { called = true; });
  runSeconds(0.25);
  // Both scales are halfway. By 0.75 s the sequence is past its length of 0.5 s, so the lost child
  // may hold up neither its neighbour nor the callback.
  world.destroy(gone);
  runSeconds(0.5);
  EXPECT_TRUE(called);
  EXPECT_EQ(kept.localScale(), Vec3(0));
  EXPECT_TRUE(seq.isComplete());
}

TEST_F(TweenTest, ASequencePlacesAppendedInsertedAndJoinedItemsOnOneTimeline) {
  // Run with fine frames (times exact) and with the longest frame the loop
  // accepts (several items pass within one frame, none is skipped).
  for (double frame : {kFrame, 1.0 / 3.0}) {
    std::vector<std::pair<std::string, double>> seen;
    // The name is copied into the callback because the parameter is gone by the time the callback
    // runs; the list is reached by reference.
    auto note = [&](std::string what) { return [&, what] { seen.emplace_back(what, world.time()); }; };
    float a = 0, b = 0, c = 7, d = 0;
    // Capturing x by reference reaches the caller's float, not the parameter, so a, b, c and d
    // have to live until the sequence ends. They do: it is finished within each turn of the loop.
    auto make = [&](float& x, float to, double seconds, const char* name) {
      return tween::value([&x] { return x; }, [&x](float v) { x = v; }, to, seconds)
          .setEase(Ease::Linear)
          .onComplete(note(name));
    };
    // The world's clock runs on from one frame length to the next, so times are compared relative
    // to this point.
    const double start = world.time();
    auto seq = tween::sequence();
    seq.append(make(a, 1, 0.5, "a"))                         // 0 .. 0.5
        .insert(0, make(b, 1, 0.25, "b"))                    // 0 .. 0.25
        .appendCallback(note("first call"))                  // 0.5
        .appendInterval(0.5)                                 // 0.5 .. 1
        .appendCallback(note("second call"))                 // 1
        .append(make(c, 5, 0.25, "c"))                       // 1 .. 1.25
        .join(make(d, 1, 0.5, "d"))                          // 1 .. 1.5
        .insertCallback(0.75, [&] { c = 3; })               // c starts from 3, not 7
        .onComplete(note("sequence"));
    // The latest end decides the length: d starts at 1 together with c and ends at 1.5, later than
    // c at 1.25.
    EXPECT_DOUBLE_EQ(seq.duration(), 1.5);
    EXPECT_EQ(c, 7);  // nothing runs before the sequence reaches it

    runSeconds(1.125, frame);
    if (frame == kFrame) {
      // c is halfway from 3 to 5 at 1.125 s, so 4; starting from 7 it would be 6. With frames of
      // 1/3 s only 1 s has passed here, so the check is left to the fine frames.
      EXPECT_NEAR(c, 4, 1e-5);
    }
    // Brings the total to 2.125 s, or to 2 s with the coarse frames, both past the end at 1.5 s.
    runSeconds(1.0, frame);

    std::vector<std::string> order;
    for (auto& [what, at] : seen) order.push_back(what);
    // Items due at the same time keep a fixed order: a ends before the call placed at its end, and
    // d before the sequence itself. With frames of 1/3 s, a and the first call both fall into the
    // second frame and must still come out in this order.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "first call", "second call", "c", "d", "sequence"}))
        << "frame " << frame;
    if (frame == kFrame) {
      // Only the fine frames land exactly on these times; with coarse frames a callback sees the
      // time of the frame that passed it.
      const double expected[] = {0.25, 0.5, 0.5, 1.0, 1.25, 1.5, 1.5};
      for (size_t i = 0; i < seen.size(); ++i) EXPECT_DOUBLE_EQ(seen[i].second - start, expected[i]) << seen[i].first;
    }
    EXPECT_EQ(std::vector<float>({a, b, c, d}), std::vector<float>({1, 1, 5, 1}));
    EXPECT_FALSE(seq.isPlaying());
  }
}

TEST_F(TweenTest, ABannerSequenceGrowsHoldsShrinksAndRemovesItsObject) {
  auto& banner = SceneObject::create("Banner");
  banner.setLocalScale(Vec3(0));
  // Once the object is destroyed, the reference banner must not be used; the Ref can still be
  // asked whether it is alive.
  Ref<SceneObject> ref(&banner);
  auto seq = tween::sequence();
  // Grows over 0..1, holds until 2, shrinks over 2..3, waits until 4.5 and then destroys the
  // object.
  seq.append(tween::scale(banner, 1, 1).setEase(Ease::Linear))
      .appendInterval(1)
      .append(tween::scale(banner, 0, 1).setEase(Ease::Linear))
      .appendInterval(1.5)
      .appendCallback([&] { world.destroy(*ref); });
  runSeconds(1);
  EXPECT_EQ(banner.localScale(), Vec3(1));
  runSeconds(1.5);
  EXPECT_NEAR(banner.localScale().x, 0.5f, 1e-5);  // the shrink starts from 1
  // Reaches 4.375 s, one frame before the last call is due.
  runSeconds(1.875);
  EXPECT_TRUE(ref.alive());
  runSeconds(0.125);
  EXPECT_FALSE(ref.alive());
  EXPECT_TRUE(seq.isComplete());
}

TEST_F(TweenTest, AnEndlessRestartingSequenceRepeatsFromItsStart) {
  float opacity = 0;
  int passes = 0;
  auto get = [&] { return opacity; };
  auto set = [&](float v) { opacity = v; };
  auto seq = tween::sequence();
  seq.append(tween::value(get, set, 1.0f, 1).setEase(Ease::Linear))
      .append(tween::value(get, set, 0.0f, 1).setEase(Ease::Linear))
      .appendCallback([&] { ++passes; })
      .setLoops(-1, LoopType::Restart);
  // One pass takes 2 s: up during the first second, down during the next. So 2.25 is 0.25 into the
  // second pass and shows 0.25, and 3.75 is 1.75 into it and shows 1 - 0.75 = 0.25.
  const std::pair<double, float> samples[] = {{0.5, 0.5f}, {1.5, 0.5f}, {2.25, 0.25f}, {3.75, 0.25f}, {4.5, 0.5f}};
  double at = 0;
  for (auto [time, expected] : samples) {
    runSeconds(time - at);
    at = time;
    EXPECT_NEAR(opacity, expected, 1e-5) << "at " << time;
  }
  // Stops exactly at the end of the third pass. The callback sits on that edge, so it must have
  // fired at 2, 4 and 6 s, once each.
  runSeconds(6 - at);
  EXPECT_EQ(passes, 3);
  EXPECT_TRUE(seq.isPlaying());
  EXPECT_TRUE(std::isinf(seq.totalDuration()));
  // Making an endless tween complete ends it at the end of its current pass.
  runSeconds(0.5);
  // At 6.5 s the fourth pass is under way. Completing moves to its end at 8 s, which fires the
  // callback a fourth time and leaves the opacity at 0.
  seq.complete();
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(opacity, 0);
  EXPECT_TRUE(seq.isComplete());
}

TEST_F(TweenTest, LoopsRestartOrPlayBackAndForth) {
  struct Case {
    int loops;
    LoopType type;
    double at;
    float expected;
  };
  // A pass takes 1 s. At 1.25 s a Yoyo is 0.25 into its backward pass and shows 0.75; after two
  // passes it rests at 0, where it began. At 9.25 s the endless one is in pass 9 counted from 0,
  // an odd and so backward pass, and shows 0.75 again.
  const Case cases[] = {
      {3, LoopType::Restart, 1.25, 0.25f}, {3, LoopType::Restart, 2.75, 0.75f}, {3, LoopType::Restart, 5, 1},
      {2, LoopType::Yoyo, 0.75, 0.75f},    {2, LoopType::Yoyo, 1.25, 0.75f},    {2, LoopType::Yoyo, 5, 0},
      {-1, LoopType::Yoyo, 9.25, 0.75f},
  };
  for (auto& c : cases) {
    float v = 0;
    Tween t = tween::value([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1).setEase(Ease::Linear).setLoops(c.loops, c.type);
    runSeconds(c.at);
    EXPECT_NEAR(v, c.expected, 1e-5) << c.loops << " loops, type " << static_cast<int>(c.type) << ", at " << c.at;
    // The tween has no linked target and writes to v, which goes out of scope here; left running,
    // the endless one would write to it in the next case.
    t.kill();
  }
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthAndEndWhereTheyStarted) {
  struct Case {
    const char* what;
    bool scale;
    bool perAxis;
    Vec3 strength;
    bool snapping, fadeOut;
  };
  const Case cases[] = {
      {"camera position", false, false, Vec3(0.5f), false, true},
      {"lives display scale", true, false, Vec3(0.15f), false, true},
      {"per-axis position without fading", false, true, {0.2f, 0, 0.4f}, false, false},
      {"snapped position", false, false, Vec3(3), true, true},
  };
  for (auto& c : cases) {
    auto& o = SceneObject::create(c.what);
    // The position starts on whole numbers because the snapped shake rounds the final value too,
    // and it must equal this start.
    const Vec3 start = c.scale ? Vec3(1, 1, 1) : Vec3(2, 3, 4);
    c.scale ? o.setLocalScale(start) : o.setLocalPosition(start);
    auto read = [&] { return c.scale ? o.localScale() : o.localPosition(); };
    Tween t;
    // Passing strength.x picks the overload with one number, which shakes in x and y; passing the
    // whole vector picks the one with a strength for each axis.
    if (c.scale)
      t = tween::shakeScale(o, 1.4, c.strength.x, 20, 90, c.snapping, c.fadeOut);
    else if (c.perAxis)
      t = tween::shakePosition(o, 1.4, c.strength, 20, 90, c.snapping, c.fadeOut);
    else
      t = tween::shakePosition(o, 1.4, c.strength.x, 20, 90, c.snapping, c.fadeOut);
    float largest = 0;
    for (int frame = 0; frame < 84; ++frame) {  // 1.4 s at 60 frames a second
      world.frame(1.0 / 60);
      Vec3 off = read() - start;
      // The per-axis shake is checked axis by axis, where a strength of 0 has to keep y still. The
      // others are checked by the length of their offset in the plane, with z untouched.
      if (c.perAxis) {
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(off[i]), c.strength[i] + 1e-5f) << c.what;
        largest = std::max(largest, std::abs(off.x));
      } else {
        EXPECT_LE(glm::length(Vec2(off)), c.strength.x * 1.0001f) << c.what;
        EXPECT_EQ(off.z, 0) << c.what;
        largest = std::max(largest, glm::length(Vec2(off)));
      }
      if (c.snapping) {
        EXPECT_EQ(read(), glm::round(read())) << c.what;
      }
    }
    // 84 additions of 1/60 may fall just short of 1.4, so one more frame makes sure the end is
    // reached.
    world.frame(1.0 / 60);
    EXPECT_EQ(read(), start) << c.what;
    EXPECT_TRUE(t.isComplete()) << c.what;
    // The limits above would also hold for an object standing still, so some real movement is
    // required.
    EXPECT_GT(largest, c.strength.x * 0.3f) << c.what << " hardly moved";
  }
}

TEST_F(TweenTest, AShakeRepeatsExactlyInANewWorld) {
  auto record = [] {
    // A new world brings a new engine whose seed counter starts at 0, so both recordings shake
    // with the same seed.
    World w;
    auto& o = SceneObject::create("Camera");
    tween::shakePosition(o, 0.75, 0.5f);
    std::vector<Vec3> path;
    for (int i = 0; i < 45; ++i) {
      w.frame(1.0 / 60);
      path.push_back(o.localPosition());
    }
    return path;
  };
  auto first = record();
  EXPECT_EQ(first, record());
  // Rules out two equal recordings of an object that did not move.
  EXPECT_NE(first.front(), first.back());
}

TEST_F(TweenTest, CallbacksMayEndTheirOwnTweenOrSequence) {
  auto& o = SceneObject::create("Object");
  std::vector<std::string> seen;

  // Killing the running sequence from its own callback: nothing after it runs.
  Sequence killed = tween::sequence();
  killed.append(tween::scale(o, 2, 0.25))
      .appendCallback([&] {
        seen.push_back("kill");
        killed.kill();
      })
      .append(tween::localMoveX(o, 9, 0.25))
      .appendCallback([&] { seen.push_back("after kill"); })
      .onComplete([&] { seen.push_back("killed complete"); });

  // Completing it from its own callback: the rest runs at once, once.
  Sequence completed = tween::sequence();
  // The request arrives while the sequence is being evaluated, so it has to wait until that
  // returns and then play the rest once, without repeating this callback.
  completed.appendCallback([&] {
             seen.push_back("complete");
             completed.complete();
           })
      .appendInterval(1)
      .appendCallback([&] { seen.push_back("last"); })
      .onComplete([&] { seen.push_back("completed complete"); });

  // A tween ending itself from its own completion callback.
  Tween self = tween::scale(o, 3, 0.125);
  // By now the tween has reached its end, so kill(true) must not call onComplete again, or "self"
  // would appear twice.
  self.onComplete([&] {
    seen.push_back("self");
    self.kill(true);
  });

  runSeconds(1);
  // The first frame (0.125 s) plays the second sequence to its end and then the single tween, in
  // the order they were made. The first sequence reaches its callback at 0.25 s, in the second
  // frame, so "kill" comes last.
  EXPECT_EQ(seen, (std::vector<std::string>{"complete", "last", "completed complete", "self", "kill"}));
  EXPECT_EQ(o.localPosition().x, 0);  // the killed sequence's second tween never ran
  EXPECT_FALSE(killed.isActive());
  EXPECT_TRUE(completed.isComplete());
  EXPECT_TRUE(self.isComplete());
}

TEST_F(TweenTest, PauseKillAndCompleteControlARunningTween) {
  float v = 0;
  int completions = 0;
  auto make = [&] {
    v = 0;
    return tween::value([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1).setEase(Ease::Linear).onComplete([&] {
      ++completions;
    });
  };
  Tween t = make();
  runSeconds(0.25);
  t.pause();
  runSeconds(1);
  // The paused second adds nothing to the position: 0.25 s before it and 0.25 s after it make 0.5.
  EXPECT_NEAR(v, 0.25f, 1e-6);
  EXPECT_TRUE(t.isActive());
  EXPECT_FALSE(t.isPlaying());
  t.play();
  runSeconds(0.25);
  EXPECT_NEAR(v, 0.5f, 1e-6);
  t.kill();
  runSeconds(1);
  EXPECT_NEAR(v, 0.5f, 1e-6);
  EXPECT_EQ(completions, 0);

  Tween u = make();
  runSeconds(0.25);
  // Jumps from 0.25 to the end value and counts one completion, unlike the plain kill above, which
  // left both alone.
  u.kill(true);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(u.isComplete());

  // An endless tween completes at the end of the pass it is in.
  Tween endless = make().setLoops(-1);
  // Stops in the third pass, so completing moves to its end at 3 s, and elapsed() reports that
  // time.
  runSeconds(2.25);
  endless.complete();
  EXPECT_EQ(v, 1);
  EXPECT_EQ(completions, 2);
  EXPECT_DOUBLE_EQ(endless.elapsed(), 3);

  // An empty handle ignores everything.
  Tween none;
  none.kill(true);
  EXPECT_FALSE(none.setLoops(3).setDelay(1).isPlaying());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  float scaled = 0, unscaled = 0;
  tween::value([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1).setEase(Ease::Linear);
  tween::value([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 1).setEase(Ease::Linear).setUnscaled();
  runSeconds(0.25);
  world.setTimeScale(0);
  runSeconds(0.5);
  EXPECT_NEAR(scaled, 0.25f, 1e-6);
  EXPECT_NEAR(unscaled, 0.75f, 1e-6);
  // At double speed 0.25 s of frames counts as 0.5 s, taking the scaled tween from 0.25 to 0.75.
  // The unscaled one has seen 0.25 + 0.5 + 0.25 = 1 s and is done.
  world.setTimeScale(2);
  runSeconds(0.25);
  EXPECT_NEAR(scaled, 0.75f, 1e-6);
  EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenTest, ATweenThatAlreadyPlaysOrBelongsElsewhereIsRefusedBySequences) {
  auto& o = SceneObject::create("Object");
  Tween playing = tween::scale(o, 2, 1);
  // Lets the tween play for a while, since having played is what makes a sequence refuse it.
  runSeconds(0.25);
  Tween fresh = tween::localMoveX(o, 1, 1);
  auto first = tween::sequence();
  auto second = tween::sequence();
  first.append(playing).append(fresh);
  second.append(fresh);
  // A Sequence is a Tween, so this compiles and has to be refused while running.
  second.append(second);
  EXPECT_TRUE(logged("already played on its own"));
  EXPECT_TRUE(logged("already belongs to a sequence"));
  EXPECT_TRUE(logged("cannot hold itself"));
  // Only fresh went into the first sequence, and nothing into the second.
  EXPECT_DOUBLE_EQ(first.duration(), 1);
  EXPECT_DOUBLE_EQ(second.duration(), 0);
  // The refused tween keeps running on its own.
  runSeconds(0.75);
  EXPECT_TRUE(playing.isComplete());
}

}  // namespace
}  // namespace engine
