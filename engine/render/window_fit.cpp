/*
 * Sizes boxes in whole pixels: letterbox fits a shape into a surface, and fitWindow runs it on the
 * space left inside the window frame, then raises the result to the minimum and places it.
 */
#include "engine/render/window_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

double contentAspect(Orientation o) { return o == Orientation::Portrait ? 1080.0 / 1920.0 : 1920.0 / 1080.0; }

PixelBox letterbox(int width, int height, double aspect) {
  // At least 1 keeps the division defined and clamp's bounds in order.
  width = std::max(width, 1);
  height = std::max(height, 1);
  PixelBox box{0, 0, width, height};
  // Too wide: height rules, so 1920x1080 at 9:16 gives lround(607.5) = 608 wide and x = 656.
  if (static_cast<double>(width) / height > aspect)
    box.width = std::clamp(static_cast<int>(std::lround(height * aspect)), 1, width);
  else
    box.height = std::clamp(static_cast<int>(std::lround(width / aspect)), 1, height);
  box.x = (width - box.width) / 2;
  box.y = (height - box.height) / 2;
  return box;
}

PixelBox fitWindow(const PixelBox& usable, const WindowFrame& frame, double aspect, int minimumWidth, int minimumHeight) {
  int room = std::max(usable.width - frame.left - frame.right, 1);
  int tall = std::max(usable.height - frame.top - frame.bottom, 1);
  PixelBox inner = letterbox(room, tall, aspect);
  // Applied after the fit, so a minimum can break the aspect or outgrow the usable area.
  inner.width = std::max(inner.width, minimumWidth);
  inner.height = std::max(inner.height, minimumHeight);
  // Centred in the usable area, frame included; on a screen too small for
  // the smallest window, its top left corner stays on the screen.
  int outerWidth = inner.width + frame.left + frame.right, outerHeight = inner.height + frame.top + frame.bottom;
  inner.x = usable.x + std::max(0, (usable.width - outerWidth) / 2) + frame.left;
  inner.y = usable.y + std::max(0, (usable.height - outerHeight) / 2) + frame.top;
  return inner;
}

}  // namespace engine
