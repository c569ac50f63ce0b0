// The webcam and file sources.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "ar/camera_source.h"
#include "ar/picture_file.h"
#include "ar/video_module.h"
#include "engine/base/log.h"

namespace ar {
namespace {

// Reads a webcam on its own thread and keeps only the newest picture, so a slow caller skips
// pictures instead of falling behind. The destructor closes it, because the thread uses the
// members and must end before they do.
class WebcamSource : public CameraSource {
 public:
  WebcamSource(int index, cv::Size size) : index_(index), size_(size) {}
  ~WebcamSource() override { close(); }

  bool open() override {
    // Joins the thread of an earlier open(), even one whose loop has already returned: assigning
    // to a std::thread that is still joinable ends the program.
    close();
    const VideoModule& module = VideoModule::app();
    if (!module.loaded()) {
      state_ = CameraState::NoCamera;
      engine::logError("{}", module.error());
      return false;
    }
    std::string why;
    auto cap = module.openDevice(index_, size_, why);
    if (!cap) {
      state_ = CameraState::NoCamera;
      engine::logWarning("no camera at index {} (/dev/video{}: {}): plug in a webcam or choose another index", index_, index_,
                         why);
      return false;
    }
    capture_ = std::move(cap);
    // Set before the thread starts: the loop would return at once if running_ were still false,
    // and a Running written later could cover the Stopped it reports.
    state_ = CameraState::Running;
    running_ = true;
    thread_ = std::thread([this] { loop(); });
    return true;
  }

  void close() override {
    // The order matters: the flag ends the loop, the join waits for a read in progress, and only
    // then may the stream that the loop reads from be destroyed.
    running_ = false;
    if (thread_.joinable()) thread_.join();
    capture_.reset();
    // NoCamera and Stopped survive a close, so state() still tells why no pictures come.
    if (state_ == CameraState::Running) state_ = CameraState::Closed;
  }

  // The clock is ignored: a live camera has only its newest picture. Asking twice between two
  // reads gives the same sequence number.
  bool latest(double, CameraFrame& out) override {
    std::lock_guard lock(mutex_);
    if (frame_.empty()) return false;
    out.bgr = frame_;
    out.sequence = sequence_;
    return true;
  }

  CameraState state() const override { return state_; }
  std::string describe() const override { return "webcam " + std::to_string(index_); }

 private:
  void loop() {
    int failures = 0;
    while (running_) {
      cv::Mat m;
      if (!capture_->read(m)) {
        // Only failures in a row count, as a good read resets them. With 10 ms between tries, the
        // thread gives up after about half a second plus the time spent in the reads.
        if (++failures >= 50) {
          engine::logWarning("camera {} stopped delivering pictures", index_);
          state_ = CameraState::Stopped;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      failures = 0;
      // Taken after the read, so latest() never waits for the camera, only for this short
      // exchange.
      std::lock_guard lock(mutex_);
      frame_ = m;
      ++sequence_;
    }
  }

  int index_;
  cv::Size size_;
  std::unique_ptr<VideoStream> capture_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<CameraState> state_{CameraState::Closed};
  std::mutex mutex_;
  cv::Mat frame_;
  std::uint64_t sequence_ = 0;
};

// A folder of pictures, all decoded at open, played in name order.
class FolderSource : public CameraSource {
 public:
  FolderSource(std::filesystem::path folder, double fps) : folder_(std::move(folder)), fps_(fps > 0 ? fps : 30) {}

  bool open() override {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An error, such as a missing folder, ends the walk without throwing; with no file found,
    // open() then fails as Unreadable.
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
      if (hasPictureExtension(it->path())) files.push_back(it->path());
    // Directory order is unspecified. The sort compares text, so "10.png" plays before "2.png";
    // pad the numbers with zeros.
    std::sort(files.begin(), files.end());
    frames_.clear();
    for (auto& f : files) {
      cv::Mat m;
      std::string problem;
      if (!readPictureFile(f, m, problem))
        engine::logWarning("camera pictures: {} {}; it is left out", f.string(), problem);
      else
        frames_.push_back(m);
    }
    if (frames_.empty()) {
      state_ = CameraState::Unreadable;
      engine::logWarning("camera pictures: no readable picture in {}; put PNG or JPEG files there", folder_.string());
      return false;
    }
    state_ = CameraState::Running;
    start_ = -1;
    return true;
  }

  bool latest(double seconds, CameraFrame& out) override {
    if (frames_.empty()) return false;
    // The first call sets time zero, and a clock that jumps back starts the folder again from its
    // first picture.
    if (start_ < 0 || seconds < start_) start_ = seconds;
    // The small addition keeps rounding from losing a picture: 0.29 s at 100 fps computes as
    // 28.999999999999996 and must give 29. With 4 pictures, index 29 shows picture 1 (29 % 4) with
    // sequence 30, so the number keeps growing while the pictures loop.
    auto index = std::uint64_t(std::floor((seconds - start_) * fps_ + 1e-9));
    out.bgr = frames_[size_t(index % frames_.size())];
    out.sequence = index + 1;
    return true;
  }

  CameraState state() const override { return state_; }
  std::string describe() const override { return "pictures in " + folder_.string(); }

 private:
  std::filesystem::path folder_;
  double fps_;
  double start_ = -1;
  std::vector<cv::Mat> frames_;
  CameraState state_ = CameraState::Closed;
};

// A video file, decoded forward as its clock advances, looping at the end.
class VideoSource : public CameraSource {
 public:
  VideoSource(std::filesystem::path file, double fps) : file_(std::move(file)), fps_(fps) {}

  bool open() override {
    capture_.reset();
    std::string why;
    double native = 0;
    if (!VideoModule::app().loaded()) {
      state_ = CameraState::Unreadable;
      engine::logError("{}", VideoModule::app().error());
      return false;
    }
    // Opening counts as a success only once a first picture is decoded into current_. An empty
    // reason after a failure means that the file opened but gave no picture.
    if (auto kind = notAFile(file_); !kind.empty())
      why = kind;
    else if (auto cap = VideoModule::app().openFile(file_, native, why); cap && cap->read(current_))
      capture_ = std::move(cap);
    else if (why.empty())
      why = "it holds no picture";
    if (!capture_) {
      state_ = CameraState::Unreadable;
      engine::logWarning("camera video {} cannot be read ({}): check the path, or use a folder of pictures", file_.string(), why);
      return false;
    }
    // A rate given by the caller wins. Otherwise the file's own rate is used if it lies between 0
    // and 240, both excluded, and 30 if not.
    if (!(fps_ > 0)) fps_ = native > 0 && native < 240 ? native : 30;
    // Picture 0 is already in current_, so nothing more is decoded until the clock reaches picture
    // 1.
    decoded_ = 0;
    start_ = -1;
    state_ = CameraState::Running;
    return true;
  }

  void close() override { capture_.reset(); }

  bool latest(double seconds, CameraFrame& out) override {
    if (!capture_) return false;
    if (start_ < 0 || seconds < start_) start_ = seconds;
    auto wanted = std::uint64_t(std::floor((seconds - start_) * fps_ + 1e-9));
    // Decode forward to the wanted frame; skipped frames are never processed.
    while (decoded_ < wanted) {
      // A new Mat for each picture: those handed out earlier share their pixels with current_, and
      // decoding into it could change them.
      cv::Mat next;
      // At the end of the file, reopen it and read its first picture. For 10 pictures and wanted
      // 12, the read after decoded_ 9 fails, the reopened file gives picture 0 as number 10, and
      // the loop ends on picture 2. If reopening fails too, the last picture stays.
      if (!capture_->read(next) && !(rewind() && capture_->read(next))) break;
      current_ = next;
      ++decoded_;
    }
    out.bgr = current_;
    out.sequence = decoded_ + 1;
    return !current_.empty();
  }

  CameraState state() const override { return state_; }
  std::string describe() const override { return "video " + file_.string(); }

 private:
  // Back to the first picture, by opening the file again: every decoder
  // can, where seeking depends on the file's index.
  bool rewind() {
    double ignored = 0;
    std::string why;
    auto again = VideoModule::app().openFile(file_, ignored, why);
    // The old stream is replaced only once the new one is open, so capture_ is never null here.
    if (!again) return false;
    capture_ = std::move(again);
    return true;
  }

  std::filesystem::path file_;
  double fps_;
  std::unique_ptr<VideoStream> capture_;
  cv::Mat current_;
  // Number of the picture in current_, counted from open() on and not reset when the file loops.
  std::uint64_t decoded_ = 0;
  double start_ = -1;
  CameraState state_ = CameraState::Closed;
};

}  // namespace

std::unique_ptr<CameraSource> makeWebcamSource(int index, cv::Size size) { return std::make_unique<WebcamSource>(index, size); }

std::unique_ptr<CameraSource> makeFileSource(const std::filesystem::path& path, double fps) {
  // With an error code, a path that does not exist gives false instead of throwing; it goes to
  // VideoSource, whose open() reports the problem.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::make_unique<FolderSource>(path, fps);
  return std::make_unique<VideoSource>(path, fps);
}

}  // namespace ar
