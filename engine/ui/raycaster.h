#pragma once
// What the pointer hits: the topmost Graphic under a screen point, walking
// the canvases in drawing order so the last drawn wins.

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Canvas;
class SceneObject;

// The object of the topmost active, enabled Graphic with raycastTarget whose
// hit() holds at `screenPoint` and that lies inside every RectMask above it
// (its own included); nullptr when none does. `canvases` in drawing order.
SceneObject* raycastUi(const std::vector<Canvas*>& canvases, Vec2 screenPoint);

}  // namespace engine
