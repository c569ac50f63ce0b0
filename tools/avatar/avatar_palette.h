#pragma once
// The avatar's options, shared by the art generator (pictures) and the main
// menu's generator (the editor's rows and the displayed avatar's colours),
// so a row always has a picture or colour for every option it offers.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace avatar_palette {

// Skin tones, light to dark; the stored default is the middle one (2).
inline constexpr std::array<std::uint32_t, 6> kSkins = {0xFDE3CF, 0xF4C9A6, 0xE2AC80, 0xC68A5E, 0x9C623E, 0x6E422A};
// Hair colours, tinting the white hair pictures: black, brown, chestnut, blond, red, and a playful blue.
inline constexpr std::array<std::uint32_t, 6> kHairColours = {0x2E2420, 0x6B4329, 0xA5642F, 0xE9C46A, 0xD0532E, 0x4F7FD6};
// The background discs; the avatar shown outside the editor starts on 2.
inline constexpr std::array<std::uint32_t, 6> kBackgrounds = {0xFFD27A, 0x9FD8F5, 0xB7E4A0, 0xF7B2C4, 0xCDB8F4, 0xFFB27E};

// The shirts: body colour, trim colour and pattern.
enum class ShirtPattern { Plain, Stripes, Hoops, Sash, Halves, Star };
struct Shirt {
  std::uint32_t body, trim;
  ShirtPattern pattern;
};
inline constexpr std::array<Shirt, 6> kShirts = {{{0xE63946, 0xFFFFFF, ShirtPattern::Plain},
                                                  {0x2F6FD6, 0xFFFFFF, ShirtPattern::Stripes},
                                                  {0x2E9E56, 0xFFE066, ShirtPattern::Hoops},
                                                  {0xFFCE3A, 0x2B5DB8, ShirtPattern::Sash},
                                                  {0xFFFFFF, 0x1F2A44, ShirtPattern::Halves},
                                                  {0x8E5CC8, 0xFFD166, ShirtPattern::Star}}};

// The hair styles, in option order; the stored default is the first.
inline constexpr std::array<const char*, 6> kHairStyles = {"Short", "Curly", "Spiky", "Long", "Ponytail", "Afro"};

inline std::string hexText(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

}  // namespace avatar_palette
