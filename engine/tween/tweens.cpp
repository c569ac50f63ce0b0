/*
 * Makes the ready-made tweens. Each factory wraps its target in a getter and a setter, puts them
 * into a core that moves a value or shakes it, and hands the core to the current world's engine.
 * The getter is read when the first pass begins and the setter is called whenever a moment is
 * shown, so making a tween does not touch the target. Targets are held as plain pointers; the link
 * to the target's lifetime is what ends a tween before it could use a dead one. The value() tweens
 * carry no link, so their callers must keep the captured data alive, use linkTo or kill the tween.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/tintable.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

namespace {

using detail::TweenCore;

// t is not clamped, so curves that overshoot work: from 1 to 3 at t = 1.0877 gives 3.1754.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Color lerp(Color a, Color b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)}; }

// From the value at its start to `to`.
template <class T>
class ValueCore : public TweenCore {
 public:
  ValueCore(std::function<T()> get, std::function<void(T)> set, T to, double seconds)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {
    // A negative time counts as 0.
    duration = std::max(seconds, 0.0);
  }

 protected:
  // Taken once, so later passes reuse it: a Restart jumps back to this value even if something
  // else has changed the target since.
  void begin() override { from_ = get_(); }
  void show(double timeInPass, std::int64_t loop, bool) override { set_(lerp(from_, to_, easedProgress(timeInPass, loop))); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T to_;
  T from_{};
};

// Offsets around the start value, visited one after another at even times.
class ShakeCore : public TweenCore {
 public:
  ShakeCore(std::function<Vec3()> get, std::function<void(Vec3)> set, double seconds, std::vector<Vec3> points,
            bool snapping)
      : get_(std::move(get)), set_(std::move(set)), points_(std::move(points)), snapping_(snapping) {
    duration = std::max(seconds, 0.0);
    ease = Ease::Linear;  // the shake has its own envelope
  }

 protected:
  void begin() override { from_ = get_(); }
  void show(double timeInPass, std::int64_t loop, bool) override {
    float u = easedProgress(timeInPass, loop);
    // With 30 points there are 29 steps, so u = 0.5 gives 14.5: halfway between points 14 and 15.
    // The clamp matters when setEase has picked an overshooting curve, which would otherwise lead
    // outside the list.
    float at = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(points_.size() - 1);
    // At u = 1 the position is the last index. Stopping one short keeps i + 1 inside the list, and
    // the lerp then gives the last point in full.
    size_t i = std::min(static_cast<size_t>(at), points_.size() - 2);
    Vec3 v = from_ + lerp(points_[i], points_[i + 1], at - static_cast<float>(i));
    // Rounds the start and the offset together, so the target itself sits on whole numbers, not
    // just its distance from the start.
    if (snapping_) v = glm::round(v);
    set_(v);
  }

 private:
  std::function<Vec3()> get_;
  std::function<void(Vec3)> set_;
  std::vector<Vec3> points_;  // first and last are zero
  bool snapping_;
  Vec3 from_{0, 0, 0};
};

// Builds the path of a shake: zero, one point for each swing, zero. That is at least three points,
// which ShakeCore relies on when it indexes them.
std::vector<Vec3> shakePoints(std::uint32_t seed, double duration, Vec3 strength, bool planar, int vibrato,
                              float randomness, bool fadeOut) {
  std::mt19937 random(seed * 2654435761u + 1u);
  // The standard fixes the generator's numbers but not the distribution's, so a seed repeats its
  // path within one standard library, not necessarily across several.
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // 1.4 s at a vibrato of 20 makes 28 swings; 0.01 s would round to 0 and is raised to 1.
  const int shakes = std::max(1, static_cast<int>(std::lround(std::max(duration, 0.0) * std::max(vibrato, 1))));
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(shakes) + 2);
  points.emplace_back(0, 0, 0);
  // The order of the random draws is part of the result: adding or moving one changes the path
  // that a seed gives.
  float angle = uniform(0, 360);
  float depthSign = uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
  for (int k = 1; k <= shakes; ++k) {
    if (k > 1) {
      // Each swing goes roughly opposite to the last. A randomness of 90 turns it by 90 to 270
      // degrees, and 0 moves it back and forth along one line.
      angle += 180 + uniform(-randomness, randomness);
      depthSign = -depthSign;
    }
    // With 28 swings the strength falls from 28/29 to 1/29 in even steps, so the closing zero
    // continues the same slope.
    float fade = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(shakes + 1) : 1.0f;
    float rad = glm::radians(angle);
    // In depth the sign alternates and the size stays between half and full strength. No part of
    // the direction exceeds 1, so each axis keeps within its own strength.
    Vec3 dir{std::cos(rad), std::sin(rad), planar ? 0.0f : depthSign * uniform(0.5f, 1.0f)};
    points.push_back(dir * strength * fade);
  }
  points.emplace_back(0, 0, 0);
  return points;
}

Tween start(std::shared_ptr<TweenCore> core, const Lifetime* link) {
  // Has to come before adopt, which takes the pointer over. Without a link the tween runs until it
  // ends or is killed.
  if (link) core->linkTo(*link);
  return TweenEngine::current().adopt(std::move(core));
}

// Callers name T themselves, because the compiler cannot deduce it from a lambda passed as a
// std::function.
template <class T>
Tween startValue(std::function<T()> get, std::function<void(T)> set, T to, double duration, const Lifetime* link) {
  return start(std::make_shared<ValueCore<T>>(std::move(get), std::move(set), to, duration), link);
}

Tween startShake(std::function<Vec3()> get, std::function<void(Vec3)> set, const Lifetime& link, double duration,
                 Vec3 strength, bool planar, int vibrato, float randomness, bool snapping, bool fadeOut) {
  // The seed comes from the same engine that will run the shake, so a world's shakes depend only
  // on their order within that world.
  auto& engine = TweenEngine::current();
  auto points = shakePoints(engine.nextSeed(), duration, strength, planar, vibrato, randomness, fadeOut);
  auto core = std::make_shared<ShakeCore>(std::move(get), std::move(set), duration, std::move(points), snapping);
  core->linkTo(link);
  return engine.adopt(std::move(core));
}

// Tintable does not lead to a Lifetime by itself, so the cast searches the whole object behind it.
// An object without one gives null, and the tween is then left unlinked.
const Lifetime* lifetimeOf(Tintable& t) { return dynamic_cast<const Lifetime*>(&t); }

}  // namespace

Tween scale(SceneObject& target, const Vec3& to, double duration) {
  SceneObject* o = &target;
  return startValue<Vec3>([o] { return o->localScale(); }, [o](Vec3 v) { o->setLocalScale(v); }, to, duration, o);
}

Tween scale(SceneObject& target, float uniform, double duration) { return scale(target, Vec3(uniform), duration); }

Tween position(SceneObject& target, const Vec3& to, double duration) {
  SceneObject* o = &target;
  return startValue<Vec3>([o] { return o->position(); }, [o](Vec3 v) { o->setPosition(v); }, to, duration, o);
}

Tween localMove(SceneObject& target, const Vec3& to, double duration) {
  SceneObject* o = &target;
  return startValue<Vec3>([o] { return o->localPosition(); }, [o](Vec3 v) { o->setLocalPosition(v); }, to, duration, o);
}

Tween localMoveX(SceneObject& target, float x, double duration) {
  SceneObject* o = &target;
  return startValue<float>(
      [o] { return o->localPosition().x; },
      [o](float v) {
        // Reads the position afresh and replaces x alone, so another tween can move y or z at the
        // same time.
        Vec3 p = o->localPosition();
        p.x = v;
        o->setLocalPosition(p);
      },
      x, duration, o);
}

Tween localMoveY(SceneObject& target, float y, double duration) {
  SceneObject* o = &target;
  return startValue<float>(
      [o] { return o->localPosition().y; },
      [o](float v) {
        Vec3 p = o->localPosition();
        p.y = v;
        o->setLocalPosition(p);
      },
      y, duration, o);
}

Tween anchoredPosition(RectTransform& target, const Vec2& to, double duration) {
  RectTransform* r = &target;
  return startValue<Vec2>([r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->setAnchoredPosition(v); }, to,
                          duration, r);
}

Tween color(Tintable& target, const Color& to, double duration) {
  Tintable* t = &target;
  return startValue<Color>([t] { return t->tint(); }, [t](Color c) { t->setTint(c); }, to, duration, lifetimeOf(target));
}

Tween fade(Tintable& target, float alpha, double duration) {
  Tintable* t = &target;
  return startValue<float>(
      [t] { return t->tint().a; },
      [t](float a) {
        // Keeps the red, green and blue of the moment, so a colour change made during the fade is
        // not undone.
        Color c = t->tint();
        c.a = a;
        t->setTint(c);
      },
      alpha, duration, lifetimeOf(target));
}

Tween value(std::function<float()> get, std::function<void(float)> set, float to, double duration) {
  return startValue<float>(std::move(get), std::move(set), to, duration, nullptr);
}
Tween value(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration) {
  return startValue<Vec2>(std::move(get), std::move(set), to, duration, nullptr);
}
Tween value(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, double duration) {
  return startValue<Vec3>(std::move(get), std::move(set), to, duration, nullptr);
}
Tween value(std::function<Color()> get, std::function<void(Color)> set, Color to, double duration) {
  return startValue<Color>(std::move(get), std::move(set), to, duration, nullptr);
}

Tween shakePosition(SceneObject& target, double duration, float strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  SceneObject* o = &target;
  // The strength of 0 and the planar flag both keep z at its start value.
  return startShake([o] { return o->localPosition(); }, [o](Vec3 v) { o->setLocalPosition(v); }, target, duration,
                    Vec3(strength, strength, 0), true, vibrato, randomness, snapping, fadeOut);
}

Tween shakePosition(SceneObject& target, double duration, const Vec3& strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  SceneObject* o = &target;
  // Not planar: z swings as well, by up to strength.z.
  return startShake([o] { return o->localPosition(); }, [o](Vec3 v) { o->setLocalPosition(v); }, target, duration,
                    strength, false, vibrato, randomness, snapping, fadeOut);
}

Tween shakeScale(SceneObject& target, double duration, float strength, int vibrato, float randomness, bool snapping,
                 bool fadeOut) {
  SceneObject* o = &target;
  return startShake([o] { return o->localScale(); }, [o](Vec3 v) { o->setLocalScale(v); }, target, duration,
                    Vec3(strength, strength, 0), true, vibrato, randomness, snapping, fadeOut);
}

Tween shakeScale(SceneObject& target, double duration, const Vec3& strength, int vibrato, float randomness,
                 bool snapping, bool fadeOut) {
  SceneObject* o = &target;
  return startShake([o] { return o->localScale(); }, [o](Vec3 v) { o->setLocalScale(v); }, target, duration, strength,
                    false, vibrato, randomness, snapping, fadeOut);
}

}  // namespace engine::tween
