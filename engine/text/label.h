#pragma once
// A text graphic. The text is laid out in the RectTransform's rectangle at
// fontSize canvas units (so it scales with the canvas), rasterised into one
// texture and drawn as one quad that follows the object's rotation and scale.
//
// Colours in the markup are baked into the texture; the Graphic colour (and
// a widget's tint) multiplies it when drawing, so tweening the colour never
// rasterises again. The texture is made again only when the text, a text
// setting or the rectangle's pixel size changes.
//
// In a scene file:
//   "Label": {"text": "<b>Bravo</b> !", "fontSize": 48, "color": "#FFFFFF",
//             "bold": false, "alignment": "center", "verticalAlignment": "middle",
//             "autoSize": true, "minFontSize": 24, "lineSpacing": 1.0,
//             "richText": true, "wordWrap": true, "overflow": "truncate"}

#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"
#include "engine/text/text_layout.h"
#include "engine/ui/enum_codec.h"
#include "engine/ui/graphic.h"

namespace engine {

template <>
struct EnumNames<HorizontalAlignment> {
  static constexpr std::array<std::string_view, 3> names{"left", "center", "right"};
};
template <>
struct EnumNames<VerticalAlignment> {
  static constexpr std::array<std::string_view, 3> names{"top", "middle", "bottom"};
};
template <>
struct EnumNames<TextOverflow> {
  static constexpr std::array<std::string_view, 2> names{"overflow", "truncate"};
};

// Text settings are read by name in any letter case ("center", "Center").
template <class E>
struct AnyCaseEnumCodec : NamedEnumCodec<E> {
  static void read(const Json& j, E& v, ReadContext& ctx) {
    if (!j.is_string()) return NamedEnumCodec<E>::read(j, v, ctx);
    std::string s = j.get<std::string>();
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    NamedEnumCodec<E>::read(Json(s), v, ctx);
  }
};
template <>
struct Codec<HorizontalAlignment> : AnyCaseEnumCodec<HorizontalAlignment> {};
template <>
struct Codec<VerticalAlignment> : AnyCaseEnumCodec<VerticalAlignment> {};
template <>
struct Codec<TextOverflow> : AnyCaseEnumCodec<TextOverflow> {};

class Label : public Graphic {
 public:
  std::string text;
  float fontSize = 36;          // canvas units
  bool bold = false;            // the whole text; <b> adds bold to a part
  HorizontalAlignment alignment = HorizontalAlignment::Left;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  bool autoSize = false;        // shrink from fontSize towards minFontSize until the text fits
  float minFontSize = 10;
  float lineSpacing = 1;        // times the font's own line height
  bool richText = true;         // read the markup; when false the text shows as written
  bool wordWrap = true;
  TextOverflow overflow = TextOverflow::Overflow;

  void setText(const std::string& value) { text = value; }

  void draw(Painter& painter) override;

  // Lays out and rasterises for the current rectangle when something
  // changed. False when there is nothing to draw (no text, no rectangle,
  // no font).
  bool update();

  // The last rasterised picture (nullptr when there is nothing to draw).
  const Texture* texture() const { return texture_.get(); }
  std::shared_ptr<const Texture> textureShared() const { return texture_; }
  // The last layout, in pixels of the texture's scale.
  const TextLayout& layout() const { return layout_; }
  // Font size in canvas units after auto-size.
  float resolvedFontSize() const { return resolvedFontSize_; }
  // Size of the laid-out text in canvas units.
  Vec2 textSize() const { return textSize_; }
  // How many times the texture was made (a cost worth watching).
  int rasterCount() const { return rasterCount_; }

  static void describe(Describe<Label>& d) {
    Graphic::describe(d);
    d.field("text", &Label::text)
        .field("fontSize", &Label::fontSize)
        .field("bold", &Label::bold)
        .field("alignment", &Label::alignment)
        .field("verticalAlignment", &Label::verticalAlignment)
        .field("autoSize", &Label::autoSize)
        .field("minFontSize", &Label::minFontSize)
        .field("lineSpacing", &Label::lineSpacing)
        .field("richText", &Label::richText)
        .field("wordWrap", &Label::wordWrap)
        .field("overflow", &Label::overflow)
        .method("setText", &Label::setText);
  }

 private:
  // Everything the picture depends on; the Graphic colour is not part of it.
  struct Key {
    std::string text;
    float fontSize = 0, minFontSize = 0, lineSpacing = 0;
    bool bold = false, autoSize = false, richText = false, wordWrap = false;
    HorizontalAlignment alignment{};
    VerticalAlignment verticalAlignment{};
    TextOverflow overflow{};
    float boxWidth = 0, boxHeight = 0, pixelsPerUnit = 0;
    bool operator==(const Key&) const = default;
  };
  void rebuild(const Key& key);

  Key key_;
  bool built_ = false;
  std::shared_ptr<Texture> texture_;
  TextLayout layout_;
  // The texture's extent in pixels from the rectangle's top-left corner
  // (y down); it may reach outside the rectangle when text overflows.
  int regionX_ = 0, regionY_ = 0, regionW_ = 0, regionH_ = 0;
  float resolvedFontSize_ = 0;
  Vec2 textSize_{0, 0};
  int rasterCount_ = 0;
};

}  // namespace engine
