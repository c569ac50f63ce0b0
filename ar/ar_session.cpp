#include "ar/ar_session.h"

#include <algorithm>
#include <future>
#include <utility>

#include "ar/image_target_behaviour.h"
#include "ar/image_tracker.h"
#include "ar/tracking_worker.h"
#include "engine/base/log.h"
#include "engine/core/world.h"

namespace ar {

// What the frame hook holds: it outlives nothing, so a hook left behind by
// a destroyed session does nothing.
struct ArSession::Link {
  ArSession* session = nullptr;
};

ArSession::ArSession() : link_(std::make_shared<Link>()) { link_->session = this; }

ArSession::~ArSession() {
  link_->session = nullptr;
  worker_.reset();
  if (prepared_) prepared_->stop.request_stop();  // its destruction then waits one extraction step at most
}

void ArSession::onCreate() {
  if (enabled()) return;
  // From the first frame on, not now: a scene built only to look at it
  // (`tavi scan`) runs no frame and loads nothing.
  preparePending_ = true;
  hook();
}

void ArSession::hook() {
  // Hooks cannot be removed: this one asks the link whether its session
  // still exists. One per session (a session lives in one world).
  if (hooked_) return;
  hooked_ = true;
  engine::World::current().addHook(engine::Phase::Input, [weak = std::weak_ptr<Link>(link_)] {
    if (auto link = weak.lock())
      if (link->session) link->session->update();
  });
}

void ArSession::prepare() {
  ImageTracker* mine = tracker.get();
  if (!mine) mine = engine::World::current().findObjectOfType<ImageTracker>(true);
  std::vector<ImageTarget> targets;
  for (auto* t : engine::World::current().findObjectsOfType<ImageTargetBehaviour>(true)) {
    ImageTracker* theirs = t->tracker.get();
    if (t->targetName.empty() || (theirs && theirs != mine)) continue;
    if (std::none_of(targets.begin(), targets.end(), [&](auto& o) { return o.name == t->targetName; }))
      targets.push_back({t->targetName, t->picturePath(), t->size});
  }
  if (targets.empty()) return;
  prepared_ = std::make_unique<PreparedDatabase>();
  prepared_->targets = targets;
  prepared_->load = std::async(std::launch::async, [targets, stop = prepared_->stop.get_token()] {
                      return loadOrBuildDatabase(targets, ExtractionParams{}, {}, stop);
                    }).share();
}

void ArSession::onEnable() { start(); }

void ArSession::onDisable() { stop(); }

void ArSession::onDestroy() {
  stop();
  link_->session = nullptr;
  if (prepared_) prepared_->stop.request_stop();
}

void ArSession::start() {
  if (worker_) return;
  if (!tracker.alive())
    if (auto* found = engine::World::current().findObjectOfType<ImageTracker>(true)) tracker = found;
  if (!tracker.alive())
    engine::logWarning("AR session on {}: no image tracker in the scene, so no card can be found; add an ImageTracker",
                       object().path());
  WorkerSettings s;
  s.cameraIndex = cameraIndex;
  s.cameraPath = cameraPath;
  s.fieldOfView = fieldOfView;
  s.poseSpace = poseSpace == "camera" ? PoseSpace::Camera : PoseSpace::View;
  if (poseSpace != "camera" && poseSpace != "view")
    engine::logWarning("AR session: poseSpace \"{}\" is neither \"view\" nor \"camera\"; \"view\" is used", poseSpace);
  s.viewHeight = viewHeight;
  if (prepared_) s.prepared = std::move(*std::exchange(prepared_, nullptr));
  std::vector<ImageTarget> targets;
  if (auto* t = tracker.get()) {
    targets = t->targets();
    targetsVersion_ = t->version();
  }
  worker_ = std::make_unique<TrackingWorker>(std::move(s), std::move(targets));
  startTime_ = engine::World::current().unscaledTime();
  preparePending_ = false;
  hook();
}

void ArSession::stop() {
  if (!worker_) return;
  stoppedStatus_ = "Caméra arrêtée";
  worker_.reset();
  if (auto* t = tracker.get()) t->loseAll();
}

std::string ArSession::status() const { return worker_ ? worker_->status() : stoppedStatus_; }

bool ArSession::anyTracked() const {
  auto* t = tracker.get();
  return running() && t && t->anyTracked();
}

bool ArSession::waitUntilReady(double timeoutSeconds) const { return worker_ && worker_->waitUntilReady(timeoutSeconds); }

void ArSession::update() {
  if (!worker_) {
    if (std::exchange(preparePending_, false)) prepare();
    return;
  }
  auto* t = tracker.get();
  // Targets that start after the session (one by one at scene start) join it.
  if (t && t->version() != targetsVersion_) {
    targetsVersion_ = t->version();
    worker_->setTargets(t->targets());
  }
  double now = engine::World::current().unscaledTime() - startTime_;
  worker_->setClock(now);
  if (lockstep && worker_->databaseReady()) worker_->waitForClock(now, 2.0);
  std::vector<std::uint8_t> rgba;
  cv::Size size;
  if (worker_->takeFrame(rgba, size)) {
    if (texture_ && texture_->width() == size.width && texture_->height() == size.height)
      texture_->setPixels(std::move(rgba));
    else
      texture_ = std::make_shared<engine::Texture>(size.width, size.height, std::move(rgba));
  }
  auto events = worker_->takeEvents();
  if (t)
    for (auto& e : events) t->deliver(e);
}

}  // namespace ar
