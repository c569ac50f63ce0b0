#include "app/app.h"

#include "engine/base/log.h"
#include "engine/files/resources.h"
#include "engine/files/scene_files.h"

namespace tavi {

void registerTypes() {
  // Each subsystem adds its registration call here as it lands.
}

App::App(const Options& options) : options_(options) {
  registerTypes();
  store_ = engine::ProgressStore::open(options.dataDir ? *options.dataDir : engine::defaultDataDir());
  engine::ProgressStore::setCurrent(store_.get());
  if (options.assetsDir) engine::Resources::setRoot(*options.assetsDir);
  world_ = std::make_unique<engine::World>();
  world_->setSceneSource(std::make_shared<engine::SceneFiles>(engine::Resources::root() / "scenes"));
  world_->loadScene(0);
}

App::~App() {
  quit();
  world_.reset();
  engine::ProgressStore::setCurrent(nullptr);
}

void App::runFrame() { world_->frame(options_.frameTime); }

void App::quit() {
  if (!world_) return;
  world_->quit();
  store_->save();
}

int App::runHeadless(int frames) {
  for (int i = 0; (frames < 0 || i < frames) && !world_->quitRequested(); ++i) runFrame();
  quit();
  return 0;
}

}  // namespace tavi
