/*
 * Supplies random bytes from the operating system and turns bytes into unbiased indexes. next()
 * hands out buffered bytes one at a time and calls refill() when the buffer is spent.
 * RandomIndex() takes its bytes from whatever source the caller passes, so the two parts meet only
 * through that callback.
 */
#include "shell/extensions.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace Brindle {

namespace detail {

SystemRandomBytes::~SystemRandomBytes() {
  if (device_ >= 0) ::close(device_);
}

std::uint8_t SystemRandomBytes::next() {
  // Both counters start at 0, so the first call fills the buffer. A throwing refill() leaves them
  // equal, so the next call tries again.
  if (used_ == filled_) refill();
  return buffer_[used_++];
}

void SystemRandomBytes::refill() {
  std::string getrandomFault;
  if (!useDevice_) {
    ssize_t got;
    do got = ::getrandom(buffer_, sizeof buffer_, 0);
    while (got < 0 && errno == EINTR);
    if (got > 0) {
      filled_ = static_cast<std::size_t>(got);
      used_ = 0;
      return;
    }
    getrandomFault = got < 0 ? std::strerror(errno) : "no bytes";
    // Stays set for this object's lifetime, so later refills go straight to the device, whose
    // descriptor is kept open between them.
    useDevice_ = true;
  }
  if (device_ < 0) {
    device_ = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device_ < 0)
      throw std::runtime_error("no cryptographic random source: getrandom failed (" + getrandomFault +
                               ") and /dev/urandom could not be opened (" + std::strerror(errno) + ")");
  }
  ssize_t got;
  do got = ::read(device_, buffer_, sizeof buffer_);
  while (got < 0 && errno == EINTR);
  if (got <= 0)
    throw std::runtime_error(std::string("no cryptographic random source: reading /dev/urandom failed (") +
                             (got < 0 ? std::strerror(errno) : "end of file") + ")");
  filled_ = static_cast<std::size_t>(got);
  used_ = 0;
}

}  // namespace detail

std::size_t Extensions::RandomIndex(std::size_t n, const ByteSource& source) {
  if (n < 2) throw std::invalid_argument("RandomIndex: needs at least two choices");
  if (n <= 255) {
    // The largest multiple of n up to 255. For n = 100 it is 200, so each index comes from exactly
    // two bytes, while 200 to 255 would favour 0 to 55.
    const unsigned limit = static_cast<unsigned>(n) * (255u / static_cast<unsigned>(n));
    unsigned b;
    do b = source();
    while (b >= limit);
    return b % n;
  }
  // From 256 choices on, 255 / n is 0 and no byte would be accepted: draw
  // wider values with the same rule.
  const bool fourBytes = n <= std::numeric_limits<std::uint32_t>::max();
  const int width = fourBytes ? 4 : 8;
  const std::uint64_t max = fourBytes ? std::numeric_limits<std::uint32_t>::max() : std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t choices = n;
  const std::uint64_t limit = choices * (max / choices);
  std::uint64_t value;
  do {
    // A rejected value is dropped whole, and the retry draws width fresh bytes.
    value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | source();
  } while (value >= limit);
  return static_cast<std::size_t>(value % choices);
}

}  // namespace Brindle
