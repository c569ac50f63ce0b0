#pragma once
// Reading a camera picture or a picture to scan from a file, safely: only a
// regular file is read (a named pipe would block for ever, a device never
// end), its size is taken from the header before anything is decoded (a
// forged header claiming 100000×100000 pixels is refused without
// allocating gigabytes: the limit is the recogniser's, kMaxFramePixels),
// and no decoder error escapes.

#include <filesystem>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

namespace ar {

// For a path that is not a regular file, what it is ("is a folder",
// "is a named pipe", "does not exist"...); "" for a regular file (links
// are followed).
std::string notAFile(const std::filesystem::path& path);

// .png, .jpg, .jpeg or .bmp, in any case.
bool hasPictureExtension(const std::filesystem::path& path);

// Width and height as a PNG, JPEG or BMP header states them; nothing for
// another or a damaged header.
std::optional<cv::Size> headerSize(const std::string& bytes);

// Decodes the picture into 8-bit BGR. On failure returns false and sets
// `problem` to what follows the file's name in a message, what to do
// included ("is a named pipe, not a picture file; give a PNG, JPEG or BMP
// file").
bool readPictureFile(const std::filesystem::path& file, cv::Mat& bgr, std::string& problem);

}  // namespace ar
