#pragma once
// What the running app's AR sessions see.
//
// Every scene is built through wrapScenes(): each AR session in it takes
// the camera chosen on the command line (--camera) before it comes alive,
// and, under automation, runs in lockstep so that a script is the same
// every time: each frame waits (bounded) for the tracker to look at that
// frame's picture, and a session waits for its card features to be ready
// before its first frame.
//
// The automation protocol's camera requests hand pictures over here:
//   {"op":"camera","files":["a.png","b.png"]}  each picture is the camera's
//       frame for one app frame, from the next frame on; the last one stays
//       (a camera held still). Relative paths are read from the working
//       folder. Answers {"frames": 2, "files": [absolute paths], "sizes": [[w, h], ...]};
//       a missing or unreadable file, one that is not a regular file (a
//       named pipe, a device) or whose header claims too many pixels is an
//       error naming it and saying what it is, and nothing changes.
//   {"op":"camera","clear":true}  no more pictures: the session goes back to
//       its own camera. Answers {"cleared": true}.

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "app/options.h"
#include "engine/core/codec.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace ar {
class ArSession;
}
namespace engine {
class World;
}

namespace tavi {

class CameraInput {
 public:
  CameraInput(std::optional<CameraChoice> camera, bool lockstep, double frameTime);
  ~CameraInput();

  // The scene list the world should load from: `scenes`, with the sessions
  // set up as above.
  std::shared_ptr<engine::SceneSource> wrapScenes(std::shared_ptr<engine::SceneSource> scenes);
  // Hooks the per-frame work into the world (before any session's own).
  void install(engine::World& world);

  // The camera request; throws std::invalid_argument with a message for the
  // script's author.
  engine::Json request(const engine::Json& request);

 private:
  class Scenes;
  void setUp(ar::ArSession& session);
  void beforeFrame();

  std::optional<CameraChoice> camera_;
  bool lockstep_;
  double frameTime_;
  std::vector<engine::Ref<ar::ArSession>> sessions_;
  std::deque<cv::Mat> queued_;  // pictures still to show, one per frame
};

}  // namespace tavi
