/*
 * Checks the markup parser by comparing whole lists of runs, so the text, the style and the way
 * neighbours join are tested at once. A table of named cases covers the grammar, and separate
 * tests cover the base style, plain runs, stripping and megabyte inputs. PrintTo sits directly in
 * engine, beside TextRun, because GoogleTest finds it through the argument's namespace.
 */
#include "engine/text/rich_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace engine {

// Readable failures: runs print as text{#RRGGBBAA b i}.
void PrintTo(const TextRun& r, std::ostream* os) {
  // Eight hex digits and the terminating zero take nine of these ten bytes.
  char hex[10];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", r.style.color.r, r.style.color.g, r.style.color.b, r.style.color.a);
  *os << '"' << r.text << "\"{#" << hex << (r.style.bold ? " b" : "") << (r.style.italic ? " i" : "") << '}';
}

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGold{0xFF, 0xC8, 0x00, 0x80};
constexpr Color32 kBlue{0x12, 0x34, 0xAB, 255};

// Builds an expected run; the defaults match a default TextStyle, so plain text needs only its
// string.
TextRun run(std::string text, Color32 c = kWhite, bool bold = false, bool italic = false) {
  return {std::move(text), {c, bold, italic}};
}

struct Case {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* source;
  std::vector<TextRun> runs;
};

class RichTextTable : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextTable, Parses) { EXPECT_EQ(parseRichText(GetParam().source), GetParam().runs) << GetParam().source; }

// A rejected opening tag stays as text and opens nothing, so its </color> finds no open colour and
// vanishes: "<color=#12>x</color>" gives "<color=#12>x". An unknown closing tag such as </size>
// stays as written.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextTable,
    ::testing::Values(
        Case{"plain", "Bonjour tout le monde", {run("Bonjour tout le monde")}},
        Case{"empty", "", {}},
        Case{"accents", "Été à Noël « ça » œuf…", {run("Été à Noël « ça » œuf…")}},
        Case{"colour6", "Score : <color=#FF0000>12</color> pts", {run("Score : "), run("12", kRed), run(" pts")}},
        Case{"colour8", "<color=#ffc80080>Or</color>", {run("Or", kGold)}},
        Case{"nestedColour",
             "<color=#FF0000>a<color=#1234AB>b</color>c</color>d",
             {run("a", kRed), run("b", kBlue), run("c", kRed), run("d")}},
        Case{"bold", "un <b>gras</b> mot", {run("un "), run("gras", kWhite, true), run(" mot")}},
        Case{"italic", "<i>Privé</i>", {run("Privé", kWhite, false, true)}},
        Case{"boldItalicColour",
             "<b>x<i><color=#FF0000>y</color></i></b>",
             {run("x", kWhite, true), run("y", kRed, true, true)}},
        Case{"nestedBoldStaysOn", "<b><b>a</b>b</b>c", {run("ab", kWhite, true), run("c")}},
        Case{"brTag", "Ligne 1<br>Ligne 2<br/>3", {run("Ligne 1\nLigne 2\n3")}},
        Case{"newline", "Ligne 1\nLigne 2", {run("Ligne 1\nLigne 2")}},
        Case{"upperCaseTags", "<B>fort</B>", {run("fort", kWhite, true)}},
        Case{"unknownTagLiteral", "<size=40>Gros</size>", {run("<size=40>Gros</size>")}},
        Case{"badColourLiteral", "<color=#12>x</color>", {run("<color=#12>x")}},
        Case{"namedColourLiteral", "<color=red>x</color>", {run("<color=red>x")}},
        Case{"unbalancedCloseIgnored", "a</b></i></color>b", {run("ab")}},
        Case{"lessThanIsText", "3 < 4 et <b>5</b> > 2", {run("3 < 4 et "), run("5", kWhite, true), run(" > 2")}},
        Case{"unclosedAngle", "a <b", {run("a <b")}},
        Case{"unclosedTagRunsToEnd", "<b>tout", {run("tout", kWhite, true)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, BaseStyleAppliesOutsideTags) {
  TextStyle base{kBlue, true, false};
  // The red replaces the base's blue inside its tag, while bold still comes from the base.
  auto runs = parseRichText("a</b><color=#FF0000>b</color>", base);
  // A closing tag cannot take away the base's bold.
  EXPECT_EQ(runs, (std::vector<TextRun>{{"a", {kBlue, true, false}}, {"b", {kRed, true, false}}}));
}

TEST(RichText, PlainRunsKeepMarkup) {
  EXPECT_EQ(plainRuns("<b>x</b>"), std::vector<TextRun>{run("<b>x</b>")});
  // Empty text gives no run at all, not one run with an empty string.
  EXPECT_TRUE(plainRuns("").empty());
}

// Texts of a megabyte shaped to make a parser rescan: each is read once, so
// the whole test takes a fraction of a second even sanitized (a parser that
// rescans takes minutes on the first).
TEST(RichText, MegabyteTextsOfOpenAnglesParseInOnePass) {
  const size_t n = 1 << 20;
  const std::string angles(n - 1, '<');
  // Only the last '<' pairs with the '>'. The resulting "<>" is no known tag, so it stays as text
  // and joins the run before it.
  EXPECT_EQ(parseRichText(angles + ">"), std::vector<TextRun>{run(angles + ">")});
  // With no '>' anywhere, the whole text is literal.
  EXPECT_EQ(parseRichText(angles), std::vector<TextRun>{run(angles)});
  std::string manyTags;
  while (manyTags.size() < n) manyTags += "<<b>x";
  // In each "<<b>x" the first '<' is text and <b> is never closed, so everything after the first
  // tag is one bold run.
  auto runs = parseRichText(manyTags);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], run("<"));
  // Each five-character copy leaves "<x", two characters, and the very first '<' belongs to the
  // plain run. Two copies give "<" and "x<x": 10 / 5 * 2 - 1 = 3.
  EXPECT_EQ(runs[1].text.size(), manyTags.size() / 5 * 2 - 1);
}

TEST(RichText, StripLeavesWhatAReaderSees) {
  EXPECT_EQ(stripRichText("<b>Bravo</b> <color=#FF0000>Léa</color> !<br><i>Été</i> <x>"), "Bravo Léa !\nÉté <x>");
}

}  // namespace
}  // namespace engine
