#pragma once
// The look of the memory game's control panel: the colours the immediate
// interface draws it with. A skin is a data asset ("Memory/PanelSkin");
// without one the panel keeps the interface's own colours.

#include "engine/core/codec.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace memo {

class PanelSkin : public engine::Asset {
 public:
  engine::Color box{0.1f, 0.1f, 0.1f, 0.8f};
  engine::Color button{0.2f, 0.4f, 0.8f, 1};
  engine::Color buttonHovered{0.3f, 0.5f, 0.9f, 1};
  engine::Color buttonActive{0.1f, 0.3f, 0.7f, 1};
  engine::Color slider{0.2f, 0.2f, 0.2f, 1};
  engine::Color sliderGrab{0.9f, 0.9f, 0.9f, 1};
  engine::Color text{1, 1, 1, 1};
  float rounding = 6;

  // Makes the skin the interface's style (inside an open interface frame).
  void apply() const;

  static void describe(engine::Describe<PanelSkin>& d) {
    d.field("box", &PanelSkin::box)
        .field("button", &PanelSkin::button)
        .field("buttonHovered", &PanelSkin::buttonHovered)
        .field("buttonActive", &PanelSkin::buttonActive)
        .field("slider", &PanelSkin::slider)
        .field("sliderGrab", &PanelSkin::sliderGrab)
        .field("text", &PanelSkin::text)
        .field("rounding", &PanelSkin::rounding)
        .range(0, 32);
  }
};

}  // namespace memo
