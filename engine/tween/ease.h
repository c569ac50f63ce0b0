#pragma once
// Easing curves: how a tween's progress (0..1 of its time) maps to the share
// of the way from its start value to its end value. Curves that overshoot
// (Back) leave 0..1 on the way; every curve gives 0 at 0 and 1 at 1.

#include <array>
#include <string_view>

#include "engine/ui/enum_codec.h"

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The share of the way at progress t (clamped to 0..1).
float easeValue(Ease ease, float t);

// Scenes and data assets name curves ("OutBack").
template <>
struct EnumNames<Ease> {
  static constexpr std::array<std::string_view, 16> names{
      "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InSine",
      "OutSine", "InOutSine", "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce"};
};
template <>
struct Codec<Ease> : NamedEnumCodec<Ease> {};

}  // namespace engine
