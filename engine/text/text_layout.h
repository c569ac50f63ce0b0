#pragma once
// Lines from runs: word wrapping to a width, alignment inside a box, line
// spacing and truncation. Measuring is behind TextMeasure so the rules can
// be checked without fonts.
//
// Coordinates are pixels from the box's top-left corner, y growing down.
// Lines break at ASCII spaces only: a no-break space (as French puts before
// « ! ? : ; ») keeps its neighbours together. A word wider than the box is
// cut between code points. Spaces at a wrapped line's end or start vanish.

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/rich_text.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
// What happens to lines that do not fit the box's height: drawn anyway
// (Overflow) or left out (Truncate, which also clips to the box).
enum class TextOverflow { Overflow, Truncate };

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Advance width of `text` in `style`, in pixels.
  virtual float width(std::string_view text, const TextStyle& style) = 0;
  // Baseline-to-baseline distance at line spacing 1.
  virtual float lineHeight() = 0;
  // Height of one line's glyph box (ascent plus descent).
  virtual float fontHeight() = 0;
};

struct LayoutOptions {
  float width = 0;   // box size in pixels
  float height = 0;
  bool wrap = true;  // no wrapping when false or when width <= 0
  float lineSpacing = 1;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  TextOverflow overflow = TextOverflow::Overflow;
};

struct LayoutPiece {
  size_t run = 0;     // index into the runs laid out
  std::string text;
  float x = 0;        // from the line's left end
  float width = 0;
};

struct LayoutLine {
  std::vector<LayoutPiece> pieces;
  float x = 0;        // left end, aligned, from the box's left
  float y = 0;        // top, from the box's top
  float width = 0;
  std::string text() const;
};

struct TextLayout {
  std::vector<LayoutLine> lines;
  float width = 0;    // widest line
  float height = 0;   // from the first line's top to the last one's bottom
  bool fits = true;   // every line within the box, before any truncation
  bool truncated = false;
  std::vector<std::string> lineTexts() const;
};

TextLayout layoutText(const std::vector<TextRun>& runs, const LayoutOptions& options, TextMeasure& measure);

// Where content of size `content` starts inside a box of size `box`
// (negative when it is larger and spills on both sides or the start side).
float alignOffset(HorizontalAlignment a, float box, float content);
float alignOffset(VerticalAlignment a, float box, float content);

}  // namespace engine
