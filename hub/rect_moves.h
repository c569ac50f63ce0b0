#pragma once
// Moves of an interface rectangle by one coordinate, as the tab and page
// layouts use them. Both keep the rectangle's anchored position and its
// object's local position telling the same story at once, so a tween of the
// local position that starts right after sees the value just set.

namespace engine {
class RectTransform;
}

namespace hub {

// Replaces the x of the object's local position; the anchored position
// follows for the current pivot.
void setLocalPositionX(engine::RectTransform& rect, float x);

// Replaces the x of the pivot and keeps the anchored position, so the local
// position moves with the pivot's anchor reference (a stretched rectangle
// stays where it is on screen while its local x changes).
void setPivotX(engine::RectTransform& rect, float x);

}  // namespace hub
