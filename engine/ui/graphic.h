#pragma once
// Base of everything an interface draws (images, labels): a colour, whether
// the pointer can hit it, and how to draw itself into its RectTransform.
//
// Widgets (buttons, toggles) tint a graphic by a multiplier of their own
// rather than by changing its colour, so a scene's or a tween's colour is
// never lost to a hover or press: drawers use drawColor(), never color alone.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/painter.h"
#include "engine/render/tintable.h"

namespace engine {

class RectTransform;

class Graphic : public Component, public Tintable {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Set by the widget that targets this graphic (its state colour); not saved.
  Color tintMultiplier{1, 1, 1, 1};

  // The colour to draw with: color times tintMultiplier, channel by channel.
  Color drawColor() const {
    return {color.r * tintMultiplier.r, color.g * tintMultiplier.g, color.b * tintMultiplier.b,
            color.a * tintMultiplier.a};
  }

  Color tint() const override { return color; }
  void setTint(const Color& c) override { color = c; }

  RectTransform* rectTransform() const;
  // Draws into the screen through the object's world matrix (screen pixels).
  virtual void draw(Painter& painter) = 0;
  // Whether a screen point hits this graphic (inside its rectangle by default).
  virtual bool hit(Vec2 screenPoint) const;

  // A template so each drawable's own describe can start with these fields:
  // Graphic::describe(d) with a Describe<Image>.
  template <class T>
  static void describe(Describe<T>& d) {
    d.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace engine
