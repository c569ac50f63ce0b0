#pragma once
// Where the window goes and where the content is drawn in it.
//
// The app's screens are made for one shape: 9:16 for the menus, 16:9 for the
// football game. The window opens at that shape, as large as the screen's
// usable area (without panels and docks) allows once its frame is counted,
// and centred there. Whatever size the window is later given (resized,
// maximised, full screen), the content is drawn whole at its shape, centred,
// with plain bars on the sides that are left over.

#include "engine/render/screen.h"

namespace engine {

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;  // x, y: top left corner
  bool operator==(const PixelBox&) const = default;
};

// What the window manager adds around the window's own area.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Width over height of the content in each orientation.
double contentAspect(Orientation o);

// The window's own area (without its frame) for content of shape `aspect`
// on a display whose usable area is `usable`, both in the units SDL gives
// window positions in. Never larger than the usable area, never smaller
// than `minimum` on either side (a tiny screen gets the smallest usable
// window rather than none).
PixelBox fitWindow(const PixelBox& usable, const WindowFrame& frame, double aspect, int minimumWidth = 180,
                   int minimumHeight = 320);

// The largest box of shape `aspect` inside a width x height surface, centred:
// where the content is drawn; the rest is bars.
PixelBox letterbox(int width, int height, double aspect);

}  // namespace engine
