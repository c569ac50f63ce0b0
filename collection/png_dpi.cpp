/*
 * Reads and replaces the resolution stated in a PNG file without decoding its pixels. The file is
 * split into its chunks, and the rewrite copies them as they are, except that an old pHYs chunk is
 * dropped and a new one follows IHDR. The work is done on bytes in memory, and the file is written
 * only once the whole result exists.
 */
#include "collection/png_dpi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/png_file.h"

namespace collection {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The checksum that ends each PNG chunk, taken a byte at a time through a table that is built on
// the first call. Readers may reject a chunk whose checksum does not match.
std::uint32_t crc32(const std::uint8_t* data, size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// PNG numbers have their most significant byte first: 0, 0, 0, 9 reads as 9. The caller must make
// sure that four bytes are there.
std::uint32_t readU32(const Bytes& b, size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

void putU32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

Bytes readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Chunk {
  size_t start;  // offset of the length field
  size_t size;   // whole chunk: length, type, data and CRC
  std::string type;
};

// The chunks in file order; throws when the file is not a well-formed PNG.
std::vector<Chunk> chunks(const Bytes& b, const std::filesystem::path& file) {
  if (b.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), b.begin()))
    throw std::runtime_error(file.string() + " is not a PNG file");
  std::vector<Chunk> out;
  size_t at = kSignature.size();
  // An empty chunk takes 12 bytes: 4 each for length, type and CRC. IHDR with its 13 data bytes
  // takes 25, so the next chunk starts at 8 + 25 = 33.
  while (at + 12 <= b.size()) {
    size_t length = readU32(b, at);
    if (at + 12 + length > b.size()) break;
    out.push_back({at, 12 + length, std::string(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8)});
    at += 12 + length;
  }
  // withPngDpi places the new chunk behind IHDR, so without one the resolution would never be
  // written.
  if (out.empty() || out.front().type != "IHDR") throw std::runtime_error(file.string() + " is a damaged PNG file");
  return out;
}

}  // namespace

// The path serves only the error messages; the bytes come from the first argument.
std::vector<std::uint8_t> withPngDpi(const std::vector<std::uint8_t>& in, int dpi, const std::filesystem::path& file) {
  if (dpi <= 0) throw std::invalid_argument("the resolution must be positive");
  auto list = chunks(in, file);
  // Dots per metre, as the format stores it.
  auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  // For 300 dpi the value is 300 / 0.0254 = 11811.02, stored as 11811.
  Bytes phys;
  // The length counts the data alone: two 4-byte values and the unit byte.
  putU32(phys, 9);
  for (char ch : std::string("pHYs")) phys.push_back(static_cast<std::uint8_t>(ch));
  putU32(phys, perMetre);
  putU32(phys, perMetre);
  phys.push_back(1);  // unit: metre
  // The CRC covers type and data but not the length, hence the skipped 4 bytes and 4 + 9 = 13.
  putU32(phys, crc32(phys.data() + 4, 13));

  Bytes out(in.begin(), in.begin() + static_cast<long>(kSignature.size()));
  for (auto& c : list) {
    // Dropping the old chunk keeps the resolution from being stated twice.
    if (c.type == "pHYs") continue;
    out.insert(out.end(), in.begin() + static_cast<long>(c.start), in.begin() + static_cast<long>(c.start + c.size));
    if (c.type == "IHDR") out.insert(out.end(), phys.begin(), phys.end());
  }
  return out;
}

void setPngDpi(const std::filesystem::path& file, int dpi) {
  const Bytes out = withPngDpi(readFile(file), dpi, file);
  if (auto why = engine::writeWholeFile(file, out)) throw std::runtime_error(*why);
}

std::optional<int> pngDpi(const std::filesystem::path& file) {
  Bytes b = readFile(file);
  // A size of 21 is 12 plus 9 data bytes, and the unit sits at 8 + 4 + 4 = 16. Only the horizontal
  // value is read: 11811 * 0.0254 = 299.9994 rounds back to 300. A chunk without the metre unit
  // counts as no resolution.
  for (auto& c : chunks(b, file))
    if (c.type == "pHYs" && c.size == 21 && b[c.start + 16] == 1) return static_cast<int>(std::lround(readU32(b, c.start + 8) * 0.0254));
  return std::nullopt;
}

}  // namespace collection
