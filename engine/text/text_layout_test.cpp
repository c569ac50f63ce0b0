/*
 * Checks layoutText and alignOffset with a fake font whose widths can be worked out by hand, so
 * expected breaks and positions are plain arithmetic. The lay helper parses rich text and lays it
 * out with that measure. Two table suites feed it, one comparing line texts and one line
 * positions, and the single tests cover pieces, line spacing and height limits.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include "engine/text/utf8.h"

namespace engine {
namespace {

// Every code point 10 px wide (bold ones 12), lines 20 px apart, glyph box 16 px.
class FixedMeasure : public TextMeasure {
 public:
  float width(std::string_view text, const TextStyle& style) override {
    // Counts code points, not bytes, so é is as wide as a plain letter.
    return static_cast<float>(utf8::codePointCount(text)) * (style.bold ? 12.0f : 10.0f);
  }
  float lineHeight() override { return 20; }
  float fontHeight() override { return 16; }
};

// The measure lives only for this call, which is enough because the returned layout holds its own
// strings.
TextLayout lay(std::string_view source, LayoutOptions o) {
  FixedMeasure m;
  return layoutText(parseRichText(source), o, m);
}

struct WrapCase {
  // Becomes the suffix of the test's name, where googletest accepts only letters, digits and
  // underscores and needs each one to be different.
  const char* name;
  const char* source;
  float width;
  std::vector<std::string> lines;
};

class WrapTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTable, Wraps) {
  const auto& c = GetParam();
  EXPECT_EQ(lay(c.source, {.width = c.width, .height = 1000}).lineTexts(), c.lines) << c.source;
}

// In noBreakSpaceHolds "Quel but" alone would fill the 80 px exactly, so a break at the no-break
// space would show up as a different first line. In wordAcrossRunsStaysWhole the word takes 3 x 12
// + 2 x 10 = 56 of 60 px although it spans two runs.
INSTANTIATE_TEST_SUITE_P(
    Lines, WrapTable,
    ::testing::Values(
        WrapCase{"fitsOnOneLine", "Bonjour Léa", 200, {"Bonjour Léa"}},
        WrapCase{"exactFit", "abc def", 70, {"abc def"}},
        WrapCase{"wrapsAtSpace", "Le ballon rond", 100, {"Le ballon", "rond"}},
        WrapCase{"spacesAtBreakVanish", "un   deux", 40, {"un", "deux"}},
        WrapCase{"longWordSplitsByCharacters", "Anticonstitutionnel", 50, {"Antic", "onsti", "tutio", "nnel"}},
        WrapCase{"longWordAfterShort", "a Ééééééé", 40, {"a", "Éééé", "ééé"}},
        WrapCase{"splitTailJoinsNextWord", "abcdefg h", 50, {"abcde", "fg h"}},
        WrapCase{"explicitNewline", "un\ndeux trois", 1000, {"un", "deux trois"}},
        WrapCase{"brAndEmptyLine", "a<br><br>b", 1000, {"a", "", "b"}},
        WrapCase{"indentKeptAtParagraphStart", "  ab", 1000, {"  ab"}},
        WrapCase{"trailingSpacesDropped", "ab   ", 1000, {"ab"}},
        WrapCase{"noBreakSpaceHolds", "Quel but\u00A0!", 80, {"Quel", "but\u00A0!"}},
        WrapCase{"wordAcrossRunsStaysWhole", "<b>Pri</b>vé ok", 60, {"Privé", "ok"}},
        WrapCase{"noWidthNoWrap", "pas de retour", 0, {"pas de retour"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, NoWrapKeepsLinesWhole) {
  auto l = lay("un deux trois", {.width = 30, .height = 100, .wrap = false});
  EXPECT_EQ(l.lineTexts(), std::vector<std::string>{"un deux trois"});
  // The line is 130 px against a width of 30; leaving it whole still counts as not fitting.
  EXPECT_FALSE(l.fits);
}

TEST(TextLayout, PiecesKeepTheirRunAndPosition) {
  auto l = lay("ab<b>cd</b>e", {.width = 1000, .height = 100});
  ASSERT_EQ(l.lines.size(), 1u);
  const auto& p = l.lines[0].pieces;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].text, "cd");
  EXPECT_EQ(p[1].run, 1u);
  EXPECT_FLOAT_EQ(p[1].x, 20);
  EXPECT_FLOAT_EQ(p[2].x, 44);  // bold letters are 12 wide
  EXPECT_FLOAT_EQ(l.lines[0].width, 54);
}

TEST(TextLayout, AlignOffsets) {
  EXPECT_FLOAT_EQ(alignOffset(HorizontalAlignment::Left, 100, 30), 0);
  EXPECT_FLOAT_EQ(alignOffset(HorizontalAlignment::Center, 100, 30), 35);
  EXPECT_FLOAT_EQ(alignOffset(HorizontalAlignment::Right, 100, 30), 70);
  EXPECT_FLOAT_EQ(alignOffset(VerticalAlignment::Top, 100, 36), 0);
  EXPECT_FLOAT_EQ(alignOffset(VerticalAlignment::Middle, 100, 36), 32);
  EXPECT_FLOAT_EQ(alignOffset(VerticalAlignment::Bottom, 100, 36), 64);
  // Content larger than the box spills out on both sides when centred.
  EXPECT_FLOAT_EQ(alignOffset(HorizontalAlignment::Center, 100, 140), -20);
}

struct AlignCase {
  HorizontalAlignment h;
  VerticalAlignment v;
  float firstX, secondX, firstY;
};

class AlignTable : public ::testing::TestWithParam<AlignCase> {};

// Two lines, "abc" (30 px) and "a" (10 px), in a 100 x 100 box; the block is 36 px high.
TEST_P(AlignTable, PlacesEachLine) {
  const auto& c = GetParam();
  auto l = lay("abc\na", {.width = 100, .height = 100, .horizontal = c.h, .vertical = c.v});
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.lines[0].x, c.firstX);
  EXPECT_FLOAT_EQ(l.lines[1].x, c.secondX);
  EXPECT_FLOAT_EQ(l.lines[0].y, c.firstY);
  EXPECT_FLOAT_EQ(l.lines[1].y, c.firstY + 20);
}

// Middle puts the 36 px block at (100 - 36) / 2 = 32. Each line is aligned by its own width, so
// Center gives 35 and 45.
INSTANTIATE_TEST_SUITE_P(
    Boxes, AlignTable,
    ::testing::Values(AlignCase{HorizontalAlignment::Left, VerticalAlignment::Top, 0, 0, 0},
                      AlignCase{HorizontalAlignment::Center, VerticalAlignment::Middle, 35, 45, 32},
                      AlignCase{HorizontalAlignment::Right, VerticalAlignment::Bottom, 70, 90, 64}));

TEST(TextLayout, LineSpacingScalesTheAdvance) {
  auto l = lay("a\nb\nc", {.width = 100, .height = 100, .lineSpacing = 1.5f});
  ASSERT_EQ(l.lines.size(), 3u);
  EXPECT_FLOAT_EQ(l.lines[1].y, 30);
  EXPECT_FLOAT_EQ(l.lines[2].y, 60);
  // The last line's top at 60 plus its 16 px glyph box; no spacing is added below it.
  EXPECT_FLOAT_EQ(l.height, 76);
}

TEST(TextLayout, FitsAndTruncation) {
  // Three lines need 56 px; the box has 45.
  LayoutOptions o{.width = 100, .height = 45};
  auto over = lay("a\nb\nc", o);
  EXPECT_FALSE(over.fits);
  EXPECT_EQ(over.lines.size(), 3u);
  EXPECT_FALSE(over.truncated);

  o.overflow = TextOverflow::Truncate;
  auto cut = lay("a\nb\nc", o);
  EXPECT_FALSE(cut.fits);
  EXPECT_TRUE(cut.truncated);
  // The second line ends at 20 + 16 = 36, within 45; the third would end at 56.
  EXPECT_EQ(cut.lineTexts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(cut.height, 36);

  // Exactly the 2 x 20 + 16 px needed, so touching the limit still fits.
  o.height = 56;
  EXPECT_TRUE(lay("a\nb\nc", o).fits);
  EXPECT_TRUE(lay("", o).lines.empty());
}

}  // namespace
}  // namespace engine
