/*
 * Finds out why a file cannot be read by checking its status first and then briefly opening it.
 */
#include "engine/base/file_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string unreadableFileReason(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // ENOTDIR arises when a path continues below a plain file, as in "card.png/inside".
    if (errno == ENOENT || errno == ENOTDIR) return "does not exist";
    if (errno == EACCES) return "cannot be opened: permission denied (on a folder of its path)";
    return std::string("cannot be opened: ") + std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  // Checked before opening, since opening a pipe for reading would wait for a writer.
  if (!S_ISREG(st.st_mode)) return "is not a regular file (a pipe, a device or a socket)";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) return "cannot be opened: permission denied";
    return std::string("cannot be opened: ") + std::strerror(errno);
  }
  ::close(fd);
  return {};
}

}  // namespace engine
