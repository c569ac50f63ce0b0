/*
 * Copies text one UTF-8 sequence at a time, turning control characters and broken bytes into
 * visible escapes. utf8Length() gives the length of the sequence at a position, or 0, and
 * terminalSafe() uses that to choose between escaping and copying.
 */
#include "engine/base/terminal_text.h"

#include <cstdio>

namespace engine {

namespace {

// Bytes in a valid UTF-8 sequence starting at `s[i]` (1 to 4), or 0.
size_t utf8Length(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  size_t n = 0;
  char32_t min = 0, cp = 0;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) n = 2, min = 0x80, cp = b & 0x1F;
  else if ((b & 0xF0) == 0xE0) n = 3, min = 0x800, cp = b & 0x0F;
  else if ((b & 0xF8) == 0xF0) n = 4, min = 0x10000, cp = b & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // C0 AF builds 0x2F, which is under the two-byte minimum of 0x80 and so is refused below.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

void appendEscape(std::string& out, const char* format, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

}  // namespace

std::string terminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t n = utf8Length(text, i);
    if (n == 0) {
      appendEscape(out, "\\x%02x", b);
      // Only one byte is skipped, so a valid character right after a broken one is still found.
      ++i;
    } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
      appendEscape(out, "\\x%02x", b);
      ++i;
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // These are encoded as C2 80 to C2 9F, so the second byte equals the code point.
      appendEscape(out, "\\u%04x", static_cast<unsigned char>(text[i + 1]));  // U+0080 to U+009F
      i += 2;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine
