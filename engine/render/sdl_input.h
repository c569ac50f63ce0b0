#pragma once
// SDL's window events turned into Input events. SDL measures the mouse in
// window points from the top left and fingers as 0..1 of the window; Input
// wants pixels of the content area (where the content is drawn in the
// window) from its bottom left. Outside the content area, positions fall
// outside 0..size, where nothing takes them.

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/render/painter.h"

union SDL_Event;

namespace engine {

struct PointerSpace {
  Vec2 windowSize{1, 1};    // points, as SDL reports mouse positions
  Vec2 drawableSize{1, 1};  // pixels, as the screen has them
  // The content area in drawable pixels, from the top left; all of it when empty.
  Rect content{0, 0, 0, 0};
  Vec2 toPixels(float x, float y) const;  // a mouse position in points
  Vec2 fromNormalised(float x, float y) const;  // a finger position, 0..1
};

// Feeds one event to `input`; returns false for events that are not input
// (window changes, quit), which the caller handles.
bool feedSdlEvent(const union SDL_Event& event, Input& input, const PointerSpace& space);

}  // namespace engine
