/*
 * Folds bytes one at a time into a running 64-bit state, so the result depends on the order of the
 * add() calls as well as their content.
 */
#include "ar/content_hash.h"

#include <fmt/format.h>

namespace ar {

void ContentHash::add(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h_ ^= p[i];
    h_ *= 1099511628211ull;
  }
}

void ContentHash::add(std::string_view text) {
  // The length first, so ("ab","c") and ("a","bc") differ.
  addValue(static_cast<std::uint64_t>(text.size()));
  add(text.data(), text.size());
}

std::string ContentHash::hex() const { return fmt::format("{:016x}", h_); }

}  // namespace ar
