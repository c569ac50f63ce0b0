#pragma once
// Drives a world on a virtual clock: every frame lasts exactly frameTime, so
// a run is the same every time. Input is fed through world().input().

#include <cmath>

#include "engine/core/world.h"

namespace engine {

class HeadlessDriver {
 public:
  explicit HeadlessDriver(World& world, double frameTime = 1.0 / 60.0) : world_(world), frameTime_(frameTime) {}

  World& world() { return world_; }
  Input& input() { return world_.input(); }
  double frameTime() const { return frameTime_; }
  void setFrameTime(double seconds) { frameTime_ = seconds > 0 ? seconds : frameTime_; }

  void runFrames(int n) {
    for (int i = 0; i < n && !world_.quitRequested(); ++i) world_.frame(frameTime_);
  }
  // Enough whole frames to cover `seconds` of unscaled time.
  void runSeconds(double seconds) { runFrames(static_cast<int>(std::ceil(seconds / frameTime_ - 1e-9))); }
  // Runs frames until `done()` holds or `maxFrames` have run; returns whether it held.
  template <class F>
  bool runUntil(F&& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world_.frame(frameTime_);
    }
    return done();
  }

 private:
  World& world_;
  double frameTime_;
};

}  // namespace engine
