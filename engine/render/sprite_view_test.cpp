/*
 * Draws the world layer into a RecordingPainter and checks the recorded triangles, so what
 * SpriteView sends is measured without any pixels. The fixture provides one camera and one
 * picture; tests place sprites with spriteAt, call drawWorldLayer and then read the painter's
 * draws or their bounds. Expected positions are worked out by hand from 192 pixels per unit and
 * the screen centre at (540, 960).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/recording_painter.h"
#include "engine/render/render_test_support.h"
#include "engine/render/sprite_view.h"
#include "engine/render/world_layer.h"

namespace engine {
namespace {

using render_test::RenderTest;

class SpriteViewTest : public RenderTest {
 protected:
  SpriteViewTest() {
    auto& cam = SceneObject::create("Camera");
    cam.setPosition({0, 0, -10});
    camera = cam.addComponent<Camera>();
    // The size is half the visible height: 1920 / (2 * 5) = 192.
    camera->orthographicSize = 5;  // 192 pixels per unit on 1080 x 1920
    // 200 x 100 pixels at 100 per unit: 2 x 1 world units.
    picture = std::make_shared<Sprite>(Texture::filled(200, 100, render_test::white));
  }

  // Sprites share one picture, so a test that must tell their draws apart gives them others.
  SpriteView* spriteAt(std::string name, Vec3 position, int order = 0, SceneObject* parent = nullptr) {
    auto& o = SceneObject::create(std::move(name), parent);
    o.setPosition(position);
    auto* s = o.addComponent<SpriteView>();
    s->setSprite(picture);
    s->sortingOrder = order;
    return s;
  }

  Camera* camera;
  std::shared_ptr<Sprite> picture;
  RecordingPainter painter;
};

// One unit to the right of the centre is 540 + 192 = 732 pixels; the 2 x 1 unit picture covers 384
// x 192 around that point.
TEST_F(SpriteViewTest, CoversItsWorldSizeAroundThePivot) {
  auto* s = spriteAt("Card", {1, 0, 0});
  s->color = {1, 0, 0, 0.5f};
  drawWorldLayer(world, painter);
  ASSERT_EQ(painter.draws.size(), 1u);
  EXPECT_EQ(painter.draws[0].texture, picture->texture());
  Rect b = painter.bounds();
  EXPECT_NEAR(b.width, 2 * 192, 1e-3);
  EXPECT_NEAR(b.height, 192, 1e-3);
  EXPECT_NEAR(b.center().x, 540 + 192, 1e-3);
  EXPECT_NEAR(b.center().y, 960, 1e-3);
  EXPECT_EQ(painter.draws[0].triangles[0].color, (Color{1, 0, 0, 0.5f}));
}

// The cosine of 60 degrees is 0.5, so the width falls from 384 to 192 pixels, while the height
// along the axis stays the same.
TEST_F(SpriteViewTest, TurnedAboutTheVerticalAxisItNarrowsByTheCosine) {
  auto* s = spriteAt("Card", {0, 0, 0});
  drawWorldLayer(world, painter);
  float flat = painter.bounds().width;
  // The bounds would otherwise take in the first, wider draw as well.
  painter.draws.clear();
  s->object().setLocalEulerAngles({0, 60, 0});
  drawWorldLayer(world, painter);
  EXPECT_NEAR(painter.bounds().width, flat * 0.5f, 1e-2);
  EXPECT_NEAR(painter.bounds().height, 192, 1e-2);
}

// The parent's scale makes 2 x 1 units into 4 x 3. Moving the camera one unit left shifts the card
// 192 pixels right on screen.
TEST_F(SpriteViewTest, FollowsScaleAndParentsAndTheCamera) {
  auto& parent = SceneObject::create("Parent");
  parent.setLocalScale({2, 3, 1});
  spriteAt("Card", {0, 0, 0}, 0, &parent);
  camera->object().setPosition({-1, 0, -10});
  drawWorldLayer(world, painter);
  Rect b = painter.bounds();
  EXPECT_NEAR(b.width, 4 * 192, 1e-2);
  EXPECT_NEAR(b.height, 3 * 192, 1e-2);
  EXPECT_NEAR(b.center().x, 540 + 192, 1e-2);
}

// Texture coordinates run down from the top, so the bottom-left corner is (0, 1) unflipped and (1,
// 1) once flipped in x.
TEST_F(SpriteViewTest, FlipsSwapTheTextureCoordinates) {
  auto* s = spriteAt("Card", {0, 0, 0});
  s->flipX = true;
  drawWorldLayer(world, painter);
  // The first triangle starts at the bottom-left corner, which now shows the right edge.
  const Vertex& bottomLeft = painter.draws.at(0).triangles.at(0);
  EXPECT_LT(bottomLeft.position.x, 540);
  EXPECT_EQ(bottomLeft.uv, Vec2(1, 1));
}

// Among equal orders a child follows its parent and comes before the parent's next sibling, hence
// Back, Child, Later. Front has order 5 and comes last although it was created second.
TEST_F(SpriteViewTest, DrawsBySortingOrderThenTreeOrder) {
  auto* back = spriteAt("Back", {0, 0, 0}, 0);
  auto* front = spriteAt("Front", {0, 0, 0}, 5);
  auto* child = spriteAt("Child", {0, 0, 0}, 0, &back->object());
  auto* later = spriteAt("Later", {0, 0, 0}, 0);
  auto* hidden = spriteAt("Hidden", {0, 0, 0}, 0);
  hidden->setEnabled(false);
  // Neither this sprite nor the disabled one may add a draw; the size check below would catch it.
  spriteAt("Empty", {0, 0, 0})->setSprite(nullptr);
  std::vector<const Texture*> order;
  // This list is the expected drawing order, and the textures are noted in the same sequence.
  for (auto* s : {back, child, later, front}) {
    // A texture of its own per sprite, to tell the draws apart.
    s->setSprite(std::make_shared<Sprite>(Texture::filled(1, 1, render_test::white)));
    order.push_back(s->sprite->texture());
  }
  drawWorldLayer(world, painter);
  ASSERT_EQ(painter.draws.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(painter.draws[i].texture, order[i]) << i;
}

// The sprite itself is ready to draw, so the empty result comes from the disabled camera alone.
TEST_F(SpriteViewTest, NothingIsDrawnWithoutACamera) {
  spriteAt("Card", {0, 0, 0});
  camera->setEnabled(false);
  drawWorldLayer(world, painter);
  EXPECT_TRUE(painter.draws.empty());
}

}  // namespace
}  // namespace engine
