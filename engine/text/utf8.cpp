#include "engine/text/utf8.h"

namespace engine::utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t codePointLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  auto lead = static_cast<unsigned char>(text[at]);
  size_t want = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // Only as many continuation bytes as are really there.
  size_t n = 1;
  while (n < want && at + n < text.size() && isContinuation(static_cast<unsigned char>(text[at + n]))) ++n;
  return n;
}

size_t codePointCount(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += codePointLength(text, i)) ++count;
  return count;
}

std::string_view firstCodePoints(std::string_view text, size_t count) {
  size_t i = 0;
  for (size_t k = 0; k < count && i < text.size(); ++k) i += codePointLength(text, i);
  return text.substr(0, i);
}

bool popLastCodePoint(std::string& text) {
  if (text.empty()) return false;
  size_t end = text.size();
  size_t start = end - 1;
  // Step back over continuation bytes, at most three, to the lead byte.
  while (start > 0 && end - start < 4 && isContinuation(static_cast<unsigned char>(text[start]))) --start;
  // A run of continuation bytes with no lead byte before them: drop just one.
  if (isContinuation(static_cast<unsigned char>(text[start])) || codePointLength(text, start) != end - start) start = end - 1;
  text.erase(start);
  return true;
}

}  // namespace engine::utf8
