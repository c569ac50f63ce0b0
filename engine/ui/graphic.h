#pragma once
// Base of everything an interface draws (images, labels): a colour, whether
// the pointer can hit it, and how to draw itself into its RectTransform.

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

  Color tint() const override { return color; }
  void setTint(const Color& c) override { color = c; }

  RectTransform* rectTransform() const;
  // Draws into the screen through the object's world matrix (screen pixels).
  virtual void draw(Painter& painter) = 0;
  // Whether a screen point hits this graphic (inside its rectangle by default).
  virtual bool hit(Vec2 screenPoint) const;

  static void describe(Describe<Graphic>& d) {
    d.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace engine
