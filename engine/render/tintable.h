#pragma once
// Anything with a colour that tweens and animation clips may change
// (interface graphics, world sprites).

#include "engine/core/math.h"

namespace engine {

struct Tintable {
  virtual ~Tintable() = default;
  virtual Color tint() const = 0;
  virtual void setTint(const Color& c) = 0;
};

}  // namespace engine
