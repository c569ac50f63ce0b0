/*
 * Computes easing curves in closed form: easeValue pins both ends, then evaluates one formula per
 * curve for progress strictly between 0 and 1. The bounce curves share outBounce, which the In and
 * InOut forms mirror and rescale. Nothing is stored between calls.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the Back curves: about 10% past the end value.
constexpr float kBack = 1.70158f;

float outBounce(float t) {
  // Four parabolic arcs, each lower than the one before, meeting at the floor.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float easeValue(Ease ease, float t) {
  // The negated test catches NaN because every comparison with NaN is false. Pinning both ends
  // also keeps rounding from leaving a curve just short of 1.
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      constexpr float s = kBack * 1.525f;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      // Here u runs from -1 to 0. At t = 0.5 this gives (-1 + 2) / 2 = 0.5, the value the first
      // half reaches at u = 1, so the halves join.
      float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  return t;
}

}  // namespace engine
