#pragma once
// Where camera frames come from: a webcam, a video file, a folder of
// pictures, or pictures handed over by code (the automation protocol's
// camera requests). Every source answers the same question — the newest
// frame at this moment — so the tracker always works on the latest picture
// and never queues stale ones.
//
// Timed sources (video, folder, injected pictures) play at their frame rate
// on the clock they are given, looping; a webcam ignores the clock and
// gives the newest picture it captured.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace ar {

struct CameraFrame {
  cv::Mat bgr;
  std::uint64_t sequence = 0;  // grows with every new picture; 0: none yet
};

enum class CameraState { Closed, Running, NoCamera, Unreadable, Stopped };

class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // Opens the device or reads the files. False when it cannot; state() and
  // status() then say why. Never throws.
  virtual bool open() = 0;
  virtual void close() {}
  // The newest frame at `seconds` on the source's clock. False when there is
  // none (not opened, nothing captured yet).
  virtual bool latest(double seconds, CameraFrame& out) = 0;
  virtual CameraState state() const = 0;
  // What the scanning scene may show the user, in French ("" while running).
  virtual std::string status() const;
  // For logs: which device or file.
  virtual std::string describe() const = 0;
};

// The webcam with that index, through V4L2, asked for 640×480. Captures on
// its own thread from open() to close(). Webcams and video files go through
// the camera module (ar/video_module.h); folders of pictures do not.
std::unique_ptr<CameraSource> makeWebcamSource(int index, cv::Size size = {640, 480});
// A video file (at its own rate when `fps` is 0), or a folder of pictures
// played in name order (30 a second when `fps` is 0); looping.
std::unique_ptr<CameraSource> makeFileSource(const std::filesystem::path& path, double fps = 0);

// Pictures set by code, shown from the moment they are set on, in order at
// `fps`, looping (one picture: shown until replaced). Thread-safe.
class InjectedFrames : public CameraSource {
 public:
  void set(std::vector<cv::Mat> pictures, double fps = 30);
  // Reads picture files; false (and nothing changes) when one cannot be
  // read, with `error` naming it.
  bool setFiles(const std::vector<std::filesystem::path>& files, double fps, std::string& error);
  void clear();
  bool hasPictures() const;

  bool open() override { return true; }
  bool latest(double seconds, CameraFrame& out) override;
  CameraState state() const override { return hasPictures() ? CameraState::Running : CameraState::Closed; }
  std::string describe() const override { return "injected pictures"; }

 private:
  mutable std::mutex mutex_;
  std::vector<cv::Mat> pictures_;
  double fps_ = 30;
  double start_ = -1;          // clock time of the first frame; set on the first request
  std::uint64_t generation_ = 0;  // bumps on every set, so sequences never repeat
};

// The process's injected pictures: a running session shows them instead of
// its own camera for as long as there are some.
std::shared_ptr<InjectedFrames> injectedCamera();

}  // namespace ar
