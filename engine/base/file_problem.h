#pragma once
// Why a file the program was pointed at cannot be read, in words a message
// can quote, from what the system says about it.

#include <filesystem>
#include <string>

namespace engine {

// Empty when `file` is a regular file this process can open for reading;
// else "does not exist", "is a folder, not a file", "is not a regular file
// (a pipe, a device or a socket)", "cannot be opened: permission denied" or
// "cannot be opened: <the system's reason>".
std::string unreadableFileReason(const std::filesystem::path& file);

}  // namespace engine
