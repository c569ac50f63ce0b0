#pragma once
// The running app: the progress store, the analytics client, the world with
// its scenes and the presentation systems, headless or in a window.

#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "engine/core/codec.h"
#include "engine/core/world.h"
#include "engine/render/painter.h"
#include "engine/store/progress_store.h"

namespace analytics {
class Client;
}

namespace tavi {

class CameraInput;

// Registers every component and asset type the scene files may name.
void registerTypes();

class App {
 public:
  // Throws engine::StoreError / engine::LoadError with a message for the user.
  explicit App(const Options& options);
  ~App();

  engine::World& world() { return *world_; }
  engine::ProgressStore& store() { return *store_; }
  double frameTime() const { return options_.frameTime; }

  // Headless: answers automation requests until quit or the end of input.
  int runAutomation();
  // Window: runs frames at the display's pace until the window closes.
  int runWindow();

  void runFrames(int n);
  void quit();

  // For the automation protocol.
  std::optional<engine::Rect> screenRectOf(engine::SceneObject& object);
  // Presses and releases at a screen point over two frames; the path of the
  // interface object that took the press, or null.
  engine::Json tap(engine::Vec2 point);
  void drag(engine::Vec2 from, engine::Vec2 to, double seconds);
  void pressKey(const std::string& key);
  // The camera request (see app/camera_input.h); throws
  // std::invalid_argument with a message for the script's author.
  engine::Json camera(const engine::Json& request);
  engine::Json analyticsEvents();
  int vibrations() const;
  // False when it could not be written, with why in `why`.
  bool screenshot(const std::string& file, std::string* why = nullptr);

 private:
  struct Systems;
  Options options_;
  std::unique_ptr<engine::ProgressStore> store_;
  std::unique_ptr<analytics::Client> analytics_;
  std::unique_ptr<CameraInput> camera_;  // before the world, which calls it
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<Systems> systems_;
  bool quit_ = false;
  // Shown once, between frames, when progress can no longer be saved.
  std::optional<std::string> saveFailureNotice_;
};

}  // namespace tavi
