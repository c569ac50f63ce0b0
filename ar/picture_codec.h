#pragma once
// Pictures to and from bytes, on the same decoders the rest of the app draws
// with (SDL_image): PNG, JPEG and BMP only, each recognised by its first
// bytes rather than by a file name, so no other decoder ever sees outside
// input. Nothing here throws.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

// The picture in `bytes` as 8-bit BGR (grey and palette pictures expanded,
// transparency dropped); empty when the bytes are not a PNG, JPEG or BMP
// picture or cannot be decoded. Check the size a header claims
// (headerSize) before calling this on outside input.
cv::Mat decodePicture(std::span<const unsigned char> bytes);

// The JPEG encoding of a BGR picture at `quality` (1 to 100); empty, with
// `error` set, when it cannot be made.
std::vector<std::uint8_t> encodeJpeg(const cv::Mat& bgr, int quality, std::string& error);

// Writes a BGR picture as a PNG file, every write checked; gives why it
// failed, naming the file, or nothing.
std::optional<std::string> writePng(const std::filesystem::path& file, const cv::Mat& bgr);

}  // namespace ar
