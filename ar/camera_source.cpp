/*
 * Gives each camera state its text for the user, and plays a replaceable set of pictures as if it
 * were a camera. setFiles() decodes files and passes them to set(), which swaps the whole set;
 * latest() then picks a picture from the clock, looping at the end. Both lock the same mutex, so
 * no picture is picked from a half-replaced set.
 */
#include "ar/camera_source.h"

#include <cmath>

#include "ar/picture_file.h"

namespace ar {

std::string CameraSource::status() const {
  switch (state()) {
    case CameraState::Running: return "";
    case CameraState::Closed: return "Caméra arrêtée";
    case CameraState::NoCamera: return "Aucune caméra trouvée";
    case CameraState::Unreadable: return "Vidéo illisible";
    case CameraState::Stopped: return "La caméra ne répond plus";
  }
  return "";
}

void InjectedFrames::set(std::vector<cv::Mat> pictures, double fps) {
  std::lock_guard lock(mutex_);
  pictures_.clear();
  for (auto& p : pictures)
    if (!p.empty()) pictures_.push_back(p);
  fps_ = fps > 0 ? fps : 30;
  start_ = -1;
  // Forms the high part of the sequence in latest(), so a new set never repeats the old numbers:
  // generation 2 starts at 2 * 2^40 + 1.
  ++generation_;
}

// All or nothing: one unreadable file leaves the current set playing.
bool InjectedFrames::setFiles(const std::vector<std::filesystem::path>& files, double fps, std::string& error) {
  std::vector<cv::Mat> pictures;
  for (auto& f : files) {
    cv::Mat m;
    std::string problem;
    if (!readPictureFile(f, m, problem)) {
      error = "camera picture " + f.string() + " " + problem;
      return false;
    }
    pictures.push_back(m);
  }
  set(std::move(pictures), fps);
  return true;
}

void InjectedFrames::clear() { set({}, fps_); }

bool InjectedFrames::hasPictures() const {
  std::lock_guard lock(mutex_);
  return !pictures_.empty();
}

bool InjectedFrames::latest(double seconds, CameraFrame& out) {
  std::lock_guard lock(mutex_);
  if (pictures_.empty()) return false;
  if (start_ < 0 || seconds < start_) start_ = seconds;
  auto index = std::uint64_t(std::floor((seconds - start_) * fps_ + 1e-9));
  out.bgr = pictures_[size_t(index % pictures_.size())];
  // Like a camera held still, a single picture is a new frame at every tick.
  out.sequence = (generation_ << 40) + index + 1;
  return true;
}

std::shared_ptr<InjectedFrames> injectedCamera() {
  static auto frames = std::make_shared<InjectedFrames>();
  return frames;
}

}  // namespace ar
