#pragma once
// The real app run in this process, headless, on a fresh data folder: the
// base of the end-to-end tests that need to look inside the app (its static
// run state, its objects) rather than only at protocol replies.
//
// Screenshots go to $TAVI_SCREENSHOT_DIR when it is set (to look at them),
// else into the data folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/e2e_support.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/text/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace tavi::e2e {

class InProcessApp : public ::testing::Test {
 protected:
  InProcessApp() {
    const char* keep = std::getenv("TAVI_SCREENSHOT_DIR");
    pictures_ = keep && *keep ? std::filesystem::path(keep) : data_.path;
    std::filesystem::create_directories(pictures_);
    engine::setLogEcho(false);
  }
  ~InProcessApp() override {
    app_.reset();
    engine::setLogEcho(true);
  }

  // Starts the program (again), on the same data folder.
  void start() {
    app_.reset();
    tavi::Options options;
    options.headless = true;
    options.dataDir = data_.path;
    app_ = std::make_unique<tavi::App>(options);
  }

  engine::World& world() { return app_->world(); }
  engine::ProgressStore& store() { return app_->store(); }
  engine::SceneObject& at(const std::string& path) {
    engine::SceneObject* o = world().findPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  std::string text(const std::string& path) { return at(path).getComponent<engine::Label>()->text; }
  void seconds(double s) { app_->runFrames(static_cast<int>(std::ceil(s / app_->frameTime() - 1e-9))); }
  // A tap on the centre of the object's rectangle, laid out as it is now.
  void click(const std::string& path) {
    engine::UiSystem::layoutNow(world());
    app_->tap(at(path).getComponent<engine::RectTransform>()->screenRect().center());
  }
  void picture(const char* name) { EXPECT_TRUE(app_->screenshot((pictures_ / name).string())) << name; }

  DataDir data_;
  std::filesystem::path pictures_;
  std::unique_ptr<tavi::App> app_;
};

}  // namespace tavi::e2e
