#pragma once
// Tweens of the usual things, each started at once on the current world's
// tween engine and linked to its target (it ends, untouched, when the target
// is destroyed). Durations are in seconds; the default curve is OutQuad.
//
//   tween::scale(child, rememberedScale, 0.3);
//   tween::color(caption, unselected, 0.3);
//   tween::shakePosition(camera, 0.75, 0.5f, 10, 90, false, true);
//   tween::value([&] { return opacity; }, [&](float v) { opacity = v; }, 1.0f, 1.0).linkTo(renderer);

#include <functional>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {

class SceneObject;
class RectTransform;
struct Tintable;

namespace tween {

// The object's local scale.
Tween scale(SceneObject& target, const Vec3& to, double duration);
Tween scale(SceneObject& target, float uniform, double duration);
// The object's world position.
Tween position(SceneObject& target, const Vec3& to, double duration);
// The object's local position, whole or one axis.
Tween localMove(SceneObject& target, const Vec3& to, double duration);
Tween localMoveX(SceneObject& target, float x, double duration);
Tween localMoveY(SceneObject& target, float y, double duration);
// An interface rectangle's anchored position.
Tween anchoredPosition(RectTransform& target, const Vec2& to, double duration);
// The colour, or only the alpha, of anything tintable (interface graphics,
// sprites). A target that is a component is linked.
Tween color(Tintable& target, const Color& to, double duration);
Tween fade(Tintable& target, float alpha, double duration);

// Any value through a getter and a setter, read when the tween starts. Not
// linked to anything: use linkTo() when the value belongs to an object.
Tween value(std::function<float()> get, std::function<void(float)> set, float to, double duration);
Tween value(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration);
Tween value(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, double duration);
Tween value(std::function<Color()> get, std::function<void(Color)> set, Color to, double duration);

// Shakes: the value jumps around its start and is back on it at the end.
// `strength` is the largest offset: one number shakes in the x-y plane (the
// plane of the pitch and the interface), a vector gives each axis its own
// (0 keeps an axis still). `vibrato` is shakes per second; each shake points
// roughly opposite the one before, turned by up to `randomness` degrees
// (0..180); `snapping` rounds to whole units; `fadeOut` lets the shakes die
// down towards the end. The motion depends only on the order in which shakes
// are made in the world, so headless runs repeat.
// Shakes the local position.
Tween shakePosition(SceneObject& target, double duration, float strength, int vibrato = 10, float randomness = 90,
                    bool snapping = false, bool fadeOut = true);
Tween shakePosition(SceneObject& target, double duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
// Shakes the local scale.
Tween shakeScale(SceneObject& target, double duration, float strength, int vibrato = 10, float randomness = 90,
                 bool snapping = false, bool fadeOut = true);
Tween shakeScale(SceneObject& target, double duration, const Vec3& strength, int vibrato = 10,
                 float randomness = 90, bool snapping = false, bool fadeOut = true);

// An empty sequence, running (it ends at once unless something is added
// before the next animation step).
Sequence sequence();

}  // namespace tween
}  // namespace engine
