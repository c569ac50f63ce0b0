#pragma once
// PNG files written so that a failure is reported as what it is (a full disk,
// a folder that cannot be written) and never left behind as a truncated file
// that only a later reader finds out about. The picture is encoded in memory
// first, then written with every write and the close checked.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

// An SDL stream that appends what an encoder writes to `out` (which must
// outlive it); closing the stream frees it. Null when SDL is out of memory.
SDL_RWops* memoryWriter(std::vector<std::uint8_t>& out);

// The PNG encoding of `width` x `height` RGBA pixels, rows from the top.
// Empty, with `error` set, when it cannot be made.
std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, std::string& error);

// Makes `bytes` the whole content of `file`. On failure the partial file is
// removed; gives why it failed, naming the file, or nothing.
std::optional<std::string> writeWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Both of the above; gives why it failed, or nothing.
std::optional<std::string> savePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height);

}  // namespace engine
