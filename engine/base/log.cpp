#include "engine/base/log.h"

#include <cstdio>
#include <mutex>

#include "engine/base/terminal_text.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::string> lines;
  bool echo = true;
};

LogState& state() {
  static LogState s;
  return s;
}

// Keeps memory bounded in long runs; the newest lines matter most.
constexpr size_t kMaxKeptLines = 10000;

}  // namespace

void logLine(LogLevel level, std::string_view text) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // Lines quote outside text (links, file and event names): print it inert.
    const std::string shown = terminalSafe(text);
    std::fprintf(stderr, "%s%s\n", prefix, shown.c_str());
  }
  if (s.lines.size() >= kMaxKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 10);
  s.lines.emplace_back(text);
}

std::vector<std::string> loggedLines() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.lines;
}

void clearLoggedLines() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

void setLogEcho(bool echo) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

}  // namespace engine
