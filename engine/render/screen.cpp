/*
 * Holds the one screen size and orientation in file-level variables that every caller shares,
 * starting as 1080 x 1920 portrait.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {

namespace {
int gWidth = 1080;
int gHeight = 1920;
Orientation gOrientation = Orientation::Portrait;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::setSize(int w, int h) {
  // At least one pixel each way, so a size of zero or less is not stored.
  gWidth = std::max(1, w);
  gHeight = std::max(1, h);
}
Orientation Screen::orientation() { return gOrientation; }
void Screen::setOrientation(Orientation o) {
  gOrientation = o;
  // A square counts as tall. Turning 1080 x 1920 to landscape swaps it to 1920 x 1080; asking
  // again changes nothing.
  bool tall = gHeight >= gWidth;
  if ((o == Orientation::Portrait) != tall) std::swap(gWidth, gHeight);
}

}  // namespace engine
