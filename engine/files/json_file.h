#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/files/load_error.h"

namespace engine {

// How deeply JSON text may nest (each object or list is one level). The
// deepest scene nests 24; code that walks a value (copies, comparisons,
// writing it back) recurses once per level, so a limit keeps hostile text
// from exhausting the stack.
inline constexpr int kMaxJsonDepth = 256;

// JSON text that cannot be used: a syntax error, a number beyond the range
// of a double, or nesting past kMaxJsonDepth. The message says what and
// where ("line 3, column 14: ...").
class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(size_t line, size_t column, const std::string& what)
      : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what),
        line_(line), column_(column) {}
  size_t line() const { return line_; }
  size_t column() const { return column_; }

 private:
  size_t line_, column_;
};

// Parses JSON text; throws JsonTextError.
Json parseJsonText(std::string_view text);

// Reads and parses a JSON file; throws LoadError naming the file, and why it
// cannot be read or, for bad text, the line and column.
Json readJsonFile(const std::filesystem::path& file);

}  // namespace engine
