#pragma once
// Webcams and video files, through the camera module (libtavi_videoio.so)
// loaded the first time one is opened. The module is looked for only beside
// the running program (never through a variable or the working folder, so
// nothing from outside decides what code runs); without it, opening fails
// with a message saying to rebuild.

#include <filesystem>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

struct tavi_video;

namespace ar {

class VideoModule;

// An open webcam or video file. Not thread-safe: one reader at a time.
class VideoStream {
 public:
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;
  // The next picture; false at a video's end or when a camera stops.
  bool read(cv::Mat& frame);

 private:
  friend class VideoModule;
  VideoStream(const VideoModule& module, tavi_video* video) : module_(module), video_(video) {}
  const VideoModule& module_;
  tavi_video* video_;
};

class VideoModule {
 public:
  // The module beside the running program, loaded on the first call.
  static const VideoModule& app();
  // The module in `file` (the app uses app()). A module once loaded stays
  // loaded for the life of the process.
  explicit VideoModule(const std::filesystem::path& file);
  VideoModule(const VideoModule&) = delete;
  VideoModule& operator=(const VideoModule&) = delete;

  bool loaded() const { return error_.empty(); }
  // Why it could not be loaded, what to do included; "" when loaded.
  const std::string& error() const { return error_; }

  // Null when it cannot be opened, with `error` saying why.
  std::unique_ptr<VideoStream> openDevice(int index, cv::Size size, std::string& error) const;
  // `fps` receives the file's frame rate, 0 when it does not say.
  std::unique_ptr<VideoStream> openFile(const std::filesystem::path& file, double& fps, std::string& error) const;

 private:
  friend class VideoStream;
  std::string error_;
  tavi_video* (*openDevice_)(int, int, int, char*, int) = nullptr;
  tavi_video* (*openFile_)(const char*, double*, char*, int) = nullptr;
  int (*read_)(tavi_video*, cv::Mat*) = nullptr;
  void (*close_)(tavi_video*) = nullptr;
};

// The camera module's file name.
inline constexpr const char* kVideoModuleName = "libtavi_videoio.so";

}  // namespace ar
