#pragma once
// Shared by the hub's tests: a world with a 1080 x 1920 canvas and the
// interface system, a progress store in a fresh folder set as the current
// one, the app's animation clips, and small builders for scene objects.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/test_files.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"
#include "engine/render/screen.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/text/text_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "hub/hub_types.h"

namespace hub::test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
using engine::test::TempDir;

class HubTest : public ::testing::Test {
 protected:
  HubTest() {
    engine::Screen::setSize(1080, 1920);
    engine::registerUiTypes();
    engine::registerImageType();
    engine::registerTextTypes();
    engine::registerAnimationTypes();
    registerHubTypes();
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    engine::ProgressStore::setCurrent(store.get());
    ui.install(world);
    canvasObject = &engine::SceneObject::create("Canvas");
    canvasObject->addComponent<engine::Canvas>();
    canvasObject->addComponent<engine::RectTransform>();
  }
  ~HubTest() override {
    engine::ProgressStore::setCurrent(nullptr);
    engine::setLogEcho(true);
  }

  TempDir dir;
  std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::open(dir.path());
  engine::World world;
  engine::UiSystem ui;
  engine::SceneObject* canvasObject = nullptr;

  // Frames of 1/20 s: times in tenths and hundredths add up without drift
  // that matters to the engine's tolerance.
  static constexpr double kFrame = 0.05;
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  // A live object under `parent` (the canvas when null).
  engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
    return engine::SceneObject::create(name, parent ? parent : canvasObject);
  }
  engine::RectTransform& rect(const std::string& name, engine::SceneObject* parent = nullptr) {
    return *object(name, parent).addComponent<engine::RectTransform>();
  }
  engine::Label& label(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto& o = object(name, parent);
    o.addComponent<engine::RectTransform>();
    return *o.addComponent<engine::Label>();
  }
  engine::Image& image(const std::string& name, engine::SceneObject* parent = nullptr) {
    auto& o = object(name, parent);
    o.addComponent<engine::RectTransform>();
    return *o.addComponent<engine::Image>();
  }

  // One of the app's own clips ("Anim/MenuGrow").
  static engine::AssetRef<engine::AnimationClip> appClip(const std::string& resourcePath) {
    engine::AssetRef<engine::AnimationClip> ref;
    ref.asset = engine::Resources::load<engine::AnimationClip>(resourcePath);
    ref.path = resourcePath;
    EXPECT_TRUE(ref.asset) << resourcePath << " under " << engine::Resources::root();
    return ref;
  }

  // Whether some logged line contains every one of `parts`.
  static bool logged(std::initializer_list<std::string_view> parts) {
    for (auto& line : engine::loggedLines())
      if (std::all_of(parts.begin(), parts.end(), [&](std::string_view p) { return line.find(p) != std::string::npos; }))
        return true;
    return false;
  }
};

}  // namespace hub::test
