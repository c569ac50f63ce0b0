#pragma once
// An interface picture: a sprite stretched over its RectTransform (or a plain
// rectangle of its colour when it has none), optionally filled only in part,
// as progress bars and countdown rings are.
//
// Filled images cut their rectangle by fillAmount (0..1):
//   Horizontal  from the left (fillOrigin 0) or the right (1);
//   Vertical    from the bottom (0) or the top (1);
//   Radial360   a sweep around the centre starting at the bottom (0), the
//               right (1), the top (2) or the left (3), clockwise or not.

#include <array>
#include <memory>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"
#include "engine/ui/enum_codec.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::string_view, 2> names{"Simple", "Filled"};
};
template <>
struct Codec<ImageType> : NamedEnumCodec<ImageType> {};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<std::string_view, 3> names{"Horizontal", "Vertical", "Radial360"};
};
template <>
struct Codec<FillMethod> : NamedEnumCodec<FillMethod> {};

class Image : public Graphic {
 public:
  AssetRef<Sprite> sprite;  // none: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  // Keeps the sprite's proportions inside the rectangle (the pivot point stays put).
  bool preserveAspect = false;

  void setSprite(std::shared_ptr<const Sprite> s);
  // Sizes the RectTransform to the sprite's pixel size.
  void setNativeSize();

  // Draws into the RectTransform's world corners (seen in perspective below a
  // PerspectiveView); a disabled Image draws nothing.
  void draw(Painter& painter) override;

  static void describe(Describe<Image>& d);
};

// Registers Image for scene files.
void registerImageType();

}  // namespace engine
