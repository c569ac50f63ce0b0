/*
 * Draws a sprite, or a plain coloured area when there is none, into a rectangle, whole or partly
 * filled. Image::draw settles the colour and the part of the rectangle the picture occupies, then
 * hands a QuadMapper to drawBox or drawRadial. Those two work purely in 0..1 picture coordinates;
 * the mapper turns them into local positions and texture coordinates, and RectMapping takes the
 * result to the screen.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/perspective_view.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Places inside the picture as 0..1 from its bottom-left corner, as points
// of the rectangle (its local units), drawn through the rectangle's mapping
// to the screen.
struct QuadMapper {
  Rect rect;
  Vec2 regionMin{0, 0}, regionSize{1, 1};  // where the picture sits in the rectangle (preserveAspect)
  const Sprite* sprite = nullptr;
  Color color;

  // Position and texture coordinate come from the same picture point, so a partial fill crops the
  // picture instead of squeezing it.
  Vertex at(Vec2 inPicture) const {
    Vec2 inRect = regionMin + inPicture * regionSize;
    Vertex v;
    v.position = rect.min() + inRect * Vec2(rect.width, rect.height);
    v.color = color;
    v.uv = sprite ? sprite->uvAt(inPicture) : inPicture;
    return v;
  }
};

void drawBox(Painter& painter, const RectMapping& screen, const QuadMapper& m, Vec2 lo, Vec2 hi) {
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  // Corners run bottom-left, top-left, top-right, bottom-right; the two triangles share the
  // diagonal from 0 to 2.
  Vertex v[4] = {m.at(lo), m.at({lo.x, hi.y}), m.at(hi), m.at({hi.x, lo.y})};
  static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
  screen.draw(painter, m.sprite ? m.sprite->texture() : nullptr, v, quad);
}

// Where a ray from the centre at `degrees` leaves the unit square.
Vec2 edgePoint(double degrees) {
  double a = degrees * std::numbers::pi / 180.0;
  Vec2 dir{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
  // Stretches the direction until its longer component is 0.5. At 45 degrees both components are
  // about 0.707, so reach is about 0.707 and the point is the corner (1, 1).
  float reach = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
  return Vec2(0.5f, 0.5f) + dir * reach;
}

void drawRadial(Painter& painter, const RectMapping& screen, const QuadMapper& m, int origin, float amount,
                bool clockwise) {
  static constexpr double startAngle[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  // The double remainder keeps the index in 0..3 for negative origins too: -1 becomes 3, the left
  // side.
  double start = startAngle[((origin % 4) + 4) % 4];
  double turn = clockwise ? -1.0 : 1.0;
  double sweep = amount * 360.0;
  // The outline runs along the square's edges: the start, every corner the
  // sweep passes, and the end.
  std::vector<double> corners;
  for (double c : {45.0, 135.0, 225.0, 315.0}) {
    // Distance from the start to the corner, measured in the direction of the sweep; adding 720
    // keeps fmod's input positive. Clockwise from the bottom (-90), the corner at 225 gives -315 +
    // 720 = 405, so 45.
    double rel = std::fmod((c - start) * turn + 720.0, 360.0);
    // A corner exactly at the end of the sweep is left out, since the end point is added
    // separately.
    if (rel > 0 && rel < sweep) corners.push_back(rel);
  }
  // The corners were visited by absolute angle, but the outline needs them in sweep order.
  std::sort(corners.begin(), corners.end());
  std::vector<Vertex> v;
  v.push_back(m.at({0.5f, 0.5f}));
  v.push_back(m.at(edgePoint(start)));
  for (double rel : corners) v.push_back(m.at(edgePoint(start + turn * rel)));
  v.push_back(m.at(edgePoint(start + turn * sweep)));
  std::vector<int> fan;
  // Triangles share the centre, vertex 0. A quarter fill passes one corner, so four vertices make
  // two triangles.
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) fan.insert(fan.end(), {0, i, i + 1});
  screen.draw(painter, m.sprite ? m.sprite->texture() : nullptr, v, fan);
}

}  // namespace

void Image::describe(Describe<Image>& d) {
  Graphic::describe(d);
  d.field("sprite", &Image::sprite)
      .field("imageType", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect);
}

void Image::setSprite(std::shared_ptr<const Sprite> s) {
  // The path must be read before the pointer is moved from on the next line. A null sprite clears
  // both.
  sprite.path = s ? s->resourcePath() : std::string();
  sprite.asset = std::move(s);
}

void Image::setNativeSize() {
  auto* rt = rectTransform();
  const Sprite* s = sprite.get();
  if (!rt || !s) return;
  // sizeDelta is what the size adds to the anchored part of the parent. With anchors spanning a
  // 400 wide parent, a 100 wide sprite needs 100 - 400 = -300.
  Vec2 anchorBox = (rt->anchorMax - rt->anchorMin) * Vec2(rt->parentRect().width, rt->parentRect().height);
  rt->sizeDelta = Vec2(s->rect().width, s->rect().height) - anchorBox;
}

void Image::draw(Painter& painter) {
  if (!isActiveAndEnabled()) return;
  auto* rt = rectTransform();
  if (!rt) return;
  Color c = drawColor();
  if (c.a <= 0) return;

  RectMapping screen(*rt);
  Rect r = rt->rect();
  QuadMapper m;
  m.rect = r;
  m.sprite = sprite.get();
  m.color = c;

  // The size checks keep the aspect divisions below away from zero.
  if (preserveAspect && m.sprite && r.width > 0 && r.height > 0 && m.sprite->rect().width > 0 && m.sprite->rect().height > 0) {
    float rectAspect = r.width / r.height;
    float pictureAspect = m.sprite->rect().width / m.sprite->rect().height;
    if (pictureAspect > rectAspect)
      m.regionSize = {1, rectAspect / pictureAspect};
    else
      m.regionSize = {pictureAspect / rectAspect, 1};
    // The pivot shares out the spare room. A 200 x 100 sprite in a square rectangle gets a region
    // of (1, 0.5); with a centred pivot it starts at (0, 0.25).
    m.regionMin = rt->pivot * (Vec2(1, 1) - m.regionSize);
  }

  if (type == ImageType::Simple) {
    drawBox(painter, screen, m, {0, 0}, {1, 1});
    return;
  }
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  bool fromFar = fillOrigin % 2 == 1;  // right for horizontal, top for vertical
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // A quarter fill covers x from 0 to 0.25, or from 0.75 to 1 when it starts at the far side.
      drawBox(painter, screen, m, {fromFar ? 1 - amount : 0, 0}, {fromFar ? 1 : amount, 1});
      break;
    case FillMethod::Vertical:
      drawBox(painter, screen, m, {0, fromFar ? 1 - amount : 0}, {1, fromFar ? 1 : amount});
      break;
    case FillMethod::Radial360:
      // A full turn would end where it starts, so the plain box is drawn instead.
      if (amount >= 1)
        drawBox(painter, screen, m, {0, 0}, {1, 1});
      else
        drawRadial(painter, screen, m, fillOrigin, amount, fillClockwise);
      break;
  }
}

void registerImageType() { TypeRegistry::global().addComponent<Image>("Image"); }

}  // namespace engine
