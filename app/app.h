#pragma once
// The running app: the progress store, the world and its scenes.

#include <memory>

#include "app/options.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"

namespace tavi {

// Registers every component and asset type the scene files may name.
void registerTypes();

class App {
 public:
  // Throws engine::StoreError / engine::LoadError with a message for the user.
  explicit App(const Options& options);
  ~App();

  engine::World& world() { return *world_; }
  engine::ProgressStore& store() { return *store_; }

  // Runs frames until the app quits (or `frames` have run); returns the exit code.
  int runHeadless(int frames);
  void runFrame();
  void quit();

 private:
  Options options_;
  std::unique_ptr<engine::ProgressStore> store_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace tavi
