// The camera module: webcams and video files through OpenCV's video input.

#include <cstdio>
#include <exception>
#include <memory>

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>

#include "ar/video_module_abi.h"

struct tavi_video {
  cv::VideoCapture capture;
};

namespace {

// The callers say what failed in words of their own ("no camera at index
// 0: plug in a webcam..."); OpenCV's own warnings would only repeat it.
[[maybe_unused]] const bool quiet = [] {
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
  return true;
}();

void say(char* error, int size, const char* what) {
  if (error && size > 0) std::snprintf(error, size_t(size), "%s", what);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) tavi_video* tavi_video_open_device(int index, int width, int height, char* error,
                                                                            int errorSize) {
  try {
    auto video = std::make_unique<tavi_video>();
    if (!video->capture.open(index, cv::CAP_V4L2)) {
      say(error, errorSize, "the device does not answer");
      return nullptr;
    }
    video->capture.set(cv::CAP_PROP_FRAME_WIDTH, width);
    video->capture.set(cv::CAP_PROP_FRAME_HEIGHT, height);
    // The driver's own queue would hand out stale frames.
    video->capture.set(cv::CAP_PROP_BUFFERSIZE, 1);
    return video.release();
  } catch (const std::exception& e) {
    say(error, errorSize, e.what());
    return nullptr;
  }
}

__attribute__((visibility("default"))) tavi_video* tavi_video_open_file(const char* path, double* fps, char* error,
                                                                          int errorSize) {
  try {
    auto video = std::make_unique<tavi_video>();
    // File decoders only: "any" would also probe for USB and network
    // cameras, slowly, with a path that is not theirs.
    bool opened = false;
    for (int decoder : {cv::CAP_FFMPEG, cv::CAP_GSTREAMER, cv::CAP_OPENCV_MJPEG})
      if (!opened) opened = video->capture.open(path, decoder);
    if (!opened) {
      say(error, errorSize, "no video decoder can read it");
      return nullptr;
    }
    const double native = video->capture.get(cv::CAP_PROP_FPS);
    if (fps) *fps = native > 0 ? native : 0;
    return video.release();
  } catch (const std::exception& e) {
    say(error, errorSize, e.what());
    return nullptr;
  }
}

__attribute__((visibility("default"))) int tavi_video_read(tavi_video* video, cv::Mat* frame) {
  try {
    return video && frame && video->capture.read(*frame) && !frame->empty() ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

__attribute__((visibility("default"))) void tavi_video_close(tavi_video* video) {
  try {
    delete video;
  } catch (...) {
  }
}
}
