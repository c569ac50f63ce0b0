/*
 * Turns target descriptions into decoded pictures, reading each file into memory and using the
 * same bytes for the decoding and the hash. The single loader reports failure by returning false
 * with a message. The batch loader logs that message and goes on, so a bad file costs only its own
 * target.
 */
#include "ar/image_target.h"

#include <fstream>
#include <iterator>

#include <opencv2/imgproc.hpp>

#include "ar/content_hash.h"
#include "ar/picture_codec.h"
#include "engine/base/log.h"
#include "engine/files/resources.h"

namespace ar {

std::filesystem::path defaultPicturePath(std::string_view targetName) {
  return engine::Resources::root() / "Cards" / "Pictures" / (std::string(targetName) + ".png");
}

bool loadTargetPicture(const ImageTarget& target, TargetPicture& out, std::string& error) {
  const std::string path = target.picture.string();
  std::error_code ec;
  // The error_code overload returns false rather than throwing, so an unreachable path ends here
  // like a missing file or a directory.
  if (!std::filesystem::is_regular_file(target.picture, ec)) {
    error = "image target \"" + target.name + "\": picture " + path +
            " not found; check the target's name or its picture path";
    return false;
  }
  std::ifstream in(target.picture, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cv::Mat decoded = decodePicture(bytes);
  if (decoded.empty() || decoded.cols < 32 || decoded.rows < 32) {
    error = "image target \"" + target.name + "\": picture " + path +
            " cannot be read as a picture (empty, damaged or too small); replace the file with a PNG or JPEG";
    return false;
  }
  ContentHash h;
  h.add(bytes.data(), bytes.size());
  // Written only after the checks, so a rejected picture leaves out as it was.
  out.target = target;
  out.bgr = decoded;
  out.contentHash = h.value();
  return true;
}

std::vector<TargetPicture> loadTargetPictures(const std::vector<ImageTarget>& targets) {
  // Skipped targets leave no gap, so an index here need not match the one in targets.
  std::vector<TargetPicture> out;
  out.reserve(targets.size());
  for (const auto& t : targets) {
    TargetPicture p;
    std::string error;
    if (loadTargetPicture(t, p, error))
      out.push_back(std::move(p));
    else
      engine::logError("{}; this target is skipped", error);
  }
  return out;
}

}  // namespace ar
