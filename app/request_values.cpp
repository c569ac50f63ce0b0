/*
 * Reads automation requests line by line and takes checked values out of them. The two line
 * readers work on the stream's buffer; after TooLong the caller skips the rest of the line before
 * it reads again. The value readers go through need() and turn a missing key, a wrong type or a
 * number out of range into a RequestError that names the key.
 */
#include "app/request_values.h"

#include <cmath>
#include <limits>

namespace tavi {

using engine::Json;

LineRead readRequestLine(std::istream& in, std::string& line, size_t maxBytes) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  if (!buf) return LineRead::End;
  bool any = false;
  // sbumpc bypasses the stream's own state, so the end of input has to be flagged by hand below.
  for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
    any = true;
    if (c == '\n') return LineRead::Line;
    // With maxBytes 4, "abcd" and its newline make a Line; in "abcde" the "e" is already consumed
    // when TooLong is returned.
    if (line.size() == maxBytes) {
      line.clear();
      return LineRead::TooLong;
    }
    line.push_back(static_cast<char>(c));
  }
  in.setstate(std::ios::eofbit);
  return any ? LineRead::Line : LineRead::End;
}

// Meant for use after TooLong: after a Line it would swallow the next request.
void skipRestOfLine(std::istream& in) {
  std::streambuf* buf = in.rdbuf();
  if (!buf) return;
  int c = buf->sbumpc();
  while (c != std::char_traits<char>::eof() && c != '\n') c = buf->sbumpc();
  if (c == std::char_traits<char>::eof()) in.setstate(std::ios::eofbit);
}

namespace {

std::string named(const char* key) { return std::string("\"") + key + "\""; }

}  // namespace

const Json& need(const Json& req, const char* key) {
  if (!req.contains(key)) throw RequestError("missing " + named(key));
  return req[key];
}

std::string needString(const Json& req, const char* key) {
  const Json& v = need(req, key);
  if (!v.is_string()) throw RequestError(named(key) + " must be a string");
  return v.get<std::string>();
}

bool needBool(const Json& req, const char* key) {
  const Json& v = need(req, key);
  if (!v.is_boolean()) throw RequestError(named(key) + " must be true or false, got " + engine::jsonKind(v));
  return v.get<bool>();
}

double needNumber(const Json& req, const char* key, double min, double max) {
  try {
    return engine::boundedNumber(need(req, key), min, max);
  } catch (const engine::FieldError& e) {
    throw RequestError(named(key) + ": " + e.what());
  }
}

std::int64_t needInteger(const Json& req, const char* key, std::int64_t min, std::int64_t max) {
  try {
    return engine::wholeNumber(need(req, key), min, max);
  } catch (const engine::FieldError& e) {
    throw RequestError(named(key) + ": " + e.what());
  }
}

engine::Vec2 needPoint(const Json& req, const char* key) {
  const Json& v = need(req, key);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw RequestError(named(key) + " must be [x, y]");
  // Bounded before the cast, because converting a double beyond float's range is undefined.
  constexpr double kFloat = std::numeric_limits<float>::max();
  try {
    return {static_cast<float>(engine::boundedNumber(v[0], -kFloat, kFloat)),
            static_cast<float>(engine::boundedNumber(v[1], -kFloat, kFloat))};
  } catch (const engine::FieldError& e) {
    throw RequestError(named(key) + ": " + e.what());
  }
}

void checkStoreValue(const Json& req, const std::string& type) {
  const Json& v = need(req, "value");
  // The results are dropped; only the exception matters. A 2.5 sent as "int" matches neither
  // branch.
  if (type == "int" && v.is_number_integer())
    needInteger(req, "value", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  else if (type == "float" && v.is_number())
    needNumber(req, "value", -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

double needSeconds(const Json& req, const char* key, double frameTime) {
  const double seconds = needNumber(req, key, 0, kMaxSecondsPerRequest);
  // The 1e-9 absorbs rounding in the division, so 3.0000000001 frames count as 3, not 4. At 60
  // frames a second a full day is 5,184,000 frames, so this limit matters only for frame times
  // under 0.00864 s.
  if (std::ceil(seconds / frameTime - 1e-9) > static_cast<double>(kMaxFramesPerRequest))
    throw RequestError(named(key) + ": " + std::to_string(seconds) + " s is more than " +
                       std::to_string(kMaxFramesPerRequest) + " frames; ask for less at a time");
  return seconds;
}

}  // namespace tavi
