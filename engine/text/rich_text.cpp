#include "engine/text/rich_text.h"

#include <optional>

namespace engine {

namespace {

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "#RRGGBB" or "#RRGGBBAA", optionally in double quotes.
std::optional<Color32> parseHexColor(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (v.empty() || v[0] != '#') return std::nullopt;
  v.remove_prefix(1);
  if (v.size() != 6 && v.size() != 8) return std::nullopt;
  std::uint8_t ch[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < v.size() / 2; ++i) {
    auto hi = hexDigit(v[2 * i]);
    auto lo = hexDigit(v[2 * i + 1]);
    if (!hi || !lo) return std::nullopt;
    ch[i] = static_cast<std::uint8_t>(*hi * 16 + *lo);
  }
  return Color32{ch[0], ch[1], ch[2], ch[3]};
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct Parser {
  TextStyle base;
  std::vector<Color32> colors;  // open <color> tags, innermost last
  int boldDepth = 0;
  int italicDepth = 0;
  std::vector<TextRun> runs;

  TextStyle style() const {
    TextStyle s = base;
    if (!colors.empty()) s.color = colors.back();
    s.bold = base.bold || boldDepth > 0;
    s.italic = base.italic || italicDepth > 0;
    return s;
  }

  void append(std::string_view text) {
    if (text.empty()) return;
    TextStyle s = style();
    if (!runs.empty() && runs.back().style == s)
      runs.back().text.append(text);
    else
      runs.push_back({std::string(text), s});
  }

  // Applies a tag's meaning; false when it is not one of ours.
  bool apply(std::string_view inner) {
    std::string tag = lowerAscii(inner);
    if (tag == "b") return ++boldDepth, true;
    if (tag == "i") return ++italicDepth, true;
    if (tag == "/b") {
      if (boldDepth > 0) --boldDepth;
      return true;
    }
    if (tag == "/i") {
      if (italicDepth > 0) --italicDepth;
      return true;
    }
    if (tag == "/color") {
      if (!colors.empty()) colors.pop_back();
      return true;
    }
    if (tag == "br" || tag == "br/" || tag == "br /") {
      append("\n");
      return true;
    }
    if (tag.starts_with("color=")) {
      if (auto c = parseHexColor(inner.substr(6))) {
        colors.push_back(*c);
        return true;
      }
    }
    return false;
  }

  void run(std::string_view src) {
    size_t i = 0;
    size_t literalStart = 0;
    // The first '>' after i. Kept while i moves from one '<' to the next
    // before it, so a run of '<' is scanned once, not once per '<'.
    size_t close = 0;
    while (i < src.size()) {
      if (src[i] != '<') {
        ++i;
        continue;
      }
      if (close <= i) close = src.find('>', i + 1);
      if (close == std::string_view::npos) break;  // no tag can start here or later
      size_t reopen = src.find('<', i + 1);
      if (reopen < close) {  // "a < b <b>": this '<' is text
        i = reopen;
        continue;
      }
      std::string_view inner = src.substr(i + 1, close - i - 1);
      // The text so far must take the style in force before the tag.
      std::string_view before = src.substr(literalStart, i - literalStart);
      append(before);
      // Not ours: it stays as literal text.
      if (!apply(inner)) append(src.substr(i, close + 1 - i));
      literalStart = i = close + 1;
    }
    append(src.substr(literalStart));
  }
};

}  // namespace

std::vector<TextRun> parseRichText(std::string_view source, const TextStyle& base) {
  Parser p;
  p.base = base;
  p.run(source);
  return std::move(p.runs);
}

std::vector<TextRun> plainRuns(std::string_view source, const TextStyle& base) {
  if (source.empty()) return {};
  return {TextRun{std::string(source), base}};
}

std::string stripRichText(std::string_view source) {
  std::string out;
  for (auto& r : parseRichText(source)) out += r.text;
  return out;
}

}  // namespace engine
