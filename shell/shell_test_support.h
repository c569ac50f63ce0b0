#pragma once
// Shared by the shell's tests: a world per test that runs 60 frames a second,
// and a component whose steps run whatever a test gives them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace shelltest {

constexpr double kFrame = 1.0 / 60;

class Probe : public engine::Component {
 public:
  std::function<void(Probe&)> frame;
  std::function<void(Probe&)> late;

  void onFrame() override {
    if (!frame) return;
    auto step = frame;  // a copy: the step may replace itself
    step(*this);
  }
  void onLateFrame() override {
    if (!late) return;
    auto step = late;
    step(*this);
  }
};

class ShellTest : public ::testing::Test {
 protected:
  engine::World world;

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kFrame);
  }
  // Runs frames until the scaled time has reached `seconds` (within rounding).
  void runUntil(double seconds) {
    while (world.time() + 1e-9 < seconds) world.frame(kFrame);
  }

  // A Probe on a new live object.
  Probe& probe(std::string name = "Probe", engine::SceneObject* parent = nullptr) {
    return *engine::SceneObject::create(std::move(name), parent).addComponent<Probe>();
  }
};

}  // namespace shelltest
