#include "analytics/fields.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include <fmt/format.h>

#include "engine/base/log.h"

namespace analytics {

namespace {

constexpr size_t kSessionBytes = 16;

// getrandom may return fewer bytes than asked or be interrupted by a signal.
bool fillFromSystem(unsigned char* bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::getrandom(bytes + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string newSessionId() {
  unsigned char bytes[kSessionBytes];
  if (!fillFromSystem(bytes, sizeof bytes)) {
    const int error = errno;
    // Only a very old kernel lacks getrandom; a session id is no secret, so
    // the library's own source is good enough there.
    engine::logWarning("analytics: the system random source is unavailable ({}); the session id comes from "
                       "std::random_device instead",
                       std::strerror(error));
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string hex;
  hex.reserve(2 * sizeof bytes);
  for (unsigned char b : bytes) hex += fmt::format("{:02x}", b);
  return hex;
}

std::string utcTimestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor, not a cast: times before 1970 would otherwise round towards it.
  const auto ms = floor<milliseconds>(when.time_since_epoch());
  const auto secs = floor<seconds>(ms);
  const auto milli = (ms - secs).count();
  const std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", stamp, milli);
}

}  // namespace analytics
