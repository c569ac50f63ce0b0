/*
 * Runs terminalSafe() over a table of inputs, each paired with the exact text it must give.
 */
#include "engine/base/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TerminalSafe, EscapesControlBytesAndBrokenUtf8AndKeepsText) {
  struct Case {
    const char* what;
    std::string text, shown;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: \x7fb would be
  // one escape. The s suffix keeps the full length, so the text does not end at its NUL.
  const Case cases[] = {
      {"plain", "Bouton « Scanner » été", "Bouton « Scanner » été"},
      {"escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
      {"NUL, bell, newline, tab", "x\0y\a\n\t"s, "x\\x00y\\x07\\x0a\\x09"},
      {"DEL", "a\x7f" "b", "a\\x7fb"},
      {"C1 control in UTF-8 (CSI)", "a\xc2\x9b" "31m", "a\\u009b31m"},
      {"no-break space stays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"lone Latin-1 byte", "caf\xe9", "caf\\xe9"},
      {"cut sequence", "\xe2\x82", "\\xe2\\x82"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"emoji stays", "\xf0\x9f\x8f\x86", "\xf0\x9f\x8f\x86"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::terminalSafe(c.text), c.shown) << c.what;
}

}  // namespace
