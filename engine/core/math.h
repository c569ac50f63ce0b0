#pragma once
// Vector, rotation and colour types shared by the whole engine.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour with float channels 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Colour with 8-bit channels, as pictures and palettes give them.
struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color32&) const = default;
  Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

inline Color32 toColor32(const Color& c) {
  auto ch = [](float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
  };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace engine
