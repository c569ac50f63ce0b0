#pragma once
// Shared by the hub's tests: the canvas and store of the album's tests
// (collection/canvas_test_support.h) with the hub's and the animation
// types, the app's animation clips, and small builders for scene objects.

#include <filesystem>
#include <string>

#include "collection/canvas_test_support.h"
#include "engine/anim/animation.h"
#include "engine/files/resources.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "hub/hub_types.h"

namespace hub::test {

namespace fs = std::filesystem;

using collection::canvas_test::TempDir;

class HubTest : public collection::canvas_test::CanvasTest {
 protected:
  HubTest() {
    engine::registerAnimationTypes();
    registerHubTypes();
  }

  // Frames of 1/20 s: times in tenths and hundredths add up without drift
  // that matters to the engine's tolerance.
  static constexpr double kFrame = 0.05;
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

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
};

}  // namespace hub::test
