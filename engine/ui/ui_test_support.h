#pragma once
// Shared by the interface tests: a 1080 x 1920 screen with one canvas, the
// interface system installed, rectangles built by code, a plain coloured
// rectangle graphic, a painter that writes down what it is asked to do, and
// pointer gestures fed through the world's input.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace engine::ui_test {

// Writes down every call: "draw Name", "clip x y w h", "pop".
class RecordingPainter : public Painter {
 public:
  std::vector<std::string> calls;
  Vec2 size() const override { return Screen::size(); }
  void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const int>) override {}
  void pushClip(const Rect& r) override {
    calls.push_back("clip " + std::to_string(static_cast<int>(r.x)) + " " + std::to_string(static_cast<int>(r.y)) + " " +
                    std::to_string(static_cast<int>(r.width)) + " " + std::to_string(static_cast<int>(r.height)));
  }
  void popClip() override { calls.push_back("pop"); }
};

// A plain rectangle in its colour.
class TestRect : public Graphic {
 public:
  void draw(Painter& painter) override {
    if (auto* r = dynamic_cast<RecordingPainter*>(&painter)) r->calls.push_back("draw " + object().name());
  }
};

// Where and how big a rectangle is, as a scene would say it.
struct Box {
  Vec2 size{100, 100};
  Vec2 position{0, 0};
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
};

// A rectangle's screen rect, rounded for messages and comparisons.
inline std::string str(const Rect& r) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return n(r.x) + " " + n(r.y) + " " + n(r.width) + " " + n(r.height);
}

class UiTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kCentre{540, 960};

  UiTest() {
    Screen::setSize(1080, 1920);
    registerUiTypes();
    clearLoggedLines();
    ui.install(world);
    canvasObject = &SceneObject::create("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
    canvasObject->addComponent<RectTransform>();
  }
  ~UiTest() override { Screen::setSize(1080, 1920); }

  World world;
  UiSystem ui;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;

  RectTransform& rect(const std::string& name, SceneObject* parent = nullptr, Box b = {}) {
    SceneObject& o = SceneObject::create(name, parent ? parent : canvasObject);
    auto* rt = o.addComponent<RectTransform>();
    rt->anchorMin = b.anchorMin;
    rt->anchorMax = b.anchorMax;
    rt->pivot = b.pivot;
    rt->sizeDelta = b.size;
    rt->setAnchoredPosition(b.position);
    return *rt;
  }
  // A rectangle with a TestRect graphic.
  TestRect& panel(const std::string& name, SceneObject* parent = nullptr, Box b = {}) {
    return *rect(name, parent, b).object().addComponent<TestRect>();
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
  }
  void layout() { UiSystem::layoutNow(world); }
  Input& input() { return world.input(); }
  std::string hitName(Vec2 p) {
    SceneObject* o = ui.hitTest(p);
    return o ? o->name() : "(nothing)";
  }

  // Mouse gestures, one frame per step.
  void press(Vec2 p) {
    input().moveMouse(p);
    input().pressMouse(0);
    frames();
  }
  void moveTo(Vec2 p) {
    input().moveMouse(p);
    frames();
  }
  void release() {
    input().releaseMouse(0);
    frames();
  }
  void click(Vec2 p) {
    press(p);
    release();
  }
  // Press at `from`, move in `steps` equal frames to `to`, release there.
  void drag(Vec2 from, Vec2 to, int steps = 6) {
    press(from);
    for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / steps));
    release();
  }
};

}  // namespace engine::ui_test
