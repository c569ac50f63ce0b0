#pragma once
// The tracker's own thread. It opens the camera and, meanwhile on a thread
// of its own, builds (or reads back) the target database, then takes the
// newest camera frame again and again — frames that arrived meanwhile are
// skipped, so latency stays one frame — and follows the cards in it. The
// camera's pictures are handed on from the first one, before the database
// is ready. Frames the recogniser cannot take (frame_guard.h) are skipped
// with one log line per kind, and a frame on which OpenCV throws is logged
// and skipped: no frame ends the worker. It never touches scene objects:
// what it finds waits in a queue that the main thread empties once per frame.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <glm/mat4x4.hpp>
#include <opencv2/core.hpp>

#include "ar/camera_source.h"
#include "ar/card_tracker.h"
#include "ar/database_cache.h"
#include "ar/image_target.h"
#include "ar/pose.h"

namespace ar {

enum class PoseSpace { Camera, View };

// A database load started before the worker, while the scene's targets
// were still coming in one by one (see ArSession): the worker takes it
// over when it is for the same targets, and asks `stop` when it leaves.
struct PreparedDatabase {
  std::vector<ImageTarget> targets;
  std::shared_future<DatabaseLoad> load;
  std::stop_source stop;
};

struct WorkerSettings {
  int cameraIndex = 0;
  std::filesystem::path cameraPath;  // a video or a folder of pictures; empty: the webcam
  double fieldOfView = 60;
  PoseSpace poseSpace = PoseSpace::View;
  float viewHeight = 10;
  std::filesystem::path cacheFolder;  // of the feature database; empty: defaultDatabaseFolder()
  TrackerParams tracker;
  PreparedDatabase prepared;  // none: the worker loads its own
};

struct TargetEvent {
  TrackEvent::Kind kind = TrackEvent::Kind::Updated;
  std::string name;
  glm::mat4 pose{1.0f};
  std::array<cv::Point2f, 4> corners{};
};

class TrackingWorker {
 public:
  TrackingWorker(WorkerSettings settings, std::vector<ImageTarget> targets);
  // Stops the thread. A feature extraction in progress (the first run
  // without a cache takes seconds) is abandoned within one of its steps, so
  // leaving the scanning scene does not wait for it; nothing is cached.
  ~TrackingWorker();
  TrackingWorker(const TrackingWorker&) = delete;
  TrackingWorker& operator=(const TrackingWorker&) = delete;

  // Replaces the targets; the database is rebuilt on the worker thread and
  // every found card is lost. A build still running for the old targets is
  // abandoned.
  void setTargets(std::vector<ImageTarget> targets);
  // The main thread's clock (seconds), which timed sources play on.
  void setClock(double seconds);

  // Events since the last call, oldest first.
  std::vector<TargetEvent> takeEvents();
  // The newest processed frame as RGBA, if one came since the last call.
  bool takeFrame(std::vector<std::uint8_t>& rgba, cv::Size& size);

  // French text for the scanning scene: "" while all is well.
  std::string status() const;
  CameraState cameraState() const { return cameraState_; }
  bool databaseReady() const { return ready_; }
  int targetCount() const { return targetCount_; }

  // Bounded waits for tests and lockstep runs: until the database is ready,
  // until the worker has looked at the camera at clock time `seconds`.
  bool waitUntilReady(double timeoutSeconds);
  bool waitForClock(double seconds, double timeoutSeconds);

 private:
  void run();
  bool takeChangedTargets(std::vector<ImageTarget>& targets, std::stop_token& stop);
  void startRebuild(std::vector<ImageTarget> targets, std::stop_token stop);
  // Takes over the database once its load has finished.
  void collectRebuild();
  // False (logged once per kind) for a frame the recogniser cannot take.
  bool frameAccepted(const cv::Mat& picture);
  void processFrame(const cv::Mat& picture, cv::Size& lastSize);
  void publish(std::vector<TrackEvent> events, const cv::Mat& bgr, const CameraIntrinsics& k, bool withFrame);

  WorkerSettings settings_;
  std::unique_ptr<CameraSource> own_;
  std::shared_ptr<InjectedFrames> injected_;
  std::unique_ptr<CardTracker> tracker_;
  // Worker thread only:
  std::shared_future<DatabaseLoad> pending_;
  std::vector<std::shared_future<DatabaseLoad>> abandoned_;
  size_t pendingTargets_ = 0;
  bool pendingPrepared_ = false;
  std::set<int> skippedKinds_;
  std::set<std::string> failures_;

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<ImageTarget> targets_;
  bool targetsChanged_ = true;
  std::stop_source rebuildStop_;  // asked to stop by the destructor and by setTargets
  double clock_ = 0;
  double lookedAt_ = -1;  // clock time of the last look at the camera
  bool stop_ = false;
  std::vector<TargetEvent> events_;
  std::vector<std::uint8_t> rgba_;
  cv::Size frameSize_;
  bool frameFresh_ = false;

  std::atomic<bool> ready_{false};
  std::atomic<int> targetCount_{0};
  std::atomic<CameraState> cameraState_{CameraState::Closed};
  std::thread thread_;
};

}  // namespace ar
