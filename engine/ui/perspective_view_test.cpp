#include "engine/ui/perspective_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/object.h"
#include "engine/render/recording_painter.h"
#include "engine/render/render_test_support.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Card content as the scanning scene holds it: on a 1080 x 1920 canvas (a
// unit a pixel), a view object scaled 192 pixels per view unit, a card
// posed in it (its centre seen at `at`, tilted 40° about its horizontal
// axis, `width` view units wide) and the card's content, 1000 x 1384 units
// at a thousandth of the card's width.
class PerspectiveTest : public render_test::RenderTest {
 protected:
  static constexpr float kScale = 192, kTilt = 40, kWidth = 2.2f;
  static constexpr float kFocal = 11.547f;  // 554.26 pixels of a 480-pixel picture 10 view units high
  const Vec2 center{0.3f, -0.2f}, at{0.4f, -0.3f};

  PerspectiveTest() {
    auto& c = SceneObject::create("Canvas");
    c.addComponent<RectTransform>();
    canvas = c.addComponent<Canvas>();
    cards = &SceneObject::create("Cards", &c);
    cards->setLocalScale(Vec3(kScale));
    view = cards->addComponent<PerspectiveView>();
    view->focalLength = kFocal;
    view->center = center;
    card = &SceneObject::create("Card", cards);
    card->setLocalPosition({at, 0});
    card->setLocalRotation(glm::angleAxis(glm::radians(kTilt), Vec3(1, 0, 0)));
    card->setLocalScale(Vec3(kWidth));
    auto& content = SceneObject::create("Content", card);
    content.setLocalScale({0.001f, 0.001f, 1});
    rect = content.addComponent<RectTransform>();
    rect->sizeDelta = {1000, 1384};
    image = content.addComponent<Image>();
  }

  // Where the eye sees the content's point at `fraction` of its rectangle
  // (from its bottom-left corner), worked out from the pose by hand.
  Vec2 seen(Vec2 fraction) const {
    Vec2 q = (fraction - Vec2(0.5f)) * Vec2(1000, 1384) * 0.001f;  // card widths
    double t = kTilt * std::numbers::pi / 180;
    double x = at.x + kWidth * q.x, y = at.y + kWidth * q.y * std::cos(t), z = kWidth * q.y * std::sin(t);
    double depth = 1 - z / kFocal;
    Vec2 inView{static_cast<float>(center.x + (x - center.x) / depth),
                static_cast<float>(center.y + (y - center.y) / depth)};
    return Vec2(540, 960) + inView * kScale;
  }
  // The flat (orthographic) place of the same point.
  Vec2 flat(Vec2 fraction) const {
    Vec2 q = (fraction - Vec2(0.5f)) * Vec2(1000, 1384) * 0.001f;
    float t = glm::radians(kTilt);
    return Vec2(540, 960) + (at + kWidth * Vec2(q.x, q.y * std::cos(t))) * kScale;
  }

  RecordingPainter& draw() {
    painter.draws.clear();
    canvas->layout();
    image->draw(painter);
    return painter;
  }

  Canvas* canvas;
  SceneObject* cards;
  SceneObject* card;
  PerspectiveView* view;
  RectTransform* rect;
  Image* image;
  RecordingPainter painter;
};

constexpr float kExact = 0.02f;  // pixels

TEST_F(PerspectiveTest, ATiltedCardsCornersAreDrawnWhereTheEyeSeesThem) {
  draw();
  ASSERT_EQ(painter.draws.size(), 1u);
  auto tris = painter.allTriangles();
  EXPECT_GT(tris.size(), 6u) << "cut into smaller triangles";
  const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (Vec2 corner : corners) {
    SCOPED_TRACE(::testing::PrintToString(corner.x) + "," + ::testing::PrintToString(corner.y));
    int hits = 0;
    for (auto& v : tris)
      if (glm::length(v.uv - corner) < 1e-5f) {
        ++hits;
        EXPECT_NEAR(v.position.x, seen(corner).x, kExact);
        EXPECT_NEAR(v.position.y, seen(corner).y, kExact);
      }
    EXPECT_GT(hits, 0);
    EXPECT_GT(glm::length(seen(corner) - flat(corner)), 8.0f) << "the perspective is not a small correction here";
  }
  // The triangles tile the seen quadrilateral: no gaps, no overlaps.
  float quad = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = seen(corners[i]), b = seen(corners[(i + 1) % 4]);
    quad += (a.x * b.y - b.x * a.y) / 2;
  }
  EXPECT_NEAR(painter.area(), std::abs(quad), 1e-3f * std::abs(quad));
}

// Every vertex of every kind of image lies where the eye sees its point, its
// texture place stays inside the texture, and the triangles are small enough
// that affine texturing does not bend the picture.
TEST_F(PerspectiveTest, EveryKindOfImageIsDrawnThroughTheSamePerspective) {
  struct Case {
    const char* name;
    ImageType type;
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
  } cases[] = {
      {"simple", ImageType::Simple, FillMethod::Radial360, 0, 1, true},
      {"horizontal from the right", ImageType::Filled, FillMethod::Horizontal, 1, 0.4f, true},
      {"vertical from the bottom", ImageType::Filled, FillMethod::Vertical, 0, 0.7f, true},
      {"radial from the top", ImageType::Filled, FillMethod::Radial360, 2, 0.6f, true},
      {"radial anticlockwise", ImageType::Filled, FillMethod::Radial360, 1, 0.3f, false},
  };
  // The right part of a 7 x 4 texture, as sprite sheets give them: texture
  // places from 1/7 to 1 across, so rounding can leave the range.
  image->setSprite(
      std::make_shared<Sprite>(Texture::filled(7, 4, render_test::white), Rect{1, 0, 6, 4}, Vec2(0.5f, 0.5f)));
  const Vec2 uv0 = image->sprite->uvAt({0, 0}), uv1 = image->sprite->uvAt({1, 1});
  auto inRect = [&](Vec2 uv) { return (uv - uv0) / (uv1 - uv0); };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    image->type = c.type;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    image->fillClockwise = c.clockwise;
    auto tris = draw().allTriangles();
    ASSERT_FALSE(tris.empty());
    for (auto& v : tris) {
      EXPECT_NEAR(v.position.x, seen(inRect(v.uv)).x, kExact);
      EXPECT_NEAR(v.position.y, seen(inRect(v.uv)).y, kExact);
      // Painters refuse texture places outside the texture, by a rounding error too.
      EXPECT_TRUE(v.uv.x >= 1 / 7.0f && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1) << v.uv.x << " " << v.uv.y;
    }
    float worst = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      Vec2 middle = inRect((tris[i].uv + tris[i + 1].uv + tris[i + 2].uv) / 3.0f);
      Vec2 drawn = (tris[i].position + tris[i + 1].position + tris[i + 2].position) / 3.0f;
      worst = std::max(worst, glm::length(drawn - seen(middle)));
    }
    EXPECT_LT(worst, 0.5f) << "texture bent by more than half a pixel";
  }
}

TEST_F(PerspectiveTest, WithoutAnActiveViewTheImageIsTheFlatQuadOfItsWorldCorners) {
  struct Case {
    const char* name;
    bool present, enabled;
    float focalLength;
  } cases[] = {
      {"no view", false, true, kFocal},
      {"a disabled view", true, false, kFocal},
      {"no focal length", true, true, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.present) {
      // The same place in a twin of the view's object that has no view.
      auto& plain = SceneObject::create("Plain", cards->parent());
      plain.setLocalScale(Vec3(kScale));
      card->setParent(&plain, false);
    }
    view->setEnabled(c.enabled);
    view->focalLength = c.focalLength;
    auto tris = draw().allTriangles();
    Vec2 corners[4];
    rect->worldCorners(corners);
    ASSERT_EQ(tris.size(), 6u);
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(tris[static_cast<size_t>(i)].position.x, corners[quad[i]].x, 1e-3f);
      EXPECT_NEAR(tris[static_cast<size_t>(i)].position.y, corners[quad[i]].y, 1e-3f);
      EXPECT_NEAR(tris[static_cast<size_t>(i)].position.x, flat(tris[static_cast<size_t>(i)].uv).x, kExact);
      EXPECT_NEAR(tris[static_cast<size_t>(i)].position.y, flat(tris[static_cast<size_t>(i)].uv).y, kExact);
    }
  }
}

TEST_F(PerspectiveTest, PointsAtOrPastTheEyesHeightAreHeldInFrontOfIt) {
  view->focalLength = 10;
  view->center = {1, 1};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float z;
    float grows;  // how many times farther from the centre
  } cases[] = {{0, 1}, {5, 2}, {-10, 0.5f}, {-1e30f, 0}, {9.5f, 20}, {10, 20}, {25, 20}, {1e30f, 20}, {nan, 20}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.z);
    Vec2 p = view->project({3, -1, c.z});
    EXPECT_NEAR(p.x, 1 + 2 * c.grows, 1e-3f * std::max(c.grows, 1.0f));
    EXPECT_NEAR(p.y, 1 - 2 * c.grows, 1e-3f * std::max(c.grows, 1.0f));
  }
}

}  // namespace
}  // namespace engine
