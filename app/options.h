#pragma once
// The tavi command line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavi {

struct Options {
  enum class Command { Run, Events, Cards };
  Command command = Command::Run;
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> assetsDir;
  std::optional<std::filesystem::path> script;  // headless: requests from this file instead of standard input
  int screenWidth = 1080, screenHeight = 1920;  // headless screen
  bool screenGiven = false;
  std::filesystem::path cardsOut;  // cards: where the printable pictures go
  double frameTime = 1.0 / 60.0;
};

// Parses argv. Returns the exit code to leave with when the program should
// stop at once (help, version: 0; wrong arguments: 2, after printing usage).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace tavi
