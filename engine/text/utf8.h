#pragma once
// Small UTF-8 helpers for text that is edited and wrapped by code point, so
// an accented letter is never cut in half.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Byte length of the code point starting at text[at] (1 for a stray byte,
// so a damaged string still advances).
size_t codePointLength(std::string_view text, size_t at);
// Number of code points.
size_t codePointCount(std::string_view text);
// The first `count` code points (the whole text when it has fewer).
std::string_view firstCodePoints(std::string_view text, size_t count);
// Removes the last code point; returns false when the text was empty.
bool popLastCodePoint(std::string& text);

}  // namespace engine::utf8
