// The puzzle camera: panning within its limits, zooming by wheel, pinch
// and double tap within its sizes, and the flag that keeps pieces still.

#include "jigsaw/jigsaw_test_support.h"

#include "puzzle/camera_controller.h"
#include "puzzle/puzzle_types.h"

namespace jigsaw_test {
namespace {

// Drives a CameraController through simulated mouse, wheel and touch input and checks the view's
// size and position afterwards. The constructor puts the controller on the test camera and runs
// one frame, so it has started before a test acts. Input set on the world takes effect in the
// frame that follows, which is why the steps alternate between input and run().
class Camera : public JigsawTest {
 protected:
  Camera() {
    registerPuzzleTypes();
    controller_ = camera_->object().addComponent<CameraController>();
    run(1);
  }
  CameraController& controller() { return *controller_; }
  float size() const { return camera_->orthographicSize; }
  Vec2 position() const { return Vec2(camera_->object().position()); }
  // Press and release each get a frame of their own, since a release counts as a tap only if the
  // camera saw its press.
  void tap(Vec2 screen) {
    world.input().moveMouse(screen);
    world.input().pressMouse(0);
    run(1);
    world.input().releaseMouse(0);
    run(1);
  }
  Vec2 middle() const { return {800, 450}; }

  CameraController* controller_ = nullptr;
};

TEST_F(Camera, ADragPansTheViewUpToItsLimits) {
  // Dragging the world left by 30 units moves the view right, but no further than 10.
  world.input().moveMouse(middle());
  world.input().pressMouse(0);
  run(1);
  EXPECT_TRUE(controller().IsCameraMoved());
  // The pointer moves one world unit left and down per frame and ends 30 units away, so both axes
  // run well past their limits.
  for (int i = 1; i <= 30; ++i) {
    world.input().moveMouse(middle() - Vec2{static_cast<float>(i) * camera_->pixelsPerUnit(), static_cast<float>(i) * camera_->pixelsPerUnit()});
    run(1);
  }
  EXPECT_NEAR(position().x, 10, 1e-3);
  EXPECT_NEAR(position().y, 8, 1e-3);
  world.input().releaseMouse(0);
  run(1);
  EXPECT_FALSE(controller().IsCameraMoved());
  controller().ReturnCamera(true);
  EXPECT_EQ(position(), Vec2(0, 0));
}

TEST_F(Camera, ATinyDragMovesNothingButStillCountsAsPanning) {
  world.input().moveMouse(middle());
  world.input().pressMouse(0);
  run(1);
  world.input().moveMouse(middle() + Vec2{0.01f, 0});
  run(1);
  EXPECT_TRUE(controller().IsCameraMoved());
  EXPECT_EQ(position(), Vec2(0, 0));
}

TEST_F(Camera, TheWheelZoomsWithinTheSizesAndNeverToNothing) {
  struct Case {
    float initial;
    float wheel;
    float expected;
  } cases[] = {{5, 1, 4.5f}, {5, 100, 2}, {5, -100, 8}, {2, 100, CameraController::kSmallestSize}};
  for (const Case& c : cases) {
    camera_->orthographicSize = c.initial;
    // The limits are relative to the size at the start, so each case needs a new controller, added
    // after the size is set. From 5 the range is 5 - 3 = 2 to 5 + 3 = 8; from 2 it would reach -1,
    // and kSmallestSize stops it.
    world.destroyImmediate(*controller_);
    controller_ = camera_->object().addComponent<CameraController>();
    run(1);
    world.input().scrollWheel(c.wheel);
    run(1);
    EXPECT_NEAR(size(), c.expected, 1e-4) << c.initial << " " << c.wheel;
  }
}

TEST_F(Camera, ADoubleTapZoomsInAtThePointAndAnotherZoomsBackOut) {
  const Vec2 spot = camera_->worldToScreen({2, 1, 0});
  tap(spot);
  tap(spot);
  EXPECT_NEAR(size(), 2, 1e-4);
  EXPECT_NEAR(position().x, 2, 1e-3);
  EXPECT_NEAR(position().y, 1, 1e-3);
  // Half a second, longer than the 0.3 second tap window, so the next taps form a pair of their
  // own.
  run(30);
  tap(middle());
  tap(middle());
  EXPECT_NEAR(size(), 5, 1e-4);
}

TEST_F(Camera, ReleasesOfPiecesDraggedWhileItRestedAreNoTaps) {
  for (int i = 0; i < 2; ++i) {
    world.input().moveMouse(middle());
    world.input().pressMouse(0);
    // The controller is off in the frame of the press and on again in the frame of the release.
    // Two such releases would zoom if they counted as taps.
    controller().setEnabled(false);  // as the game controller does when a piece is taken
    run(1);
    world.input().releaseMouse(0);
    controller().setEnabled(true);
    run(1);
  }
  EXPECT_NEAR(size(), 5, 1e-4);
}

TEST_F(Camera, TapsTooFarApartDoNotZoom) {
  tap(middle());
  // With the frames of the second tap the releases lie 22 frames apart, about 0.37 seconds against
  // the allowed 0.3.
  run(20);  // a third of a second
  tap(middle());
  EXPECT_NEAR(size(), 5, 1e-4);
}

TEST_F(Camera, ADoubleTapNearTheEdgeStaysInsideThePanLimits) {
  controller().panLimits = {1, 1};
  const Vec2 corner{1599, 899};  // about (8.9, 5) in the world
  tap(corner);
  tap(corner);
  EXPECT_NEAR(size(), 2, 1e-4);
  // The tap lies up and to the right of the centre, so the upper bounds are the ones at risk.
  EXPECT_LE(position().x, 1 + 1e-4f);
  EXPECT_LE(position().y, 1 + 1e-4f);
}

TEST_F(Camera, PinchingApartZoomsIn) {
  world.input().touchBegin(0, {700, 450});
  world.input().touchBegin(1, {900, 450});
  run(1);
  world.input().touchMove(0, {600, 450});
  world.input().touchMove(1, {1000, 450});
  run(1);
  // The fingers part from 200 to 400 pixels, and each 100 pixels gained takes 1 off the size: 5
  // becomes 3, inside the range 2 to 8.
  EXPECT_NEAR(size(), 5 - 200.0f / 100, 1e-3);
}

}  // namespace
}  // namespace jigsaw_test
