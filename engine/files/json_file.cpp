/*
 * Turns JSON text or a JSON file into a DOM, or throws an error that says where the text went
 * wrong. The parser feeds events to a builder that forwards them to the library's DOM builder,
 * counting nesting on the way and keeping the error's byte offset. That offset becomes a line and
 * column only after parsing has failed. The file reader adds the path to whatever the text parser
 * reports.
 */
#include "engine/files/json_file.h"

#include <fstream>
#include <sstream>

#include "engine/base/file_problem.h"

namespace engine {

namespace {

// Line and column of a byte offset, for error messages.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// Where nesting first goes past `limit` levels (outside strings).
size_t offsetPastDepth(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[[" returns 2, the offset of the third bracket.
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The library's DOM builder, with nesting bounded and the place of the first
// error kept (the builder alone throws some errors without one).
class BoundedDomBuilder {
 public:
  explicit BoundedDomBuilder(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  // A refused level returns false before the DOM builder sees it, and that false makes sax_parse
  // stop.
  bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
  bool key(Json::string_t& k) { return dom_.key(k); }
  bool end_object() { return --depth_, dom_.end_object(); }
  bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
  bool end_array() { return --depth_, dom_.end_array(); }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // Drops the library's bracketed id and its own "parse error at ...: " lead, since the caller
    // reports the position itself.
    if (what.starts_with('[')) what = what.substr(what.find("] ") + 2);
    if (what.starts_with("parse error")) what = what.substr(what.find(": ") + 2);
    if (e.id == 406) {
      what = "the number " + token + " is beyond the range of numbers (about 1.8e308)";
      // Here position is just past the number, so going back by its length finds its start: in
      // "[1e999]", 6 - 5 = 1.
      errorOffset_ = position >= token.size() ? position - token.size() : 0;
    } else {
      // The position counts bytes read, so the last byte read is one less.
      errorOffset_ = position > 0 ? position - 1 : 0;
    }
    error_ = what;
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  size_t errorOffset() const { return errorOffset_; }
  const std::string& error() const { return error_; }

 private:
  bool deeper() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  bool tooDeep_ = false;
  size_t errorOffset_ = 0;
  std::string error_;
};

}  // namespace

Json parseJsonText(std::string_view text) {
  Json root;
  BoundedDomBuilder builder(root);
  if (Json::sax_parse(text, &builder)) return root;
  if (builder.tooDeep()) {
    // The depth stop reports no position, so the text is scanned again to find the bracket.
    auto [line, column] = lineAndColumn(text, offsetPastDepth(text, kMaxJsonDepth));
    throw JsonTextError(line, column,
                        "lists and objects nest more than " + std::to_string(kMaxJsonDepth) + " levels deep");
  }
  auto [line, column] = lineAndColumn(text, builder.errorOffset());
  throw JsonTextError(line, column, builder.error());
}

Json readJsonFile(const std::filesystem::path& file) {
  if (std::string why = unreadableFileReason(file); !why.empty())
    throw LoadError(file.string() + " " + why + "; check the assets folder");
  // Binary mode keeps the bytes as stored, so reported columns match the file.
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (text.empty()) throw LoadError(file.string() + " is empty; it should hold JSON; check the assets folder");
  try {
    return parseJsonText(text);
  } catch (const JsonTextError& e) {
    throw LoadError(file.string() + ": not valid JSON at " + e.what());
  }
}

}  // namespace engine
