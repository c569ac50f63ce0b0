#pragma once
// A 64-bit content hash (FNV-1a): keys the feature cache on the bytes of
// every picture and on the extraction parameters. Not cryptographic: it only
// has to change when the input changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ar {

class ContentHash {
 public:
  void add(const void* data, std::size_t size);
  void add(std::string_view text);
  template <class T>
  void addValue(const T& v) {
    add(&v, sizeof v);
  }
  std::uint64_t value() const { return h_; }
  // 16 lowercase hex digits.
  std::string hex() const;

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace ar
