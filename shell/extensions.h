#pragma once
// A shuffle that draws from the operating system's cryptographic random source.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <ranges>

namespace Brindle {

namespace detail {

// Random bytes from the operating system (getrandom, else /dev/urandom),
// read in blocks on first need. Throws std::runtime_error when neither works.
class SystemRandomBytes {
 public:
  SystemRandomBytes() = default;
  SystemRandomBytes(const SystemRandomBytes&) = delete;
  SystemRandomBytes& operator=(const SystemRandomBytes&) = delete;
  ~SystemRandomBytes();

  std::uint8_t next();

 private:
  void refill();

  unsigned char buffer_[256];
  std::size_t filled_ = 0;
  std::size_t used_ = 0;
  bool useDevice_ = false;  // getrandom failed: read /dev/urandom
  int device_ = -1;
};

}  // namespace detail

struct Extensions {
  Extensions() = delete;

  // Gives one random byte per call.
  using ByteSource = std::function<std::uint8_t()>;

  // A uniformly random index in [0, n), n >= 2, by rejection: for n up to 255
  // one byte b at a time, redrawn while b >= n * (255 / n), index b % n; for
  // larger n the same rule over 4 bytes (8 above 2^32 - 1), read big-endian,
  // with UINT32_MAX (UINT64_MAX) in place of 255.
  static std::size_t RandomIndex(std::size_t n, const ByteSource& source);

  // Fisher-Yates from the end, in place, with one system random source for
  // the whole call. Lists of 0 or 1 element draw nothing.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void Shuffle(L& list) {
    if (std::ranges::size(list) < 2) return;
    detail::SystemRandomBytes source;
    Shuffle(list, [&source] { return source.next(); });
  }

  // The same with a given byte source.
  template <std::ranges::random_access_range L>
    requires std::ranges::sized_range<L>
  static void Shuffle(L& list, const ByteSource& source) {
    using Diff = std::ranges::range_difference_t<L>;
    auto first = std::ranges::begin(list);
    auto n = static_cast<std::size_t>(std::ranges::size(list));
    while (n > 1) {
      std::size_t k = RandomIndex(n, source);
      --n;
      std::ranges::iter_swap(first + static_cast<Diff>(k), first + static_cast<Diff>(n));
    }
  }
};

}  // namespace Brindle
