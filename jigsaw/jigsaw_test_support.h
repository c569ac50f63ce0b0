#pragma once
// Shared by the jigsaw kit's tests and the puzzle game's: a world on a
// virtual clock with a progress store in a fresh folder, a camera, boards
// built from a code-made picture, and pointer drags in world coordinates.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/test_files.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_view.h"
#include "engine/render/texture.h"
#include "engine/store/progress_store.h"
#include "engine/text/text_types.h"
#include "engine/ui/ui_types.h"
#include "jigsaw/game_controller.h"
#include "jigsaw/jigsaw_types.h"
#include "jigsaw/puzzle_controller.h"

namespace jigsaw_test {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr double kFrame = 1.0 / 60;

// A fresh folder per test, removed afterwards.
class TempFolder : public engine::test::TempDir {
 public:
  TempFolder() : TempDir("tavi-jigsaw") {}
};

// A picture whose every pixel differs from its neighbours' (a colour ramp).
inline std::shared_ptr<engine::Sprite> rampPicture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>((y * width + x) * 4);
      rgba[i] = static_cast<std::uint8_t>(x * 255 / width);
      rgba[i + 1] = static_cast<std::uint8_t>(y * 255 / height);
      rgba[i + 2] = 128;
      rgba[i + 3] = 255;
    }
  return std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>(width, height, std::move(rgba)));
}

class JigsawTest : public ::testing::Test {
 protected:
  JigsawTest() {
    engine::registerRenderTypes();
    engine::registerUiTypes();
    engine::registerTextTypes();
    registerJigsawTypes();
    engine::clearLoggedLines();
    engine::setLogEcho(false);
    engine::Screen::setSize(1600, 900);
    store_ = engine::ProgressStore::open(folder_.path());
    engine::ProgressStore::setCurrent(store_.get());
    SceneObject& view = SceneObject::create("Camera");
    view.setPosition({0, 0, -10});
    camera_ = view.addComponent<engine::Camera>();
    camera_->orthographicSize = 5;
  }
  ~JigsawTest() override {
    engine::setLogEcho(true);
    world.setTimeScale(1);
  }

  engine::ProgressStore& store() { return *store_; }
  engine::Camera& camera() { return *camera_; }

  // A board of `columns` x `rows` cells of 40 pixels, one world unit each, alive in the scene.
  PuzzleController& board(int columns, int rows, const std::string& name = "TestBoard", bool prepare = true) {
    auto root = SceneObject::createDetached(name);
    auto* b = root->addComponent<PuzzleController>();
    b->picture.asset = rampPicture(columns * 40, rows * 40);
    b->columns = columns;
    b->rows = rows;
    b->cellSize = 1;
    b->snapTolerance = 0.35f;
    b->scatterArea = {6, 4};
    if (!prepare) {
      // Kept out of the scene: nothing prepares it until the test asks.
      detached_.push_back(root);
      return *b;
    }
    return *world.attach(root).getComponent<PuzzleController>();
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  void runSeconds(double seconds) { run(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

  Vec2 screenAt(Vec2 p) { return camera_->worldToScreen({p.x, p.y, 0}); }
  // A press at `from`, moves there in `steps` frames, a release: a drag as a finger makes it.
  void drag(Vec2 from, Vec2 to, int steps = 4) {
    world.input().moveMouse(screenAt(from));
    world.input().pressMouse(0);
    run(1);
    for (int i = 1; i <= steps; ++i) {
      world.input().moveMouse(screenAt(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
      run(1);
    }
    world.input().releaseMouse(0);
    run(1);
  }

  static bool logged(const std::string& part) {
    for (auto& line : engine::loggedLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  TempFolder folder_;
  std::unique_ptr<engine::ProgressStore> store_;
  struct ClearStore {
    ~ClearStore() { engine::ProgressStore::setCurrent(nullptr); }
  } clearStore_;

 protected:
  engine::World world;
  engine::Camera* camera_ = nullptr;
  std::vector<std::shared_ptr<SceneObject>> detached_;
};

// A piece's home and its place now, in the board's coordinates.
inline Vec2 home(PuzzleController& b, int i) { return {b.piece(i).startPosition.x, b.piece(i).startPosition.y}; }
inline Vec2 place(PuzzleController& b, int i) {
  const Vec3 p = b.piece(i).transform->localPosition();
  return {p.x, p.y};
}

}  // namespace jigsaw_test
