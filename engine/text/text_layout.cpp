/*
 * Turns styled runs into positioned lines for a box. The runs are first cut into words, spaces and
 * breaks, then LineBreaker fills lines greedily, and layoutText measures the pieces, drops lines
 * that do not fit if asked to, and aligns the rest. Sizes come only from the TextMeasure passed
 * in. Pieces refer to their style by run index, so a layout has to be read together with the runs
 * it was made from.
 */
#include "engine/text/text_layout.h"

#include <algorithm>

#include "engine/text/utf8.h"

namespace engine {

namespace {

constexpr float kSlack = 0.01f;  // measurement rounding that still counts as fitting

// A stretch of text from a single run; the index leads back to its style.
struct Frag {
  size_t run;
  std::string text;
};
using Frags = std::vector<Frag>;

enum class TokenKind { Word, Space, Break };
struct Token {
  TokenKind kind;
  Frags frags;
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool endsWord(char c) { return isSpace(c) || c == '\n' || c == '\r'; }

// Words may span runs ("<b>Pri</b>vé" is one word); spaces and breaks
// separate them.
std::vector<Token> tokenize(const std::vector<TextRun>& runs) {
  std::vector<Token> tokens;
  auto add = [&](TokenKind kind, size_t run, std::string text) {
    // Neighbours of the same kind join even across runs. Breaks never join, so "\n\n" gives two
    // and leaves an empty line between them.
    if (kind != TokenKind::Break && !tokens.empty() && tokens.back().kind == kind) {
      auto& frags = tokens.back().frags;
      if (frags.back().run == run)
        frags.back().text += text;
      else
        frags.push_back({run, std::move(text)});
      return;
    }
    tokens.push_back({kind, {}});
    if (kind != TokenKind::Break) tokens.back().frags.push_back({run, std::move(text)});
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& t = runs[r].text;
    size_t i = 0;
    while (i < t.size()) {
      char c = t[i];
      if (c == '\n') {
        add(TokenKind::Break, r, {});
        ++i;
      } else if (c == '\r') {
        // Dropped without a token, so "\r\n" counts as one break.
        ++i;
      } else if (isSpace(c)) {
        size_t j = i;
        while (j < t.size() && isSpace(t[j])) ++j;
        add(TokenKind::Space, r, std::string(j - i, ' '));  // tabs draw as spaces
        i = j;
      } else {
        size_t j = i;
        while (j < t.size() && !endsWord(t[j])) ++j;
        add(TokenKind::Word, r, t.substr(i, j - i));
        i = j;
      }
    }
  }
  return tokens;
}

// Joins neighbours from the same run so that they are measured as one string. Finished lines go
// through here too, so layoutText measures the same strings the breaker tested.
Frags merged(const Frags& in) {
  Frags out;
  for (auto& f : in) {
    if (f.text.empty()) continue;
    if (!out.empty() && out.back().run == f.run)
      out.back().text += f.text;
    else
      out.push_back(f);
  }
  return out;
}

Frags concat(const Frags& a, const Frags& b, const Frags& c = {}) {
  Frags out = a;
  out.insert(out.end(), b.begin(), b.end());
  out.insert(out.end(), c.begin(), c.end());
  return out;
}

// Counted in code points and not bytes, so a split never cuts a UTF-8 sequence in two.
size_t codePoints(const Frags& f) {
  size_t n = 0;
  for (auto& x : f) n += utf8::codePointCount(x.text);
  return n;
}

// The first `count` code points of `f`; the others go to `rest`.
Frags split(const Frags& f, size_t count, Frags& rest) {
  Frags head;
  rest.clear();
  for (auto& x : f) {
    if (count == 0) {
      rest.push_back(x);
      continue;
    }
    // A fragment cut in the middle goes to both sides with the same run: "ab" and "cde" split at 3
    // give "ab", "c" and the rest "de".
    std::string_view first = utf8::firstCodePoints(x.text, count);
    count -= utf8::codePointCount(first);
    head.push_back({x.run, std::string(first)});
    if (first.size() < x.text.size()) rest.push_back({x.run, x.text.substr(first.size())});
  }
  return head;
}

// Greedy line filling. line_ holds what is placed, and pending_ holds the spaces after it until
// the next word decides whether they are needed. run() moves the lines out, so each breaker serves
// one text.
class LineBreaker {
 public:
  LineBreaker(const std::vector<TextRun>& runs, TextMeasure& measure, float maxWidth, bool wrapping)
      : runs_(runs), measure_(measure), maxWidth_(maxWidth), wrapping_(wrapping) {}

  std::vector<Frags> run(const std::vector<Token>& tokens) {
    for (auto& tok : tokens) {
      switch (tok.kind) {
        case TokenKind::Break:
          // Ends the line even when it is empty, which is how blank lines survive.
          finish();
          paragraphStart_ = true;
          break;
        case TokenKind::Space:
          // Indentation at a paragraph's start is kept; at a wrapped line's start it is not.
          if (hasWord_ || paragraphStart_) pending_.insert(pending_.end(), tok.frags.begin(), tok.frags.end());
          break;
        case TokenKind::Word:
          place(tok.frags);
          break;
      }
    }
    // No tokens means no lines, but text ending in a break still gets its last, empty line: "a\n"
    // makes two.
    if (!tokens.empty()) finish();
    return std::move(lines_);
  }

  float width(const Frags& f) {
    float w = 0;
    for (auto& x : merged(f)) w += measure_.width(x.text, runs_[x.run].style);
    return w;
  }

 private:
  // Without wrapping everything fits, so lines end only at breaks.
  bool fits(const Frags& f) { return !wrapping_ || width(f) <= maxWidth_ + kSlack; }

  void place(const Frags& word) {
    Frags candidate = concat(line_, pending_, word);
    if (fits(candidate)) {
      line_ = std::move(candidate);
      pending_.clear();
      hasWord_ = true;
      return;
    }
    if (hasWord_) {
      // Also drops the spaces before the word, so the new line starts with the word itself.
      finish();
      paragraphStart_ = false;
    }
    // The line holds no word now; only a paragraph's indentation may be pending.
    if (!pending_.empty() && !fits(word)) pending_.clear();
    Frags remaining = concat(pending_, word);
    pending_.clear();
    while (!fits(remaining)) {
      // Longest head that fits, at least one code point so the loop ends.
      size_t total = codePoints(remaining);
      // Binary search for the longest head; the whole is known not to fit, so total - 1 is the
      // upper limit. With a single code point the loop is skipped and that one is taken.
      size_t lo = 1, hi = total - 1;
      Frags rest;
      while (lo < hi) {
        // Rounded up so that lo = mid makes progress: with lo 3 and hi 4, rounding down would give
        // 3 again and never end.
        size_t mid = (lo + hi + 1) / 2;
        if (fits(split(remaining, mid, rest)))
          lo = mid;
        else
          hi = mid - 1;
      }
      line_ = split(remaining, lo, rest);
      hasWord_ = true;
      finish();
      // The text goes on in a wrapped line, where leading spaces are not indentation.
      paragraphStart_ = false;
      remaining = std::move(rest);
    }
    // Empty when the last piece was a single code point wider than the box:
    // it stands alone and the next word starts a new line.
    line_ = std::move(remaining);
    hasWord_ = !line_.empty();
  }

  void finish() {
    lines_.push_back(merged(line_));  // pending spaces at the end are dropped
    line_.clear();
    pending_.clear();
    hasWord_ = false;
  }

  const std::vector<TextRun>& runs_;
  TextMeasure& measure_;
  float maxWidth_;
  bool wrapping_;
  std::vector<Frags> lines_;
  Frags line_;
  Frags pending_;
  bool hasWord_ = false;
  bool paragraphStart_ = true;
};

}  // namespace

std::string LayoutLine::text() const {
  std::string out;
  for (auto& p : pieces) out += p.text;
  return out;
}

std::vector<std::string> TextLayout::lineTexts() const {
  std::vector<std::string> out;
  for (auto& l : lines) out.push_back(l.text());
  return out;
}

float alignOffset(HorizontalAlignment a, float box, float content) {
  switch (a) {
    case HorizontalAlignment::Left: return 0;
    // Negative when the content is wider than the box: 140 in 100 gives -20, spilling equally on
    // both sides.
    case HorizontalAlignment::Center: return (box - content) / 2;
    case HorizontalAlignment::Right: return box - content;
  }
  return 0;
}

float alignOffset(VerticalAlignment a, float box, float content) {
  switch (a) {
    case VerticalAlignment::Top: return 0;
    case VerticalAlignment::Middle: return (box - content) / 2;
    case VerticalAlignment::Bottom: return box - content;
  }
  return 0;
}

TextLayout layoutText(const std::vector<TextRun>& runs, const LayoutOptions& o, TextMeasure& measure) {
  TextLayout out;
  // A box without width cannot guide wrapping; this also ensures an empty remainder always fits,
  // which ends the splitting loop.
  bool wrapping = o.wrap && o.width > 0;
  LineBreaker breaker(runs, measure, o.width, wrapping);
  std::vector<Frags> lines = breaker.run(tokenize(runs));

  // Negative spacing counts as zero, so lines never run upwards.
  const float advance = measure.lineHeight() * std::max(0.0f, o.lineSpacing);
  const float glyphBox = measure.fontHeight();
  // Spacing applies between lines only. With an advance of 50 and a glyph box of 44, three lines
  // take 2 * 50 + 44 = 144.
  auto blockHeight = [&](size_t n) { return n == 0 ? 0.0f : static_cast<float>(n - 1) * advance + glyphBox; };

  for (auto& frags : lines) {
    LayoutLine line;
    float x = 0;
    for (auto& f : frags) {
      float w = measure.width(f.text, runs[f.run].style);
      line.pieces.push_back({f.run, f.text, x, w});
      x += w;
    }
    line.width = x;
    out.width = std::max(out.width, x);
    out.lines.push_back(std::move(line));
  }
  out.height = blockHeight(out.lines.size());
  // Judged before truncation, so a layout that loses lines still reports that it did not fit.
  out.fits = out.height <= o.height + kSlack && out.width <= o.width + kSlack;

  if (o.overflow == TextOverflow::Truncate) {
    // Whole lines go from the end. With the heights above, a box of 100 keeps two lines (94) of
    // three; a box lower than one glyph box keeps none.
    size_t keep = out.lines.size();
    while (keep > 0 && blockHeight(keep) > o.height + kSlack) --keep;
    if (keep < out.lines.size()) {
      out.lines.resize(keep);
      out.truncated = true;
      out.height = blockHeight(keep);
      // The widest line may be among those dropped, so the width is worked out again.
      out.width = 0;
      for (auto& l : out.lines) out.width = std::max(out.width, l.width);
    }
  }

  // Uses the height left after truncation, so the remaining lines are the ones aligned.
  float top = alignOffset(o.vertical, o.height, out.height);
  for (size_t i = 0; i < out.lines.size(); ++i) {
    out.lines[i].y = top + static_cast<float>(i) * advance;
    out.lines[i].x = alignOffset(o.horizontal, o.width, out.lines[i].width);
  }
  return out;
}

}  // namespace engine
