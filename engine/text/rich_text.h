#pragma once
// The markup the app's texts use, turned into runs of one style each:
//
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>   (nests)
//   <b> ... </b>   <i> ... </i>                         (nest)
//   <br> or "\n"                                        line break
//
// Anything else that looks like a tag stays in the text as written; a
// closing tag with nothing open is dropped. Pure functions, no fonts needed.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
  Color32 color{255, 255, 255, 255};
  bool bold = false;
  bool italic = false;
  bool operator==(const TextStyle&) const = default;
};

// A stretch of text in one style. Line breaks stay in the text as "\n".
struct TextRun {
  std::string text;  // UTF-8
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

// Runs of `source` read as markup; `base` is the style outside every tag.
// Neighbouring stretches of the same style are one run; an empty source
// gives no runs.
std::vector<TextRun> parseRichText(std::string_view source, const TextStyle& base = {});

// The whole text as one run, markup and all.
std::vector<TextRun> plainRuns(std::string_view source, const TextStyle& base = {});

// The text a reader sees: markup removed, <br> as "\n".
std::string stripRichText(std::string_view source);

}  // namespace engine
