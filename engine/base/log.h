#pragma once
// The app's log: every line goes to standard error and is kept in memory so
// tests and the automation protocol can read what was said.

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void logLine(LogLevel level, std::string_view text);

inline void logInfo(std::string_view text) { logLine(LogLevel::Info, text); }
inline void logWarning(std::string_view text) { logLine(LogLevel::Warning, text); }
inline void logError(std::string_view text) { logLine(LogLevel::Error, text); }

template <class... A>
void logInfo(fmt::format_string<A...> f, A&&... a) { logInfo(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void logWarning(fmt::format_string<A...> f, A&&... a) { logWarning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void logError(fmt::format_string<A...> f, A&&... a) { logError(fmt::format(f, std::forward<A>(a)...)); }

// Lines logged so far (text only, without the level prefix), oldest first.
std::vector<std::string> loggedLines();
void clearLoggedLines();
// Standard error output can be silenced (tests that provoke many errors).
void setLogEcho(bool echo);

}  // namespace engine
