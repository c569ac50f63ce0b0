/*
 * Turns RGBA pixels into a PNG in memory and then puts the finished bytes on disk with plain POSIX
 * calls. SDL_image does the encoding and sends its output through a custom SDL stream into a byte
 * vector. Keeping the two stages apart means that a picture that cannot be encoded never touches
 * the target file. Failures travel up as text: the encoder fills an error string and returns no
 * bytes, while the file functions return a message, or nothing on success.
 */
#include "engine/render/png_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

SDL_RWops* memoryWriter(std::vector<std::uint8_t>& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // SDL takes plain function pointers, so the callbacks below capture nothing and reach the vector
  // through this slot.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only asking where the stream is: PNG is written straight through.
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1);
    // Writes only append, so the current position and the end are the same: after 33 bytes both
    // answers are 33.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return static_cast<Sint64>(bytes.size());
    return SDL_SetError("the picture encoder tried to seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size * count);
    // SDL expects the number of items written, not of bytes.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    // Frees the stream alone; the vector stays with the caller.
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

namespace {

// Takes the error number as an argument because errno may have changed by the time the message is
// built, for instance through close() or the removal of the file.
std::string failed(const std::filesystem::path& file, int error) {
  std::string what = "cannot write " + file.string() + ": " + std::strerror(error);
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return what + "; free some disk space or write it elsewhere";
  return what + "; check that its folder exists and can be written";
}

}  // namespace

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, std::string& error) {
  std::vector<std::uint8_t> out;
  // The surface borrows the pixels instead of copying them, so `rgba` must stay valid until it is
  // freed. Rows must be packed, width * 4 bytes apart.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return {};
  }
  SDL_RWops* rw = memoryWriter(out);
  // The final 1 hands the stream over: SDL_image closes it, which also frees it, so it must not be
  // closed again here.
  const int rc = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
  SDL_FreeSurface(surface);
  if (rc != 0 || out.empty()) {
    error = rw ? IMG_GetError() : SDL_GetError();
    return {};
  }
  return out;
}

std::optional<std::string> writeWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return failed(file, errno);
  size_t done = 0;
  int error = 0;
  // write() may take only part of the data. Of 5000 bytes it might accept 4096, and the next pass
  // then offers the remaining 904. An interrupted call is simply repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems only report a full disk when the file is closed.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return std::nullopt;
  // Collects errors of the clean-up so that they neither throw nor replace the reason being
  // reported.
  std::error_code ignored;
  // A device such as /dev/full is not ours to remove.
  if (std::filesystem::is_regular_file(file, ignored)) std::filesystem::remove(file, ignored);
  return failed(file, error);
}

std::optional<std::string> savePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height) {
  std::string error;
  const std::vector<std::uint8_t> png = encodePng(rgba, width, height, error);
  if (png.empty()) return "cannot make the PNG picture for " + file.string() + ": " + error;
  return writeWholeFile(file, png);
}

}  // namespace engine
