#pragma once
// Reading automation requests safely: lines of bounded length, JSON of
// bounded depth (see engine::parseJsonText), and values checked against the
// range their use allows, so no request wraps a number or ends the session.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

#include "engine/core/codec.h"
#include "engine/core/math.h"

namespace tavi {

// A request that cannot be carried out; its message is the error reply.
struct RequestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Longest request line read; longer ones are refused and skipped.
inline constexpr size_t kMaxRequestBytes = 1 << 20;
// Most frames one "run", "frames" or "drag" may ask for (about 46 hours at 60
// frames a second), and the most virtual time "run" and "drag" may ask for.
inline constexpr std::int64_t kMaxFramesPerRequest = 10'000'000;
inline constexpr double kMaxSecondsPerRequest = 24 * 3600;

enum class LineRead { Line, TooLong, End };
// Reads one line (without its "\n") of at most `maxBytes`; the last line
// counts even without a final "\n". A longer line is TooLong as soon as its
// first `maxBytes` are read: `line` is left empty, and the rest of that line
// is still to be skipped (skipRestOfLine), so the refusal can be answered
// at once even when the line never ends.
LineRead readRequestLine(std::istream& in, std::string& line, size_t maxBytes = kMaxRequestBytes);
void skipRestOfLine(std::istream& in);

// The request's `key`, refused with a RequestError naming it when missing or
// not of the kind asked for.
const engine::Json& need(const engine::Json& req, const char* key);
std::string needString(const engine::Json& req, const char* key);
bool needBool(const engine::Json& req, const char* key);
double needNumber(const engine::Json& req, const char* key, double min, double max);
std::int64_t needInteger(const engine::Json& req, const char* key, std::int64_t min, std::int64_t max);
// [x, y], each a number a float holds.
engine::Vec2 needPoint(const engine::Json& req, const char* key);
// A "store.set" number fits the type it is stored as: an int in 32 bits, a
// float within a float's range (other values are left to the caller).
void checkStoreValue(const engine::Json& req, const std::string& type);
// Seconds of virtual time, from 0 to kMaxSecondsPerRequest and to
// kMaxFramesPerRequest frames of `frameTime`.
double needSeconds(const engine::Json& req, const char* key, double frameTime);

}  // namespace tavi
