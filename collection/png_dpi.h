#pragma once
// The print resolution stored in a PNG file (its pHYs chunk), so that a
// printer or an image program shows a card at its real size.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace collection {

// The PNG file `png` with a pHYs chunk of `dpi` dots per inch, replacing any
// previous one. Throws std::runtime_error naming `file` when `png` is not a
// PNG file.
std::vector<std::uint8_t> withPngDpi(const std::vector<std::uint8_t>& png, int dpi, const std::filesystem::path& file);
// Rewrites `file` with a pHYs chunk of `dpi` dots per inch, replacing any
// previous one. Throws std::runtime_error when the file is not a PNG or
// cannot be written.
void setPngDpi(const std::filesystem::path& file, int dpi);
// The resolution a PNG declares, rounded to whole dots per inch; nothing
// when it declares none (or declares only an aspect ratio).
std::optional<int> pngDpi(const std::filesystem::path& file);

}  // namespace collection
