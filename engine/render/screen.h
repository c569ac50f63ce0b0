#pragma once
// The size of the screen in pixels, as the window (or the headless run) has it.

#include "engine/core/math.h"

namespace engine {

enum class Orientation { Portrait, LandscapeLeft };

class Screen {
 public:
  static int width();
  static int height();
  static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
  // Set by the window backend or the headless driver.
  static void setSize(int width, int height);
  static Orientation orientation();
  // Turns the screen: portrait makes it taller than wide, landscape wider than tall.
  static void setOrientation(Orientation o);
};

}  // namespace engine
