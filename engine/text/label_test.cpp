/*
 * Checks Label from its fields to the quad it draws, using the real font files. A recording
 * painter takes the place of the renderer, and pixels are read back from the label's own texture.
 * Tests on the LabelTest fixture build a label, change its public fields, call update() or draw(),
 * then look at the layout, the texture, the quad's corners or the raster count. They are skipped
 * when the regular font is absent, while the MissingFont fixture points the font folder at a path
 * that does not exist and checks what gets logged.
 */
#include "engine/text/label.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/constants.hpp>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/text/font.h"
#include "engine/text/text_types.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Keeps the last quad it was asked to draw.
class QuadPainter : public Painter {
 public:
  int draws = 0;
  const Texture* texture = nullptr;
  std::vector<Vertex> vertices;
  Vec2 size() const override { return {1080, 1920}; }
  void drawTriangles(const Texture* t, std::span<const Vertex> v, std::span<const int>) override {
    ++draws;
    texture = t;
    // The span only borrows the caller's vertices, so they are copied to be readable after the
    // call returns.
    vertices.assign(v.begin(), v.end());
  }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  // The vertex showing the picture's top-left corner.
  Vec2 topLeft() const {
    // Found by texture coordinate and not by position, so the same corner is followed when a
    // rotation moves it elsewhere.
    for (auto& v : vertices)
      if (v.uv == Vec2(0, 0)) return v.position;
    // A comparison with NaN is false, so EXPECT_NEAR fails when no vertex carries that corner.
    return {NAN, NAN};
  }
};

// With TAVI_TEXT_DUMP_DIR set, writes the picture over a dark background as
// <dir>/<name>.png, to look at the glyphs.
void dump(const Texture& t, const std::string& name) {
  const char* dir = std::getenv("TAVI_TEXT_DUMP_DIR");
  if (!dir) return;
  std::vector<std::uint8_t> px(t.pixels().size());
  for (size_t i = 0; i < px.size(); i += 4) {
    float a = t.pixels()[i + 3] / 255.0f;
    const std::uint8_t bg[3] = {0x30, 0x30, 0x40};
    // Blends by alpha, the fourth byte of each pixel: at 255 the text colour is kept, at 0 only
    // the background shows.
    for (int c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>(t.pixels()[i + c] * a + bg[c] * (1 - a));
    px[i + 3] = 255;
  }
  // The surface uses px in place and does not copy it, so px must outlive it. The pitch is four
  // bytes per pixel with no row padding.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), t.width(), t.height(), 32, t.width() * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  // A failed ASSERT returns from this function only; the test that called dump() carries on.
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(IMG_SavePNG(s, (std::string(dir) + "/" + name + ".png").c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// Tally of the visible pixels of a picture. offColour counts those whose red, green or blue
// differs from the expected colour.
struct Ink {
  int pixels = 0;   // alpha above zero
  int solid = 0;    // fully opaque
  int offColour = 0;
};

Ink ink(const Texture& t, Color32 expected) {
  Ink out;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      Color32 p = t.pixel(x, y);
      // A fully transparent pixel shows no colour, so whatever it stores is not judged.
      if (p.a == 0) continue;
      ++out.pixels;
      if (p.a == 255) ++out.solid;
      // Alpha is left out of the comparison, so the soft edge of a glyph must hold the full
      // colour: at alpha 128 a red of 0xE0 must still read 0xE0, not 0x70.
      if (p.r != expected.r || p.g != expected.g || p.b != expected.b) ++out.offColour;
    }
  return out;
}

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTextTypes();
    // A skip inside SetUp keeps the test body from running, so a machine without the font reports
    // skipped tests and not failures.
    if (!Fonts::available())
      GTEST_SKIP() << "the font file " << Fonts::path(false)
                   << " is missing: install the package fonts-dejavu-core or set TAVI_FONT_DIR";
  }

  // Constructed before SetUp and destroyed after the test body, so a world exists whenever label()
  // creates an object.
  World world;

  // The default rectangle is centred on the origin, so it spans x from -300 to 300 and y from -100
  // to 100; the quad tests expect these numbers.
  Label& label(std::string text, Vec2 size = {600, 200}) {
    SceneObject& o = SceneObject::create("Label");
    o.addComponent<RectTransform>()->sizeDelta = size;
    auto* l = o.addComponent<Label>();
    l->text = std::move(text);
    return *l;
  }
};

TEST_F(LabelTest, RasterisesAccentsInTheRunColour) {
  Label& l = label("<color=#E03C1E>Privé éàç</color>");
  l.fontSize = 48;
  ASSERT_TRUE(l.update());
  const Texture& t = *l.texture();
  dump(t, "label_prive");
  Ink i = ink(t, {0xE0, 0x3C, 0x1E, 255});
  // Without this, an empty picture would pass the colour check below, having no pixel of the wrong
  // colour.
  EXPECT_GT(i.solid, 200);
  EXPECT_EQ(i.offColour, 0) << "run colour is baked into every glyph pixel";
  // One line of 48 px glyphs: as tall as the font's glyph box, not the rectangle.
  EXPECT_GE(t.height(), 48);
  EXPECT_LT(t.height(), 80);
  EXPECT_EQ(l.layout().lines.size(), 1u);
}

TEST_F(LabelTest, DumpsAMixedSample) {
  Label& l = label(
      "<b>Bravo Léa !</b> Tu as trouvé <color=#FFD700>12 cartes</color> sur 35.\n"
      "<i>Été à Noël</i> « ça » œuf… <color=#4FC3F780>çà et là</color>",
      {900, 300});
  l.fontSize = 40;
  l.alignment = HorizontalAlignment::Center;
  ASSERT_TRUE(l.update());
  dump(*l.texture(), "label_sample");
  // The "\n" alone gives two lines; wrapping at 900 units may add more, hence no exact count.
  EXPECT_GE(l.layout().lines.size(), 2u);
}

TEST_F(LabelTest, ColourAndTintMultiplyAtDrawTimeWithoutRasterisingAgain) {
  Label& l = label("Score : 12");
  QuadPainter p;
  l.draw(p);
  ASSERT_EQ(p.draws, 1);
  EXPECT_EQ(p.texture, l.texture());
  EXPECT_EQ(p.vertices.size(), 4u);
  // Baseline after the first picture; the steps below compare against it, so their order matters.
  int made = l.rasterCount();

  l.color = {0.2f, 0.4f, 0.6f, 0.5f};
  l.tintMultiplier = {0.5f, 0.5f, 0.5f, 1};
  l.object().setLocalPosition({40, -30, 0});
  l.draw(p);
  // Colour times tint, channel by channel: 0.2 * 0.5 = 0.1, 0.4 * 0.5 = 0.2, 0.6 * 0.5 = 0.3, and
  // alpha 0.5 * 1 = 0.5.
  for (auto& v : p.vertices) EXPECT_EQ(v.color, (Color{0.1f, 0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(l.rasterCount(), made) << "colour, tint and position do not touch the picture";

  l.setText("Score : 13");
  l.draw(p);
  EXPECT_EQ(l.rasterCount(), made + 1);
  l.rectTransform()->sizeDelta = {500, 200};
  l.draw(p);
  EXPECT_EQ(l.rasterCount(), made + 2);
  // Nothing changed since the previous draw, so the count must stay where it was.
  l.draw(p);
  EXPECT_EQ(l.rasterCount(), made + 2);

  l.color.a = 0;
  int before = p.draws;
  l.draw(p);
  EXPECT_EQ(p.draws, before) << "an invisible label draws nothing";
}

TEST_F(LabelTest, QuadFollowsTheRectangleRotationAndScale) {
  Label& l = label("Bonjour");  // 600 x 200 around the origin, text at the top left
  QuadPainter p;
  l.draw(p);
  Vec2 tl = p.topLeft();
  // The picture is cropped to the text, so its corner may lie a few units from the rectangle's
  // corner.
  EXPECT_NEAR(tl.x, -300, 4);
  EXPECT_NEAR(tl.y, 100, 4);
  int height = l.texture()->height();

  // Half a turn about z takes (x, y) to (-x, -y), so the corner near (-300, 100) must land near
  // (300, -100).
  l.object().setLocalRotation(glm::angleAxis(glm::pi<float>(), Vec3(0, 0, 1)));
  l.draw(p);
  EXPECT_NEAR(p.topLeft().x, 300, 4);
  EXPECT_NEAR(p.topLeft().y, -100, 4);

  // Twice the canvas scale: glyphs rasterised at twice the pixels, same canvas size.
  l.object().setLocalRotation(Quat(1, 0, 0, 0));
  l.object().setLocalScale({2, 2, 1});
  l.draw(p);
  EXPECT_NEAR(l.texture()->height(), 2 * height, 3);
  // The corner near (-300, 100) doubles to (-600, 200), and the tolerance doubles with it.
  EXPECT_NEAR(p.topLeft().x, -600, 8);
  EXPECT_NEAR(p.topLeft().y, 200, 8);
  // The resolved size is in canvas units, so it stays at the default 36 although the glyphs are
  // drawn at 72 pixels.
  EXPECT_FLOAT_EQ(l.resolvedFontSize(), 36);
}

TEST_F(LabelTest, AlignmentMovesTheTextInsideTheRectangle) {
  Label& l = label("ok");
  QuadPainter p;
  l.alignment = HorizontalAlignment::Right;
  l.verticalAlignment = VerticalAlignment::Bottom;
  l.draw(p);
  // The picture ends near the rectangle's bottom-right corner.
  float maxX = -1e9f, minY = 1e9f;
  // Canvas y points up, so the bottom edge is the smallest y.
  for (auto& v : p.vertices) {
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
  }
  EXPECT_NEAR(maxX, 300, 6);
  EXPECT_NEAR(minY, -100, 6);
}

TEST_F(LabelTest, AutoSizeShrinksToTheLargestSizeThatFits) {
  const std::string text = "Le grand match de football commence bientôt au stade";
  Label& l = label(text, {300, 80});
  l.fontSize = 48;
  ASSERT_TRUE(l.update());
  // With autoSize off the text keeps its 48 units even though it overflows, which shows that the
  // shrinking below is really needed.
  EXPECT_FALSE(l.layout().fits);
  EXPECT_FLOAT_EQ(l.resolvedFontSize(), 48);

  l.autoSize = true;
  l.minFontSize = 10;
  ASSERT_TRUE(l.update());
  float fitted = l.resolvedFontSize();
  EXPECT_TRUE(l.layout().fits);
  EXPECT_LT(fitted, 48);
  EXPECT_GE(fitted, 10);
  EXPECT_LE(l.textSize().y, 80);

  Label& bigger = label(text, {300, 80});
  // Together with the fit above, this places the chosen size less than one unit below the largest
  // that would fit.
  bigger.fontSize = fitted + 1;
  ASSERT_TRUE(bigger.update());
  EXPECT_FALSE(bigger.layout().fits) << "one size up no longer fits";

  // When nothing fits, the minimum is used.
  Label& tiny = label(text, {20, 5});
  tiny.fontSize = 48;
  tiny.autoSize = true;
  tiny.minFontSize = 12;
  ASSERT_TRUE(tiny.update());
  EXPECT_FLOAT_EQ(tiny.resolvedFontSize(), 12);
}

TEST_F(LabelTest, TruncateKeepsThePictureInsideTheRectangle) {
  Label& l = label("un\ndeux\ntrois\nquatre\ncinq", {300, 100});
  l.overflow = TextOverflow::Truncate;
  ASSERT_TRUE(l.update());
  // Five lines at the default size of 36 need more than 100 units of height, so some have to go.
  EXPECT_TRUE(l.layout().truncated);
  EXPECT_LE(l.texture()->height(), 100);
  l.overflow = TextOverflow::Overflow;
  // The overflow mode is part of what the picture depends on, so changing it alone makes update()
  // build a taller one.
  ASSERT_TRUE(l.update());
  EXPECT_GT(l.texture()->height(), 100);
}

TEST_F(LabelTest, BoldIsWider) {
  if (!std::filesystem::is_regular_file(Fonts::path(true)))
    GTEST_SKIP() << "the bold font " << Fonts::path(true) << " is missing: bold is only drawn heavier, not wider";
  Label& plain = label("Mmmmm mmmm");
  Label& strong = label("Mmmmm mmmm");
  strong.bold = true;
  Label& tagged = label("<b>Mmmmm mmmm</b>");
  // textSize() is filled by update(), so all three must succeed before widths are compared.
  ASSERT_TRUE(plain.update() && strong.update() && tagged.update());
  EXPECT_GT(strong.textSize().x, plain.textSize().x);
  EXPECT_FLOAT_EQ(tagged.textSize().x, strong.textSize().x);
}

TEST_F(LabelTest, NothingToDraw) {
  QuadPainter p;
  Label& empty = label("");
  empty.draw(p);
  // Here the text is not empty but leaves no ink, a different case from the one above.
  Label& spaces = label("   ");
  spaces.draw(p);
  EXPECT_EQ(p.draws, 0);
  EXPECT_EQ(empty.texture(), nullptr);
}

TEST_F(LabelTest, ReadsFromASceneFile) {
  Label& l = label("");
  const TypeInfo& info = *TypeRegistry::global().find("Label");
  NoReferences ctx;
  readFields(info, info.self(l),
             Json::parse(R"({"text": "Salut", "fontSize": 50, "color": "#FF000080", "bold": true,
                             "alignment": "Center", "verticalAlignment": "middle", "autoSize": true,
                             "minFontSize": 20, "lineSpacing": 1.2, "richText": false, "wordWrap": false,
                             "overflow": "truncate"})"),
             ctx);
  EXPECT_EQ(l.text, "Salut");
  EXPECT_FLOAT_EQ(l.fontSize, 50);
  // The last two hex digits, 80, are 128 out of 255.
  EXPECT_FLOAT_EQ(l.color.a, 128 / 255.0f);
  EXPECT_TRUE(l.bold);
  // Written "Center" in the JSON: the codec lowers the case before matching, and writing gives
  // back the lower-case name.
  EXPECT_EQ(l.alignment, HorizontalAlignment::Center);
  EXPECT_EQ(l.verticalAlignment, VerticalAlignment::Middle);
  EXPECT_EQ(l.overflow, TextOverflow::Truncate);
  EXPECT_FALSE(l.richText);
  EXPECT_FALSE(l.wordWrap);
  EXPECT_EQ(writeFields(info, &l)["alignment"], "center");

  // "middle" exists only for the vertical setting. If no error is thrown, FAIL() ends the test;
  // the message must list the accepted names.
  try {
    readFields(info, info.self(l), Json::parse(R"({"alignment": "middle"})"), ctx);
    FAIL() << "a vertical name is not a horizontal alignment";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("left, center, right"), std::string::npos) << e.what();
  }
  callMethod(l, "setText", "Bonjour");
  EXPECT_EQ(l.text, "Bonjour");
}

// Points the font folder elsewhere for one test, then back.
class MissingFont : public ::testing::Test {
 protected:
  MissingFont() {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    if (const char* d = std::getenv("TAVI_FONT_DIR")) saved_ = d;
    setenv("TAVI_FONT_DIR", "/nonexistent/tavi-fonts", 1);
    // Called after the variable changes, here and in the destructor, so that later font lookups go
    // by the new folder.
    Fonts::reset();
    clearLoggedLines();
    setLogEcho(false);
  }
  ~MissingFont() override {
    // Empty means there was no value to put back, so the variable is removed.
    if (saved_.empty())
      unsetenv("TAVI_FONT_DIR");
    else
      setenv("TAVI_FONT_DIR", saved_.c_str(), 1);
    Fonts::reset();
    setLogEcho(true);
  }
  World world;
  std::string saved_;
};

TEST_F(MissingFont, LogsThePathAndPackageOnceAndDrawsNothing) {
  SceneObject& o = SceneObject::create("Label");
  o.addComponent<RectTransform>();
  auto* l = o.addComponent<Label>();
  l->text = "Bonjour";
  QuadPainter p;
  l->draw(p);
  // A new text makes the label try to build again, so a message logged on each attempt would show
  // up twice.
  l->text = "Bonjour !";
  l->draw(p);
  EXPECT_EQ(p.draws, 0);
  EXPECT_EQ(l->texture(), nullptr);
  int mentions = 0;
  for (auto& line : loggedLines())
    if (line.find("/nonexistent/tavi-fonts/DejaVuSans.ttf") != std::string::npos) {
      ++mentions;
      EXPECT_NE(line.find("fonts-dejavu-core"), std::string::npos) << line;
      EXPECT_NE(line.find("TAVI_FONT_DIR"), std::string::npos) << line;
    }
  EXPECT_EQ(mentions, 1);
}

}  // namespace
}  // namespace engine
