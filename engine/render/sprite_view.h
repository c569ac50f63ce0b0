#pragma once
// A sprite in the world. It is drawn through its object's full world matrix
// (position, rotation and scale), so a card turned about its vertical axis
// narrows on screen. One world unit is pixelsPerUnit pixels of the sprite's
// picture; the sprite's pivot sits at the object's position.

#include "engine/core/codec.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"
#include "engine/render/tintable.h"
#include "engine/render/world_layer.h"

namespace engine {

class SpriteView : public WorldDrawable, public Tintable {
 public:
  AssetRef<Sprite> sprite;  // none: nothing is drawn
  Color color{1, 1, 1, 1};  // multiplies the picture's colours
  int sortingOrder = 0;     // higher draws later, over lower
  bool flipX = false;
  bool flipY = false;

  void setSprite(std::shared_ptr<const Sprite> s);

  Color tint() const override { return color; }
  void setTint(const Color& c) override { color = c; }

  int drawingOrder() const override { return sortingOrder; }
  void drawInWorld(Painter& painter, const Camera& camera) override;

  static void describe(Describe<SpriteView>& d) {
    d.field("sprite", &SpriteView::sprite)
        .field("color", &SpriteView::color)
        .field("sortingOrder", &SpriteView::sortingOrder)
        .field("flipX", &SpriteView::flipX)
        .field("flipY", &SpriteView::flipY);
  }
};

}  // namespace engine
