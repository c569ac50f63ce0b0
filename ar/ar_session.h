#pragma once
// The AR session: enabling it starts the camera and the tracker, disabling
// it stops them. Each frame, before the frame step, it delivers the
// tracker's found, lost and pose reports to the image targets and refreshes
// the camera picture (frameTexture) that the scanning scene draws
// full-screen.
//
// Without a camera the session does not fail: status() says so in French
// ("Aucune caméra trouvée") for the scene to show, and pictures injected
// with ar::injectedCamera() (the automation protocol's camera requests)
// are shown and tracked instead.

#include <cstdint>
#include <memory>
#include <string>

#include "ar/image_tracker.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace ar {

class TrackingWorker;
struct PreparedDatabase;

class ArSession : public engine::Component {
 public:
  int cameraIndex = 0;                // webcam /dev/videoN
  std::string cameraPath;             // a video file or a folder of pictures instead of the webcam
  float fieldOfView = 60;             // horizontal, degrees
  engine::Ref<ImageTracker> tracker;  // empty: the scene's first image tracker
  // "view": poses for content drawn over the full-screen camera picture by
  // an orthographic camera whose view is `viewHeight` units high; "camera":
  // poses in camera space (see ar/pose.h).
  std::string poseSpace = "view";
  float viewHeight = 10;
  // Each frame waits (a bounded time) for the tracker to look at that
  // frame's camera picture: deterministic headless runs.
  bool lockstep = false;

  ArSession();
  ~ArSession() override;

  // Created disabled (the scanning scene starts it once every card target
  // is in): from the scene's first frame on, the features of the targets
  // already in the scene load in the background, so that they are ready,
  // or nearly, when it starts.
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  bool running() const { return worker_ != nullptr; }
  // "" when the camera is working; otherwise what the user should know.
  std::string status() const;
  // The latest camera picture the tracker processed (null before the first).
  std::shared_ptr<engine::Texture> frameTexture() const { return texture_; }
  // Bounded wait until the targets' features are ready (tests, tools).
  bool waitUntilReady(double timeoutSeconds) const;
  TrackingWorker* worker() const { return worker_.get(); }
  // True while the session runs and one of its targets is tracked.
  bool anyTracked() const;

  static void describe(engine::Describe<ArSession>& d) {
    d.field("cameraIndex", &ArSession::cameraIndex)
        .field("cameraPath", &ArSession::cameraPath)
        .field("fieldOfView", &ArSession::fieldOfView)
        .field("tracker", &ArSession::tracker)
        .field("poseSpace", &ArSession::poseSpace)
        .field("viewHeight", &ArSession::viewHeight)
        .field("lockstep", &ArSession::lockstep);
  }

 private:
  struct Link;
  void start();
  void stop();
  void update();
  void hook();
  void prepare();

  std::shared_ptr<Link> link_;
  std::unique_ptr<PreparedDatabase> prepared_;  // until the first start takes it
  std::unique_ptr<TrackingWorker> worker_;
  std::shared_ptr<engine::Texture> texture_;
  std::uint64_t targetsVersion_ = 0;
  double startTime_ = 0;
  bool hooked_ = false;
  bool preparePending_ = false;
  std::string stoppedStatus_ = "Caméra arrêtée";
};

}  // namespace ar
