#pragma once
// Shared by the album's and the hub's tests: a world with a 1080 x 1920
// canvas and the interface system, a progress store in a fresh folder set
// as the current one, the interface, picture and text types, and the log
// kept quiet and looked through.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/test_files.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/store/progress_store.h"
#include "engine/text/text_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace collection::canvas_test {

// A fresh folder per test, removed afterwards.
using engine::test::TempDir;

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    engine::Screen::setSize(1080, 1920);
    engine::registerUiTypes();
    engine::registerImageType();
    engine::registerTextTypes();
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    engine::ProgressStore::setCurrent(store.get());
    ui.install(world);
    canvasObject = &engine::SceneObject::create("Canvas");
    canvasObject->addComponent<engine::Canvas>();
    canvasObject->addComponent<engine::RectTransform>();
  }
  ~CanvasTest() override {
    engine::ProgressStore::setCurrent(nullptr);
    engine::setLogEcho(true);
  }

  TempDir dir;
  std::unique_ptr<engine::ProgressStore> store = engine::ProgressStore::open(dir.path());
  engine::World world;
  engine::UiSystem ui;
  engine::SceneObject* canvasObject = nullptr;

  // A live object under `parent` (the canvas when null).
  engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
    return engine::SceneObject::create(name, parent ? parent : canvasObject);
  }

  // The names of `parent`'s children in order.
  static std::vector<std::string> childNames(const engine::SceneObject& parent) {
    std::vector<std::string> out;
    for (auto& c : parent.children()) out.push_back(c->name());
    return out;
  }

  // Whether some logged line contains every one of `parts`.
  static bool logged(std::initializer_list<std::string_view> parts) {
    for (auto& line : engine::loggedLines())
      if (std::all_of(parts.begin(), parts.end(), [&](std::string_view p) { return line.find(p) != std::string::npos; }))
        return true;
    return false;
  }
};

}  // namespace collection::canvas_test
