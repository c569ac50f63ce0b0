#include "ar/tracking_worker.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include <opencv2/imgproc.hpp>

#include "ar/frame_guard.h"
#include "engine/base/log.h"

namespace ar {
namespace {

// Frames larger than this are reduced first: the recogniser is tuned for
// (and the timing goals hold at) a webcam's 640×480.
constexpr int kMaxWidth = 640, kMaxHeight = 480;

cv::Mat fitted(const cv::Mat& bgr) {
  if (bgr.cols <= kMaxWidth && bgr.rows <= kMaxHeight) return bgr;
  double s = std::min(double(kMaxWidth) / bgr.cols, double(kMaxHeight) / bgr.rows);
  cv::Mat out;
  cv::resize(bgr, out, cv::Size(std::max(1, int(bgr.cols * s)), std::max(1, int(bgr.rows * s))), 0, 0, cv::INTER_AREA);
  return out;
}

// The same pictures, whatever the order: the database's order is its own.
bool sameTargets(std::vector<ImageTarget> a, std::vector<ImageTarget> b) {
  auto order = [](const ImageTarget& x, const ImageTarget& y) { return std::tie(x.name, x.picture, x.size) < std::tie(y.name, y.picture, y.size); };
  std::sort(a.begin(), a.end(), order);
  std::sort(b.begin(), b.end(), order);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto& x, auto& y) {
    return x.name == y.name && x.picture == y.picture && x.size == y.size;
  });
}

}  // namespace

TrackingWorker::TrackingWorker(WorkerSettings settings, std::vector<ImageTarget> targets)
    : settings_(std::move(settings)), injected_(injectedCamera()), targets_(std::move(targets)) {
  thread_ = std::thread([this] {
    // Last resort: what escapes the loop ends the tracker, never the app.
    try {
      run();
    } catch (const std::exception& e) {
      engine::logError("image tracker stopped: {}", e.what());
      cameraState_ = CameraState::Stopped;
      std::lock_guard lock(mutex_);
      stop_ = true;
      done_.notify_all();
    }
  });
}

TrackingWorker::~TrackingWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    rebuildStop_.request_stop();
    settings_.prepared.stop.request_stop();  // a prepared load not yet taken over
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TrackingWorker::setTargets(std::vector<ImageTarget> targets) {
  {
    std::lock_guard lock(mutex_);
    targets_ = std::move(targets);
    targetsChanged_ = true;
    rebuildStop_.request_stop();
  }
  wake_.notify_all();
}

void TrackingWorker::setClock(double seconds) {
  {
    std::lock_guard lock(mutex_);
    clock_ = seconds;
  }
  wake_.notify_all();
}

std::vector<TargetEvent> TrackingWorker::takeEvents() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

bool TrackingWorker::takeFrame(std::vector<std::uint8_t>& rgba, cv::Size& size) {
  std::lock_guard lock(mutex_);
  if (!frameFresh_) return false;
  rgba.swap(rgba_);
  size = frameSize_;
  frameFresh_ = false;
  return true;
}

std::string TrackingWorker::status() const {
  if (injected_->hasPictures()) return "";
  switch (cameraState_.load()) {
    case CameraState::Running: return ready_ ? "" : "Préparation des cartes…";
    case CameraState::Closed: return "Démarrage de la caméra…";
    case CameraState::NoCamera: return "Aucune caméra trouvée";
    case CameraState::Unreadable: return "Vidéo illisible";
    case CameraState::Stopped: return "La caméra ne répond plus";
  }
  return "";
}

bool TrackingWorker::waitUntilReady(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return ready_.load() || stop_; }) && ready_;
}

bool TrackingWorker::waitForClock(double seconds, double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return lookedAt_ >= seconds || stop_; });
}

bool TrackingWorker::takeChangedTargets(std::vector<ImageTarget>& targets, std::stop_token& stop) {
  std::lock_guard lock(mutex_);
  if (!targetsChanged_) return false;
  targets = targets_;
  targetsChanged_ = false;
  rebuildStop_ = std::stop_source();
  stop = rebuildStop_.get_token();
  return true;
}

void TrackingWorker::startRebuild(std::vector<ImageTarget> targets, std::stop_token stop) {
  ready_ = false;
  if (tracker_) publish(tracker_->reset(), {}, CameraIntrinsics{}, false);
  tracker_.reset();
  // A load asked to stop still finishes its current step; it is waited
  // for only when done (or when the worker ends).
  if (pending_.valid()) abandoned_.push_back(std::move(pending_));
  pendingTargets_ = targets.size();
  auto& prepared = settings_.prepared;
  pendingPrepared_ = prepared.load.valid() && sameTargets(prepared.targets, targets);
  if (pendingPrepared_) {
    pending_ = std::move(prepared.load);
    // Leaving, or other targets, stop it as they would a load of our own.
    std::lock_guard lock(mutex_);
    rebuildStop_ = std::move(prepared.stop);
    return;
  }
  if (prepared.load.valid()) {
    prepared.stop.request_stop();
    abandoned_.push_back(std::move(prepared.load));
  }
  pending_ = std::async(std::launch::async, [targets = std::move(targets), folder = settings_.cacheFolder, stop] {
               return loadOrBuildDatabase(targets, ExtractionParams{}, folder, stop);
             }).share();
}

void TrackingWorker::collectRebuild() {
  std::erase_if(abandoned_, [](auto& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  DatabaseLoad load;
  try {
    load = pending_.get();
  } catch (const std::exception& e) {
    engine::logError("image tracker: the card features could not be prepared ({}); no card will be found", e.what());
    load.database = std::make_shared<TargetDatabase>();
  }
  pending_ = {};
  if (load.cancelled) {
    // Stopping, or other targets came meanwhile: the loop decides which.
    engine::logInfo("image tracker: feature extraction for {} targets abandoned", pendingTargets_);
    return;
  }
  engine::logInfo("image tracker: {} of {} targets ready ({}{})", load.database->size(), pendingTargets_,
                  load.fromCache ? "features read from " + load.cacheFile.string() : "features extracted",
                  pendingPrepared_ ? ", while the targets came in" : "");
  tracker_ = std::make_unique<CardTracker>(load.database, settings_.tracker);
  targetCount_ = load.database->size();
  std::lock_guard lock(mutex_);
  ready_ = true;
  done_.notify_all();
}

bool TrackingWorker::frameAccepted(const cv::Mat& picture) {
  FrameProblem problem = frameProblem(picture.size());
  if (problem == FrameProblem::None) return true;
  if (skippedKinds_.insert(int(problem)).second)
    engine::logWarning("image tracker: a camera frame {}; such frames are skipped", describe(problem, picture.size()));
  return false;
}

void TrackingWorker::processFrame(const cv::Mat& picture, cv::Size& lastSize) {
  if (!frameAccepted(picture)) return;
  // No frame ends the tracker: whatever OpenCV throws on one is logged and
  // the next frame is looked at as usual.
  std::vector<TrackEvent> events;
  try {
    cv::Mat bgr = fitted(picture);
    auto k = CameraIntrinsics::fromFieldOfView(bgr.size(), settings_.fieldOfView);
    if (tracker_) {
      if (bgr.size() != lastSize) events = tracker_->reset();
      lastSize = bgr.size();
      for (auto& e : tracker_->process(bgr)) events.push_back(std::move(e));
    }
    publish(std::move(events), bgr, k, true);
  } catch (const std::exception& e) {  // cv::Exception included
    // Once per message: the same fault on every frame would flood the log.
    if (failures_.size() < 16 && failures_.insert(e.what()).second)
      engine::logError("image tracker: a {}×{} camera frame was skipped: {}", picture.cols, picture.rows, e.what());
    // Cards already given up (a new frame size resets them) are still reported lost.
    publish(std::move(events), {}, CameraIntrinsics{}, false);
  }
}

void TrackingWorker::publish(std::vector<TrackEvent> events, const cv::Mat& bgr, const CameraIntrinsics& k, bool withFrame) {
  std::vector<TargetEvent> out;
  for (auto& e : events) {
    TargetEvent t;
    t.kind = e.kind;
    t.name = e.name;
    t.corners = e.corners;
    if (tracker_ && e.target >= 0 && k.frame.area() > 0) {
      const auto& model = tracker_->database().targets()[size_t(e.target)];
      t.pose = poseFromHomography(e.homography, model.pictureSize, k);
      if (settings_.poseSpace == PoseSpace::View) t.pose = viewPose(t.pose, k, settings_.viewHeight);
    }
    out.push_back(std::move(t));
  }
  std::vector<std::uint8_t> rgba;
  if (withFrame && !bgr.empty()) {
    cv::Mat m;
    cv::cvtColor(bgr, m, cv::COLOR_BGR2RGBA);
    rgba.assign(m.data, m.data + m.total() * 4);
  }
  std::lock_guard lock(mutex_);
  events_.insert(events_.end(), out.begin(), out.end());
  if (withFrame && !rgba.empty()) {
    rgba_ = std::move(rgba);
    frameSize_ = bgr.size();
    frameFresh_ = true;
  }
}

void TrackingWorker::run() {
  // The cards' features load while the camera opens (a webcam may take a
  // second to answer) and while its first pictures are shown.
  std::vector<ImageTarget> targets;
  std::stop_token stop;
  if (takeChangedTargets(targets, stop)) startRebuild(std::move(targets), stop);
  if (settings_.cameraPath.empty())
    own_ = makeWebcamSource(settings_.cameraIndex);
  else
    own_ = makeFileSource(settings_.cameraPath);
  bool opened = false;
  if (!injected_->hasPictures()) {
    opened = own_->open();
    cameraState_ = own_->state();
  }
  CameraSource* source = nullptr;
  std::uint64_t lastSequence = 0;
  cv::Size lastSize;
  while (true) {
    double now = 0;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      now = clock_;
    }
    if (takeChangedTargets(targets, stop)) startRebuild(std::move(targets), stop);
    collectRebuild();
    // Injected pictures take over the camera while there are some.
    CameraSource* wanted = injected_->hasPictures() ? static_cast<CameraSource*>(injected_.get()) : own_.get();
    if (wanted == own_.get() && !opened && own_->state() == CameraState::Closed) {
      opened = own_->open();
      cameraState_ = own_->state();
    }
    if (wanted != source) {
      if (tracker_) publish(tracker_->reset(), {}, CameraIntrinsics{}, false);
      source = wanted;
      lastSequence = 0;
    }
    if (source == own_.get()) cameraState_ = own_->state();
    CameraFrame frame;
    bool fresh = false;
    try {
      fresh = source->latest(now, frame) && frame.sequence != lastSequence && !frame.bgr.empty();
    } catch (const std::exception& e) {  // a video that fails to decode
      if (failures_.size() < 16 && failures_.insert(e.what()).second)
        engine::logError("image tracker: {} gave no frame: {}", source->describe(), e.what());
    }
    if (fresh) {
      lastSequence = frame.sequence;
      processFrame(frame.bgr, lastSize);
    }
    std::unique_lock lock(mutex_);
    lookedAt_ = std::max(lookedAt_, now);
    done_.notify_all();
    if (!fresh && !stop_ && !targetsChanged_) {
      // Nothing new: sleep until the clock moves or a few milliseconds pass
      // (a webcam's frames do not move the clock).
      wake_.wait_for(lock, std::chrono::milliseconds(4));
    }
  }
  if (own_) own_->close();
  // Every load was asked to stop; each ends within one extraction step.
  if (pending_.valid()) {
    pending_.wait();
    collectRebuild();  // says whether it was abandoned
  }
  abandoned_.clear();
}

}  // namespace ar
