#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/display.h"
#include "engine/render/render_test_support.h"
#include "engine/render/triangle_split.h"

namespace engine {
namespace {

using namespace render_test;

// A size x size picture in quarters: red top left, green top right, blue
// bottom left, white bottom right.
std::shared_ptr<Texture> quarters(int size) {
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Color32 c = y < size / 2 ? (x < size / 2 ? red : green) : (x < size / 2 ? blue : white);
      px.insert(px.end(), {c.r, c.g, c.b, c.a});
    }
  return std::make_shared<Texture>(size, size, std::move(px));
}

// A square picture of side 2 x half pixels centred at `centre`, turned by
// `degrees`, drawn as the two triangles sprites use.
struct TurnedSquare {
  Vec2 centre;
  float half, degrees;
  Color tint{1, 1, 1, 1};

  Vec2 corner(float x, float y) const {
    float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return centre + Vec2{c * x - s * y, s * x + c * y};
  }
  void draw(Painter& p, const Texture& texture) const {
    Vertex v[4] = {{corner(-half, -half), tint, {0, 1}},
                   {corner(-half, half), tint, {0, 0}},
                   {corner(half, half), tint, {1, 0}},
                   {corner(half, -half), tint, {1, 1}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    p.drawTriangles(&texture, v, quad);
  }
  // Texture coordinates under the screen point q (y up); outside 0..1: not covered.
  Vec2 uvAt(Vec2 q) const {
    float a = glm::radians(-degrees), c = std::cos(a), s = std::sin(a);
    Vec2 d = q - centre;
    Vec2 local{c * d.x - s * d.y, s * d.x + c * d.y};
    return {(local.x + half) / (2 * half), (half - local.y) / (2 * half)};
  }
};

class TriangleSplitTest : public RenderTest {
 protected:
  TriangleSplitTest() : display({.headless = true, .width = 120, .height = 200}) {}
  Display display;
};

// Far larger than the surface, turned, with pictures large enough that the
// software rasteriser's fixed-point sums overflow: unsplit, these sample the
// wrong quarter or read outside the picture and crash.
TEST_F(TriangleSplitTest, HugeTurnedPicturesShowTheRightTexelsEverywhere) {
  struct Case {
    int textureSize;
    float half, degrees;
    Vec2 centre;
  } cases[] = {
      {2048, 1500, 30, {60, 100}},       // crashed
      {1024, 800, 30, {60, 100}},        // wrong quarters
      {1024, 960, 0, {60, 100}},         // not turned, still too large
      {512, 600, 75, {-300, 700}},       // centre off the surface
      {64, 1.0e6f, 10, {-3.0e5f, -3.0e5f}},  // corners far beyond the surface
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.textureSize << " texels, half side " << c.half << ", " << c.degrees << " degrees");
    auto texture = quarters(c.textureSize);
    TurnedSquare square{c.centre, c.half, c.degrees};
    int layer = display.addLayer(0, [&](Painter& p) { square.draw(p, *texture); });
    auto frame = display.capture();
    display.removeLayer(layer);
    ASSERT_NE(frame, nullptr);
    int checked = 0, wrong = 0;
    for (int y = 0; y < 200; y += 3)
      for (int x = 0; x < 120; x += 3) {
        Vec2 uv = square.uvAt({x + 0.5f, y + 0.5f});
        // Texels near a quarter's border blend two colours; pixels near the
        // square's outline are partly background.
        float margin = 1.5f / c.textureSize + 3.0f / (2 * c.half);
        if (std::abs(uv.x - 0.5f) < margin || std::abs(uv.y - 0.5f) < margin) continue;
        Color32 expected = blue;  // the background
        if (uv.x > margin && uv.x < 1 - margin && uv.y > margin && uv.y < 1 - margin)
          expected = uv.y < 0.5f ? (uv.x < 0.5f ? red : green) : (uv.x < 0.5f ? blue : white);
        else if (uv.x > -margin && uv.x < 1 + margin && uv.y > -margin && uv.y < 1 + margin)
          continue;
        Color32 got = frame->pixel(x, 199 - y);
        ++checked;
        if (!near(got, expected, 8)) {
          if (wrong++ < 3) ADD_FAILURE() << "at (" << x << ", " << y << "): " << show(got) << ", expected " << show(expected);
        }
      }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
  }
}

// Translucent, so a pixel drawn by two pieces, or by none, shows.
TEST_F(TriangleSplitTest, PiecesMeetWithoutSeamsOrOverlaps) {
  auto texture = Texture::filled(2048, 2048, white);
  TurnedSquare square{{60, 100}, 1500, 33, {1, 0, 0, 0.5f}};
  display.addLayer(0, [&](Painter& p) { square.draw(p, *texture); });
  auto frame = display.capture();  // over a black background
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 120; ++x) {
      Color32 got = frame->pixel(x, y);
      ASSERT_TRUE(near(got, {128, 0, 0, 255}, 2)) << "at (" << x << ", " << y << "): " << show(got);
    }
}

// A piece's corners lie on the triangle's edges, so they carry values between
// the corners'; rounding must not put them outside (-1e-17 was seen), where
// SDL refuses the whole mesh: large pictures such as the pitch never showed.
TEST(TriangleSplit, PiecesKeepTextureCoordinatesAndColoursWithinTheCorners) {
  RasterTarget target{{1080, 1920}, 2048, 2048};
  const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
  struct Case {
    Vec2 corner, size;
    float degrees;
  } cases[] = {
      {{-384.373f, -906.998f}, {6994.24f, 1880.54f}, 0},
      {{-634.884f, -2731.35f}, {2593.28f, 2793.58f}, 0},
      {{-2059.5f, -2349.94f}, {6007.75f, 3475.23f}, 1.64595f},
      {{-1343.68f, -1407.72f}, {6451.57f, 1577.03f}, 26.4253f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << " at " << c.corner.x << ", " << c.corner.y << ", "
                                    << c.degrees << " degrees");
    float a = glm::radians(c.degrees), cs = std::cos(a), sn = std::sin(a);
    auto at = [&](float x, float y) { return c.corner + Vec2{cs * x - sn * y, sn * x + cs * y}; };
    const Color tint{0.2f, 1, 0, 1};
    std::vector<Vertex> v = {{at(0, 0), tint, {0, 1}},
                             {at(0, c.size.y), tint, {0, 0}},
                             {at(c.size.x, c.size.y), tint, {1, 0}},
                             {at(c.size.x, 0), tint, {1, 1}}};
    ASSERT_TRUE(needsSplitting(v, indices, target));
    std::vector<Vertex> pieces;
    std::vector<int> pieceIndices;
    splitForRaster(v, indices, target, pieces, pieceIndices);
    ASSERT_FALSE(pieces.empty());
    int outside = 0;
    for (const Vertex& p : pieces) {
      bool within = p.uv.x >= 0 && p.uv.x <= 1 && p.uv.y >= 0 && p.uv.y <= 1 && p.color.r == tint.r && p.color.g == tint.g &&
                    p.color.b == tint.b && p.color.a == tint.a;
      if (!within && outside++ < 3) ADD_FAILURE() << "uv (" << p.uv.x << ", " << p.uv.y << "), red " << p.color.r;
    }
    EXPECT_EQ(outside, 0);
  }
}

TEST(TriangleSplit, LeavesOrdinaryMeshesAloneAndDropsWhatIsOffTheSurface) {
  RasterTarget target{{1080, 1920}, 512, 512};
  auto quad = [](Vec2 origin, float side) {
    return std::vector<Vertex>{{origin, {1, 1, 1, 1}, {0, 1}},
                               {origin + Vec2{0, side}, {1, 1, 1, 1}, {0, 0}},
                               {origin + Vec2{side, side}, {1, 1, 1, 1}, {1, 0}},
                               {origin + Vec2{side, 0}, {1, 1, 1, 1}, {1, 1}}};
  };
  const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
  EXPECT_FALSE(needsSplitting(quad({100, 100}, 400), indices, target));  // a card on the screen
  EXPECT_FALSE(needsSplitting(quad({-500, -500}, 300), indices, target));  // off the surface but harmless
  EXPECT_TRUE(needsSplitting(quad({-2000, -2000}, 5000), indices, target));
  EXPECT_TRUE(needsSplitting(quad({1.0e6f, 0}, 10), indices, target));

  std::vector<Vertex> pieces;
  std::vector<int> pieceIndices;
  splitForRaster(quad({5000, 5000}, 4000), indices, target, pieces, pieceIndices);
  EXPECT_TRUE(pieces.empty());
  EXPECT_TRUE(pieceIndices.empty());
}

}  // namespace
}  // namespace engine
