/*
 * Checks the camera's mapping both ways on a 1080 by 1920 screen, and which camera counts as main.
 * Each test builds its cameras in the fixture's world.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/render_test_support.h"

namespace engine {
namespace {

using render_test::RenderTest;

class CameraTest : public RenderTest {};

TEST_F(CameraTest, MapsTheViewCentreToTheScreenCentreAndHalfHeightToTheTop) {
  auto& o = SceneObject::create("Camera");
  o.setPosition({1, 2, -10});
  auto* cam = o.addComponent<Camera>();
  cam->orthographicSize = 5;  // 1920 px / 10 units
  EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 192.0f);
  EXPECT_EQ(cam->worldToScreen({1, 2, 0}), Vec2(540, 960));
  // Five units above the centre is 5 * 192 = 960 pixels, so 960 + 960 reaches the top edge at
  // 1920.
  EXPECT_EQ(cam->worldToScreen({1, 7, 3}), Vec2(540, 1920));  // depth does not matter
  EXPECT_EQ(cam->worldToScreen({0, 2, 0}), Vec2(540 - 192, 960));
  // The width follows the screen's shape: 5 * 1080 / 1920 = 2.8125 units each side.
  EXPECT_NEAR(cam->halfExtents().x, 5 * 1080.0f / 1920.0f, 1e-5);
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
  struct Case {
    Vec3 position;
    float size;
    Vec3 eulerDegrees;
    Vec2 screen;
  } cases[] = {
      {{0, 0, -10}, 5, {0, 0, 0}, {0, 0}},
      {{3, -4, -10}, 2.5f, {0, 0, 0}, {1080, 1920}},
      {{3, -4, -10}, 7, {0, 0, 30}, {200, 1500}},
  };
  for (auto& c : cases) {
    auto& o = SceneObject::create("Camera");
    o.setPosition(c.position);
    o.setLocalEulerAngles(c.eulerDegrees);
    auto* cam = o.addComponent<Camera>();
    cam->orthographicSize = c.size;
    // worldZ defaults to 0, so the point moves from the camera's plane at z = -10 to z = 0; the
    // way back ignores that depth.
    Vec3 seen = cam->screenToWorld(c.screen);
    EXPECT_NEAR(seen.z, 0, 1e-4);
    Vec2 back = cam->worldToScreen(seen);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    world.destroyImmediate(o);
  }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* off = SceneObject::create("Off").addComponent<Camera>();
  off->object().setActive(false);
  auto* disabled = SceneObject::create("Disabled").addComponent<Camera>();
  disabled->setEnabled(false);
  auto* used = SceneObject::create("Used").addComponent<Camera>();
  SceneObject::create("Later").addComponent<Camera>();
  // The two unusable cameras were created first, so a search that ignored either state would
  // return one of them.
  EXPECT_EQ(Camera::main(), used);
  EXPECT_EQ(Camera::main(world), used);
}

}  // namespace
}  // namespace engine
