// Input fed at any time and sampled once per frame, before the frame steps.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/core_test_support.h"

namespace engine::core_test {
namespace {

using InputFrames = CoreTest;

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Cancelled: return "Cancelled";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// "finger phase x,y" with the delta when there is one.
Lines touchesOf(const Input& in) {
  Lines out;
  for (auto& t : in.touches()) {
    std::string line = fmt::format("{} {} {},{}", t.fingerId, phaseName(t.phase), t.position.x, t.position.y);
    // The delta is left out when it is zero, so a stationary touch reads as just its phase and
    // position.
    if (t.deltaPosition != Vec2(0, 0)) line += fmt::format(" d{},{}", t.deltaPosition.x, t.deltaPosition.y);
    out.push_back(line);
  }
  return out;
}

// The rows share one world and run as consecutive frames, so each builds on the touches left by
// the one before and their order matters.
TEST_F(InputFrames, TouchesGoThroughTheirPhases) {
  struct Frame {
    std::function<void(Input&)> feed;
    Lines touches;
  };
  // In the third row two moves in one frame add up: 10,20 to 18,24 gives a delta of 8,4. In the
  // tap row the end waits a frame, so the touch first shows as Began with its move already
  // applied, and then as Ended with no delta, because sample() clears deltas before it applies the
  // waiting end.
  const Frame frames[] = {
      {[](Input& in) { in.touchBegin(0, {10, 20}); }, {"0 Began 10,20"}},
      {[](Input&) {}, {"0 Stationary 10,20"}},
      {[](Input& in) { in.touchMove(0, {15, 20}), in.touchMove(0, {18, 24}); }, {"0 Moved 18,24 d8,4"}},
      {[](Input& in) { in.touchMove(0, {20, 24}), in.touchBegin(1, {100, 100}); },
       {"0 Moved 20,24 d2,0", "1 Began 100,100"}},
      {[](Input& in) { in.touchEnd(0), in.touchMove(1, {90, 100}); }, {"0 Ended 20,24", "1 Moved 90,100 d-10,0"}},
      {[](Input& in) { in.touchCancel(1); }, {"1 Cancelled 90,100"}},
      {[](Input&) {}, {}},
      // A tap within one frame still shows its beginning, and ends next frame.
      {[](Input& in) { in.touchBegin(2, {5, 5}), in.touchMove(2, {6, 5}), in.touchEnd(2); }, {"2 Began 6,5 d1,0"}},
      {[](Input&) {}, {"2 Ended 6,5"}},
      {[](Input&) {}, {}},
      // Events for fingers that are not down are ignored.
      {[](Input& in) { in.touchMove(7, {1, 1}), in.touchEnd(8); }, {}},
  };
  int n = 0;
  for (auto& f : frames) {
    // Labels a failure with the row's number, counted from 1.
    SCOPED_TRACE(++n);
    f.feed(world.input());
    // frame() samples the input that was just fed, so the queries below see this row's events and
    // not the previous row's.
    world.frame(1.0 / 60);
    EXPECT_EQ(touchesOf(world.input()), f.touches);
    EXPECT_EQ(world.input().touchCount(), static_cast<int>(f.touches.size()));
  }
}

// Consecutive frames of one world again. A click that fits into a single frame still shows both
// edges although the button is not held afterwards, and button numbers outside 0 to 2 are dropped
// when sampled.
TEST_F(InputFrames, MouseButtonsAreDownHeldAndUpForOneFrameEach) {
  struct Frame {
    std::function<void(Input&)> feed;
    bool held, down, up;
  };
  const Frame frames[] = {
      {[](Input& in) { in.pressMouse(0); }, true, true, false},
      {[](Input&) {}, true, false, false},
      {[](Input& in) { in.releaseMouse(0); }, false, false, true},
      {[](Input&) {}, false, false, false},
      {[](Input& in) { in.pressMouse(0), in.releaseMouse(0); }, false, true, true},
      {[](Input&) {}, false, false, false},
      {[](Input& in) { in.pressMouse(7), in.releaseMouse(-1); }, false, false, false},
  };
  int n = 0;
  for (auto& f : frames) {
    SCOPED_TRACE(++n);
    f.feed(world.input());
    world.frame(1.0 / 60);
    const Input& in = world.input();
    EXPECT_EQ(in.mouseButton(0), f.held);
    EXPECT_EQ(in.mouseButtonDown(0), f.down);
    EXPECT_EQ(in.mouseButtonUp(0), f.up);
    // Queries check the range as well: an unknown button reads as not pressed instead of reading
    // outside the arrays.
    EXPECT_FALSE(in.mouseButton(1) || in.mouseButton(7) || in.mouseButtonDown(-1));
  }
}

// Separates what lasts one frame (wheel, typed text, key edges) from what persists until changed
// (mouse position, held keys).
TEST_F(InputFrames, PointerWheelKeysAndTextHoldForTheFrameTheyArriveIn) {
  Input& in = world.input();
  in.moveMouse({40, 30});
  // Wheel amounts within a frame add up, here 1.5 + 0.5 = 2, and the typed pieces are joined in
  // the order they were fed.
  in.scrollWheel(1.5f);
  in.scrollWheel(0.5f);
  in.pressKey("Escape");
  in.typeText("é");
  in.typeText("t");
  EXPECT_FALSE(in.keyDown("Escape"));  // nothing shows before the frame samples it
  world.frame(1.0 / 60);
  EXPECT_EQ(in.mousePosition(), Vec2(40, 30));
  EXPECT_FLOAT_EQ(in.mouseWheel(), 2.0f);
  EXPECT_TRUE(in.keyDown("Escape"));
  EXPECT_TRUE(in.key("Escape"));
  EXPECT_FALSE(in.keyUp("Escape"));
  EXPECT_EQ(in.typedText(), "ét");

  // An empty frame: the edges, the wheel and the text are gone, while the position and the held
  // key remain.
  world.frame(1.0 / 60);
  EXPECT_EQ(in.mousePosition(), Vec2(40, 30));
  EXPECT_FLOAT_EQ(in.mouseWheel(), 0.0f);
  EXPECT_FALSE(in.keyDown("Escape"));
  EXPECT_TRUE(in.key("Escape"));
  EXPECT_TRUE(in.typedText().empty());

  // The release takes effect in the frame that samples it: keyUp is true and key is already false
  // in that same frame.
  in.releaseKey("Escape");
  world.frame(1.0 / 60);
  EXPECT_TRUE(in.keyUp("Escape"));
  EXPECT_FALSE(in.key("Escape"));
  world.frame(1.0 / 60);
  EXPECT_FALSE(in.keyUp("Escape"));
}

// A component both reads and feeds input in the middle of a frame. The release has to be visible
// in the frame and late steps alike, and the key fed in between must not appear until the next
// sample.
TEST_F(InputFrames, EveryStepOfAFrameSeesTheSameInput) {
  Recorder& r = recorder("R");
  r.then["frame"] = [](Recorder& self) {
    if (World::current().input().keyUp("Escape")) self.step("escape seen in frame");
    World::current().input().pressKey("Space");  // fed during the frame: shows next frame
  };
  r.then["late"] = [](Recorder& self) {
    if (World::current().input().keyUp("Escape")) self.step("escape seen in late");
    // Journals a line that the expected list leaves out, so a key showing up too early makes the
    // comparison fail.
    if (World::current().input().keyDown("Space")) self.step("space too early");
  };
  world.input().releaseKey("Escape");
  run(1);
  // The unwanted line is named in the filter too; otherwise it would be filtered out and the test
  // would pass without noticing it.
  EXPECT_EQ(take({"escape seen in frame", "escape seen in late", "space too early"}),
            (Lines{"R.escape seen in frame", "R.escape seen in late"}));
  run(1);
  EXPECT_TRUE(world.input().keyDown("Space"));
}

}  // namespace
}  // namespace engine::core_test
