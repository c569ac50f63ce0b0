#pragma once
// Text from outside (links, event names, file names) as it may be printed to
// a terminal. Control bytes (C0, DEL and the C1 controls) and bytes that are
// not valid UTF-8 become visible escapes, so printed data can neither move
// the cursor, recolour or clear the screen, nor hide what follows it. Valid
// UTF-8 (accented letters, « ») is kept as it is.

#include <string>
#include <string_view>

namespace engine {

// "\x1b[2J" becomes "\\x1b[2J", a NUL "\\x00", a lone byte 0xE9 "\\xe9",
// U+009B (UTF-8 C2 9B) "\\u009b"; a backslash is kept as it is.
std::string terminalSafe(std::string_view text);

}  // namespace engine
