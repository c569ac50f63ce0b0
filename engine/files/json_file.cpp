#include "engine/files/json_file.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Line and column of a byte offset, for syntax error messages.
std::pair<size_t, size_t> lineAndColumn(const std::string& text, size_t offset) {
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

}  // namespace

Json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file.string() + ": cannot be read (missing or not readable); check the assets folder");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    auto [line, column] = lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // Keep the parser's own explanation, without its prefix.
    if (auto at = what.find(": "); at != std::string::npos) what = what.substr(at + 2);
    throw LoadError(file.string() + ": not valid JSON at line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ": " + what);
  }
}

}  // namespace engine
