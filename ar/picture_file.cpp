/*
 * Turns a path into decoded BGR pixels, or into the words that explain why not. The checks go from
 * cheap to costly: the kind of file at the path, the kind and size of what was opened, the bytes
 * themselves, the dimensions in the header, and the decoder last. The header readers look only at
 * raw bytes and give nothing for a layout they don't know, which leaves the verdict to the
 * decoder.
 */
#include "ar/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>
#include "ar/frame_guard.h"
#include "ar/picture_codec.h"

namespace ar {
namespace {

// No picture worth scanning comes near this; a bigger file is not read.
constexpr std::int64_t kMaxFileBytes = 256ll << 20;
constexpr const char* kWhatToGive = "give a PNG, JPEG or BMP file";

// The caller must have checked that `at + bytes` lies within the string, and four bytes is the
// most that fits. The cast keeps bytes from 0x80 up from being sign-extended: 02 80 gives 2·256 +
// 128 = 640.
std::uint32_t bigEndian(const std::string& b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}

// Same preconditions as bigEndian, but the last byte is the most significant, so 80 02 gives 640.
std::uint32_t littleEndian(const std::string& b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
  return v;
}

// Hops from segment to segment until a frame header states the size. The caller has already
// matched the two start bytes, hence the start at 2; each round needs four bytes, a marker and its
// length, and moves forward by at least one, so the walk ends.
std::optional<cv::Size> jpegSize(const std::string& b) {
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    unsigned marker = static_cast<unsigned char>(b[at + 1]);
    // A marker may be preceded by several 0xFF bytes; moving on by one lets the last of them pair
    // with the marker code.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before any frame header
    std::uint32_t length = bigEndian(b, at + 2, 2);
    if (length < 2) return std::nullopt;
    // Three codes in this range are not frame headers: C4 holds Huffman tables, CC holds
    // arithmetic coding conditions and C8 is reserved.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Marker, length and sample precision take five bytes, then come height and width in that
      // order, two bytes each, nine in all.
      if (at + 9 > b.size()) return std::nullopt;
      return cv::Size(int(bigEndian(b, at + 7, 2)), int(bigEndian(b, at + 5, 2)));
    }
    // The length counts its own two bytes but not the marker's, so a length of 16 moves on by 18;
    // this is also why a length below 2 is refused.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::string notAFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto st = fs::status(path, ec);
  // A missing path can show up as an error too; it is let through because the switch has a better
  // message for it.
  if (ec && ec != std::errc::no_such_file_or_directory)
    return "cannot be looked at (" + ec.message() + "); check the folders' permissions";
  switch (st.type()) {
    case fs::file_type::regular: return "";
    case fs::file_type::not_found:
      // status() follows links, so a dangling link looks missing; only symlink_status() sees the
      // link itself.
      if (fs::is_symlink(fs::symlink_status(path, ec))) return "is a symbolic link to nothing; check the path";
      return "does not exist; check the path (relative paths start from the working folder)";
    case fs::file_type::directory: return "is a folder, not a picture file";
    case fs::file_type::fifo: return "is a named pipe, not a picture file";
    case fs::file_type::character:
    case fs::file_type::block: return "is a device, not a picture file";
    case fs::file_type::socket: return "is a socket, not a picture file";
    default: return "is not a regular file";
  }
}

bool hasPictureExtension(const std::filesystem::path& path) {
  auto ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

std::optional<cv::Size> headerSize(const std::string& b) {
  static const char png[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  // Width and height end at byte 24. They are unsigned, so a value above INT32_MAX would turn
  // negative as an int; clamped, it stays huge and is refused as too large rather than as damaged.
  if (b.size() >= 24 && std::memcmp(b.data(), png, 8) == 0 && b.compare(12, 4, "IHDR") == 0)
    return cv::Size(int(std::min<std::uint32_t>(bigEndian(b, 16, 4), INT32_MAX)),
                    int(std::min<std::uint32_t>(bigEndian(b, 20, 4), INT32_MAX)));
  if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) return jpegSize(b);
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    // The info header's own size, after the 14-byte file header, tells the layouts apart: the
    // 12-byte one has 16-bit sides, the others are read as signed 32-bit.
    std::uint32_t header = littleEndian(b, 14, 4);
    if (header == 12) return cv::Size(int(littleEndian(b, 18, 2)), int(littleEndian(b, 20, 2)));
    // INT32_MIN has no positive counterpart in 32 bits, so std::abs would overflow on it; it is
    // mapped to INT32_MAX instead.
    auto w = std::int32_t(littleEndian(b, 18, 4)), h = std::int32_t(littleEndian(b, 22, 4));
    // A negative height means rows stored top down.
    return cv::Size(w == INT32_MIN ? INT32_MAX : std::abs(w), h == INT32_MIN ? INT32_MAX : std::abs(h));
  }
  return std::nullopt;
}

bool readPictureFile(const std::filesystem::path& file, cv::Mat& bgr, std::string& problem) {
  // Released first, so that each failure below leaves the caller with an empty picture, even when
  // the Mat held one before.
  bgr.release();
  if (auto kind = notAFile(file); !kind.empty()) {
    problem = kind + "; " + kWhatToGive;
    return false;
  }
  // Non-blocking, so that a file swapped for a pipe after the check above
  // still cannot hold us; what was opened is checked again.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = fmt::format("cannot be opened ({}); check its permissions", std::strerror(errno));
    return false;
  }
  // Closes the descriptor on every way out, including an exception while the buffer is allocated.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = std::string("is not a regular file; ") + kWhatToGive;
    return false;
  }
  // Checked before the buffer is allocated; exactly 256 MB still passes.
  if (st.st_size > kMaxFileBytes) {
    problem = fmt::format("is {} MB, too large for a picture; {} of a few MB", st.st_size >> 20, kWhatToGive);
    return false;
  }
  std::string bytes(size_t(st.st_size), '\0');
  size_t got = 0;
  // read() may deliver less than asked, so it is repeated until the size seen by fstat is reached.
  // Zero bytes before that means the file shrank meanwhile; anything appended meanwhile is
  // ignored.
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = n < 0 ? fmt::format("cannot be read ({})", std::strerror(errno)) : "was cut short while being read";
      return false;
    }
    got += size_t(n);
  }
  if (bytes.empty()) {
    problem = std::string("is empty; ") + kWhatToGive;
    return false;
  }
  if (auto size = headerSize(bytes)) {
    if (size->width <= 0 || size->height <= 0) {
      problem = std::string("has a damaged header (no width or height); ") + kWhatToGive;
      return false;
    }
    // Multiplied as double because 100000 × 100000 = 10^10 would overflow an int.
    if (double(size->width) * size->height > kMaxFramePixels) {
      problem = fmt::format("claims {}×{} pixels, more than the {} megapixels a picture may have; give a smaller picture",
                            size->width, size->height, int(kMaxFramePixels / 1e6));
      return false;
    }
  }
  bgr = decodePicture({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
  if (bgr.empty()) {
    problem = std::string("cannot be read as a picture (damaged, or not a picture); ") + kWhatToGive;
    return false;
  }
  return true;
}

}  // namespace ar
