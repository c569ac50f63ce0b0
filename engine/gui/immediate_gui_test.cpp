// The immediate-mode interface: a frame per world frame fed with the
// world's pointer, and its triangles painted in our screen pixels.

#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/gui/immediate_gui.h"
#include "engine/render/recording_painter.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

// A component whose onGui runs a given panel.
class Panel : public Component {
 public:
  std::function<void()> draw;
  void onGui() override {
    if (ImmediateGui::frameOpen() && draw) draw();
  }
};

// Each test starts with one closed frame behind it. The World owns the interface through its
// hooks, so gui is only borrowed.
class ImmediateGuiTest : public ::testing::Test {
 protected:
  ImmediateGuiTest() {
    Screen::setSize(800, 600);
    gui = &ImmediateGui::install(world);
    panel = SceneObject::create("Panel").addComponent<Panel>();
    // A button at (100, 50) from the top left, 120 x 40.
    panel->draw = [this] {
      ImGui::SetNextWindowPos({100, 50});
      ImGui::SetNextWindowSize({120, 40});
      // Without padding the button fills the window: 100 to 220 across, 50 to 90 down.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
      ImGui::Begin("##test", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      if (ImGui::Button("Go", {120, 40})) ++presses;
      ImGui::End();
      ImGui::PopStyleVar();
    };
    // ImGui finds the window under the pointer among windows it has already seen, so this first
    // frame must run before a press can land on the button.
    world.frame(1.0 / 60);
  }
  // The button's centre in our pixels (origin bottom left).
  static Vec2 button() { return {160, 600 - 70}; }

  World world;
  ImmediateGui* gui = nullptr;
  Panel* panel = nullptr;
  int presses = 0;
};

TEST_F(ImmediateGuiTest, APressAndReleaseOnAButtonPressesItOnce) {
  world.input().moveMouse(button());
  world.input().pressMouse(0);
  world.frame(1.0 / 60);
  EXPECT_EQ(presses, 0) << "a button acts when the pointer lets go";
  world.input().releaseMouse(0);
  world.frame(1.0 / 60);
  EXPECT_EQ(presses, 1);
  // (10, 10) from the bottom left is 590 down from the top, well below the button.
  world.input().moveMouse({10, 10});
  world.input().pressMouse(0);
  world.frame(1.0 / 60);
  world.input().releaseMouse(0);
  world.frame(1.0 / 60);
  EXPECT_EQ(presses, 1) << "a press beside it does nothing";
}

// By the first frame the mouse button is up again, yet the press made since the last frame counts
// as down; the second frame sees it up, which is the release ImGui's button waits for.
TEST_F(ImmediateGuiTest, APressAndReleaseWithinOneFrameStillPressesTheButton) {
  world.input().moveMouse(button());
  world.input().pressMouse(0);
  world.input().releaseMouse(0);
  world.frame(1.0 / 60);
  world.frame(1.0 / 60);
  EXPECT_EQ(presses, 1);
}

// The broken panel throws in each frame, the two with the click included, leaving a window and a
// style variable open. Closing the frame must unwind both, or the next one could not start
// cleanly.
TEST_F(ImmediateGuiTest, APanelThatThrowsHalfWayIsClosedAndTheOthersGoOn) {
  auto* broken = SceneObject::create("Broken").addComponent<Panel>();
  broken->draw = [] {
    ImGui::Begin("##broken");
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
    throw std::runtime_error("a panel failed");
  };
  world.frame(1.0 / 60);
  world.frame(1.0 / 60);
  world.input().moveMouse(button());
  world.input().pressMouse(0);
  world.frame(1.0 / 60);
  world.input().releaseMouse(0);
  world.frame(1.0 / 60);
  EXPECT_EQ(presses, 1);
}

// ImGui needs the pointer to go from up to down over the button. Were the lifted finger still
// held, the mouse press would bring no such change and presses would stay 0.
TEST_F(ImmediateGuiTest, AFingerLiftedIsUpSoTheNextPressCounts) {
  world.input().touchBegin(0, {700, 300});
  world.frame(1.0 / 60);
  world.input().touchEnd(0);
  world.frame(1.0 / 60);
  world.input().moveMouse(button());
  world.input().pressMouse(0);
  world.frame(1.0 / 60);
  world.input().releaseMouse(0);
  world.frame(1.0 / 60);
  EXPECT_EQ(presses, 1);
}

TEST_F(ImmediateGuiTest, TheLastFrameIsPaintedInScreenPixelsFromTheBottomLeft) {
  RecordingPainter painter;
  painter.surface = {800, 600};
  gui->draw(painter);
  ASSERT_FALSE(painter.draws.empty());
  const Rect b = painter.bounds();
  // Anti-aliased edges reach a pixel past the shapes.
  EXPECT_NEAR(b.x, 100, 1.5);
  // The bottom edge lies 90 below the top, so y is 600 - 90 = 510.
  EXPECT_NEAR(b.y, 600 - 90, 1.5);
  EXPECT_NEAR(b.width, 120, 2.5);
  EXPECT_NEAR(b.height, 40, 2.5);
  for (auto& d : painter.draws) {
    ASSERT_EQ(d.clips.size(), 1u) << "each command is drawn inside its clip rectangle";
    EXPECT_NE(d.texture, nullptr) << "the font atlas";
  }
  EXPECT_FALSE(ImmediateGui::frameOpen()) << "outside onGui no frame is open";
}

}  // namespace
}  // namespace engine
