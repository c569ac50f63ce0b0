#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/recording_painter.h"
#include "engine/render/render_test_support.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

using namespace render_test;

// A 1080 x 1920 canvas (one unit a pixel) with a 400 x 100 image in its centre:
// x 340..740, y 910..1010.
class ImageTest : public RenderTest {
 protected:
  ImageTest() {
    auto& c = SceneObject::create("Canvas");
    c.addComponent<RectTransform>();
    canvas = c.addComponent<Canvas>();
    auto& o = SceneObject::create("Bar", &c);
    rect = o.addComponent<RectTransform>();
    rect->sizeDelta = {400, 100};
    image = o.addComponent<Image>();
  }

  RecordingPainter& draw() {
    painter.draws.clear();
    canvas->layout();
    image->draw(painter);
    return painter;
  }

  Canvas* canvas;
  RectTransform* rect;
  Image* image;
  RecordingPainter painter;
};

void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-2);
  EXPECT_NEAR(got.y, want.y, 1e-2);
  EXPECT_NEAR(got.width, want.width, 1e-2);
  EXPECT_NEAR(got.height, want.height, 1e-2);
}

TEST_F(ImageTest, WithoutASpriteItIsARectangleOfItsColourTimesTheTint) {
  image->color = {1, 0.5f, 0, 1};
  image->tintMultiplier = {0.5f, 1, 1, 0.5f};
  draw();
  ASSERT_EQ(painter.draws.size(), 1u);
  EXPECT_EQ(painter.draws[0].texture, nullptr);
  expectRect(painter.bounds(), {340, 910, 400, 100});
  EXPECT_NEAR(painter.area(), 400 * 100, 1e-1);
  EXPECT_EQ(painter.draws[0].triangles[0].color, (Color{0.5f, 0.5f, 0, 0.5f}));
}

TEST_F(ImageTest, ASpriteIsStretchedOverTheRectangleWithItsOwnPartOfTheTexture) {
  // The right half of an 8 x 4 texture.
  image->setSprite(std::make_shared<Sprite>(Texture::filled(8, 4, white), Rect{4, 0, 4, 4}, Vec2(0.5f, 0.5f)));
  draw();
  ASSERT_EQ(painter.draws.size(), 1u);
  EXPECT_EQ(painter.draws[0].texture, image->sprite->texture());
  for (auto& v : painter.draws[0].triangles) {
    float across = (v.position.x - 340) / 400;
    EXPECT_NEAR(v.uv.x, 0.5f + across * 0.5f, 1e-4);
  }
}

TEST_F(ImageTest, PreserveAspectFitsThePictureAroundThePivot) {
  image->setSprite(std::make_shared<Sprite>(Texture::filled(50, 50, white)));
  image->preserveAspect = true;
  draw();
  expectRect(painter.bounds(), {490, 910, 100, 100});
  rect->pivot = {0, 0.5f};  // keeps the left edge where the pivot is
  rect->setAnchoredPosition({-200, 0});
  draw();
  expectRect(painter.bounds(), {340, 910, 100, 100});
}

TEST_F(ImageTest, DisabledOrInvisibleItDrawsNothing) {
  image->setEnabled(false);
  EXPECT_TRUE(draw().draws.empty());
  image->setEnabled(true);
  image->color.a = 0;
  EXPECT_TRUE(draw().draws.empty());
}

TEST_F(ImageTest, LinearFillsShortenTheRectangleFromTheirOrigin) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Rect expected;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {340, 910, 100, 100}},  // a quarter from the left
      {FillMethod::Horizontal, 1, 0.25f, {640, 910, 100, 100}},  // from the right
      {FillMethod::Vertical, 0, 0.5f, {340, 910, 400, 50}},      // from the bottom
      {FillMethod::Vertical, 1, 0.3f, {340, 980, 400, 30}},      // from the top
      {FillMethod::Horizontal, 0, 1.5f, {340, 910, 400, 100}},   // amounts are clamped
  };
  image->setSprite(std::make_shared<Sprite>(Texture::filled(4, 4, white)));
  image->type = ImageType::Filled;
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    draw();
    expectRect(painter.bounds(), c.expected);
    // The picture is cut, not squeezed: texture coordinates follow the positions.
    for (auto& v : painter.allTriangles()) {
      EXPECT_NEAR(v.uv.x, (v.position.x - 340) / 400, 1e-4);
      EXPECT_NEAR(v.uv.y, 1 - (v.position.y - 910) / 100, 1e-4);
    }
  }
  image->fillAmount = 0;
  EXPECT_TRUE(draw().draws.empty());
}

TEST_F(ImageTest, RadialFillSweepsFromItsOriginInItsDirection) {
  struct Case {
    int origin;
    bool clockwise;
    float amount;
    float share;  // of the rectangle's area
    Vec2 side;    // where the covered part's centre lies from the rectangle's centre (signs)
  } cases[] = {
      {0, true, 0.5f, 0.5f, {-1, 0}},    // from the bottom, clockwise: the left half
      {0, false, 0.5f, 0.5f, {1, 0}},    // counter-clockwise: the right half
      {1, false, 0.5f, 0.5f, {0, 1}},    // from the right, counter-clockwise: the top half
      {2, true, 0.25f, 0.25f, {1, 1}},   // from the top, clockwise: the top-right quarter
      {3, true, 0.75f, 0.75f, {1, 1}},   // from the left, clockwise: all but the bottom-left quarter
      {0, true, 1.0f, 1.0f, {0, 0}},
  };
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << (c.clockwise ? " clockwise " : " counter-clockwise ") << c.amount);
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    draw();
    EXPECT_NEAR(painter.area() / (400 * 100), c.share, 1e-4);
    Vec2 off = painter.centroid() - Vec2(540, 960);
    for (int axis = 0; axis < 2; ++axis) {
      if (c.side[axis] == 0)
        EXPECT_NEAR(off[axis], 0, 1e-2);
      else
        EXPECT_GT(off[axis] * c.side[axis], 1) << "axis " << axis;
    }
  }
}

TEST_F(ImageTest, RadialFillOfAnEighthEndsOnTheCorner) {
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = 0;
  image->fillAmount = 0.125f;
  draw();
  // From the bottom centre to the bottom-left corner: a triangle of an eighth.
  expectRect(painter.bounds(), {340, 910, 200, 50});
  EXPECT_NEAR(painter.area() / (400 * 100), 0.125f, 1e-4);
}

TEST_F(ImageTest, SceneFilesNameTheEnumsAndGetTheChoicesWhenWrong) {
  registerImageType();
  const TypeInfo* info = TypeRegistry::global().find("Image");
  ASSERT_NE(info, nullptr);
  NoReferences none;
  readFields(*info, info->self(*image),
             Json::parse(R"({"imageType": "Filled", "fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.4,
                             "fillClockwise": false, "preserveAspect": true, "color": "#FF000080"})"),
             none);
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->fillMethod, FillMethod::Vertical);
  EXPECT_EQ(image->fillOrigin, 1);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.4f);
  EXPECT_FALSE(image->fillClockwise);
  EXPECT_TRUE(image->preserveAspect);
  EXPECT_NEAR(image->color.a, 128 / 255.0f, 1e-3);
  try {
    readFields(*info, info->self(*image), Json::parse(R"({"fillMethod": "Spiral"})"), none);
    ADD_FAILURE() << "an unknown fill method was accepted";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("Horizontal, Vertical, Radial360"), std::string::npos) << e.what();
  }
}

// The whole path: scene objects, the interface and the world through the
// headless display into a PNG.
TEST_F(ImageTest, AHeadlessScreenshotShowsTheInterfaceOverTheWorld) {
  Display display({.headless = true, .width = 216, .height = 384});  // a fifth of 1080 x 1920
  auto& cam = SceneObject::create("Camera");
  cam.setPosition({0, 0, -10});
  auto* camera = cam.addComponent<Camera>();
  camera->orthographicSize = 1.92f;  // 100 pixels a unit
  camera->backgroundColor = {0, 0, 0, 1};
  auto& card = SceneObject::create("Card");
  card.setPosition({0, 1, 0});  // its centre 100 pixels above the screen's
  card.addComponent<SpriteView>()->setSprite(std::make_shared<Sprite>(Texture::filled(80, 80, green)));

  // The bar stretches across the bottom fifth of the canvas, in red.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0.2f};
  rect->sizeDelta = {0, 0};
  rect->setAnchoredPosition({0, 0});
  image->color = {1, 0, 0, 1};

  UiSystem ui;
  ui.install(world);
  display.install(world);
  display.addLayer(100, [&](Painter& p) { ui.draw(p); });

  ScratchFolder dir;
  ASSERT_TRUE(display.screenshot(dir.file("frame.png")));
  auto png = Texture::loadFile(dir.file("frame.png"));
  ASSERT_EQ(png->width(), 216);
  ASSERT_EQ(png->height(), 384);
  auto up = [&](int x, int yUp) { return png->pixel(x, png->height() - 1 - yUp); };
  struct Probe {
    int x, yUp;
    Color32 expected;
  } probes[] = {
      {5, 5, red}, {210, 70, red},      // the bar: bottom 76.8 pixels, full width
      {108, 84, black},                 // just above it
      {108, 292, green}, {70, 254, green},  // the card: 80 x 80 around (108, 292)
      {60, 292, black}, {108, 340, black},
  };
  for (auto& p : probes) EXPECT_TRUE(near(up(p.x, p.yUp), p.expected)) << p.x << ", " << p.yUp << ": " << show(up(p.x, p.yUp));
}

}  // namespace
}  // namespace engine
