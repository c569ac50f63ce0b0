/*
 * Paints a portrait's ears, head and features from a Look, placed around the fixed centre kHeadX,
 * kHeadY with y growing downwards. head() lays down the ears and the skin; face() paints the
 * features over that skin, so head() has to come first. face() works out the eye, nose and mouth
 * heights once and hands them to the helpers, which choose their shapes by the styles in the Look.
 * Later shapes cover earlier ones, so the order of the calls is part of the picture.
 */
#include <cmath>

#include "tools/cards/portrait_parts.h"

namespace cards {

namespace {

using tools::darker;
using tools::lighter;
using tools::Pen;
using tools::Points;
using tools::Raster;
using tools::Rgba;

const Rgba kInk{42, 29, 24, 255};
using tools::kWhite;

// The head outline: an ellipse on top and, below the eyes, a curve that is
// squarer, wider or narrower by face shape. Drawn grown in the outline colour,
// then at size in the skin colour.
Points headOutline(const Look& l, float grow) {
  float rx = l.headRx + grow, ry = l.headRy + grow;
  float power = 2, widen = 0, narrow = 0;
  switch (l.head) {
    case HeadShape::Square: power = 2.9f; break;
    case HeadShape::Wide: power = 2.7f, widen = 0.05f; break;
    case HeadShape::Heart: narrow = 0.28f; break;
    case HeadShape::Oval:
    case HeadShape::Round: break;
  }
  Points pts;
  // Goes round in 5 degree steps; s > 0 is the half below the centre. There a larger n pushes the
  // points outwards: at 45 degrees both coordinates are 0.71 for n = 2, but about 0.79 for the 2.9
  // of Square.
  for (int i = 0; i < 72; ++i) {
    float t = i * 2 * 3.14159265f / 72, c = std::cos(t), s = std::sin(t);
    float n = s > 0 ? power : 2;
    // pow() gives NaN for a negative base with a fractional exponent, so it works on the absolute
    // value and copysign() restores the side.
    float x = std::copysign(std::pow(std::abs(c), 2 / n), c), y = std::copysign(std::pow(std::abs(s), 2 / n), s);
    // The narrowing grows with s * s, so it starts from nothing at the centre line; a Heart is
    // down to 0.86 of its width at 45 degrees.
    if (s > 0) x *= 1 + widen - narrow * s * s;
    pts.emplace_back(kHeadX + x * rx, kHeadY + y * ry);
  }
  return pts;
}

// side is -1 for the eye on the left of the picture and 1 for the right one. Iris and pupil shift
// by 2 * side, so they mirror each other, while the highlight moves left in both eyes as if lit
// from one direction.
void eye(Pen& pen, const Look& l, float ex, float ey, float side) {
  float s = l.eyeSize;
  Rgba lid = darker(l.skin, 0.6f);
  switch (l.eyeStyle) {
    case EyeStyle::Round:
      pen.ellipse(ex, ey, 31 * s, 28 * s, kWhite);
      pen.circle(ex + 2 * side, ey + 3, 18 * s, l.eyes);
      pen.circle(ex + 2 * side, ey + 3, 9 * s, kInk);
      pen.circle(ex + 2 * side - 6 * s, ey - 4 * s, 5.5f * s, kWhite);
      pen.stroke(tools::ellipseArc(ex, ey, 32 * s, 29 * s, 200, 340, 16), 6, lid);
      break;
    case EyeStyle::Almond:
      pen.ellipse(ex, ey, 35 * s, 19 * s, kWhite);
      pen.circle(ex + 2 * side, ey + 1, 16 * s, l.eyes);
      pen.circle(ex + 2 * side, ey + 1, 8 * s, kInk);
      pen.circle(ex + 2 * side - 5 * s, ey - 4 * s, 4.5f * s, kWhite);
      pen.stroke(tools::ellipseArc(ex, ey + 1, 37 * s, 21 * s, 195, 345, 16), 8, lid);
      break;
    case EyeStyle::Dot:
      pen.ellipse(ex, ey, 15 * s, 19 * s, kInk);
      pen.circle(ex - 5 * s, ey - 7 * s, 5.5f * s, kWhite);
      break;
    case EyeStyle::Smiling:
      pen.stroke(tools::ellipseArc(ex, ey + 10, 26 * s, 20 * s, 205, 335, 16), 9, kInk);
      break;
  }
  // Multiplying by side mirrors the lashes, so on both eyes they sit at the corner away from the
  // nose.
  if (l.lashes && l.eyeStyle != EyeStyle::Dot) {
    float ox = ex + side * 30 * s, oy = ey - 12 * s;
    pen.line(ox, oy, ox + side * 14, oy - 12, 6, kInk);
    pen.line(ox - side * 10 * s, oy - 8 * s, ox - side * 4, oy - 24, 6, kInk);
  }
}

// Pale hair, with red and green summing above 300, is darkened by 0.4 instead of 0.15 so that the
// brow still stands out. A positive browAngle lowers the inner end: 10 puts it 10 below by and the
// outer end 3 above. Arching adds a middle point 8 higher and drops the outer end by 4.
void brow(Pen& pen, const Look& l, float ex, float by, float side) {
  Rgba c = darker(l.hair, l.hair.r + l.hair.g > 300 ? 0.4f : 0.15f);
  float inner = ex - side * 30, outer = ex + side * 32;
  Points pts = {{inner, by + l.browAngle}};
  if (l.browArched) pts.emplace_back(ex, by - 8);
  pts.emplace_back(outer, by - l.browAngle * 0.3f + (l.browArched ? 4 : 0));
  pen.stroke(pts, l.browThickness, c);
}

void nose(Pen& pen, const Look& l, float ny) {
  float hx = kHeadX;
  switch (l.nose) {
    case NoseStyle::Shadow:
      pen.ellipse(hx, ny + 4, 22, 12, darker(l.skin, 0.14f));
      pen.ellipse(hx - 5, ny - 3, 9, 5, lighter(l.skin, 0.25f));
      break;
    case NoseStyle::Button:
      pen.circle(hx, ny, 21, darker(l.skin, 0.07f));
      pen.circle(hx - 9, ny + 9, 5, darker(l.skin, 0.38f));
      pen.circle(hx + 9, ny + 9, 5, darker(l.skin, 0.38f));
      break;
    case NoseStyle::Line:
      pen.ellipse(hx, ny, 25, 17, darker(l.skin, 0.1f));
      pen.circle(hx - 10, ny + 7, 4.5f, darker(l.skin, 0.42f));
      pen.circle(hx + 10, ny + 7, 4.5f, darker(l.skin, 0.42f));
      break;
  }
}

Points beardOutline(const Look& l, float my) {
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy, w = l.mouthWidth;
  float jaw = l.head == HeadShape::Square || l.head == HeadShape::Wide ? 1.02f : 1.0f;
  // The arc runs from the right side under the chin to the left, so the added points must go on
  // from the left cheek over the mouth to the right, or the polygon would cross itself. Its lowest
  // point is 0.12 + 0.98 = 1.1 times headRy below the centre, so the beard hangs a tenth of headRy
  // below the chin.
  Points pts = tools::ellipseArc(hx, hy + ry * 0.12f, rx * jaw, ry * 0.98f, 0, 180, 40);
  tools::append(pts, {{hx - rx * 0.84f, hy + ry * 0.36f}, {hx - w - 26, my - 10}, {hx, my - 26}, {hx + w + 26, my - 10},
                      {hx + rx * 0.84f, hy + ry * 0.36f}});
  return pts;
}

void beard(Pen& pen, const Look& l, float my) {
  float hx = kHeadX, w = l.mouthWidth;
  // The upper edge runs left to right and the lower edge back again, closing one shape. In the
  // middle they lie 25 and 8.5 above my, and they meet in a point beyond each mouth corner.
  Points moustache = tools::cubic({hx - w - 10, my + 2}, {hx - w * 0.6f, my - 34}, {hx + w * 0.6f, my - 34}, {hx + w + 10, my + 2});
  tools::append(moustache, tools::cubic({hx + w + 10, my + 2}, {hx + w * 0.5f, my - 12}, {hx - w * 0.5f, my - 12}, {hx - w - 10, my + 2}));
  switch (l.beard) {
    case Beard::None: break;
    case Beard::Full:
      pen.poly(beardOutline(l, my), l.hair);
      // Lips stay visible through the beard.
      pen.ellipse(hx, my + 12, w + 12, 30, l.skin);
      break;
    // Alpha 80 of 255 lets the skin show through the same outline that the full beard fills.
    case Beard::Stubble: pen.poly(beardOutline(l, my), tools::withAlpha(darker(l.hair, 0.1f), 80)); break;
    case Beard::Goatee:
      pen.ellipse(hx, kHeadY + l.headRy * 0.93f, w * 0.75f, 38, l.hair);
      pen.poly(moustache, l.hair);
      break;
    case Beard::Moustache: pen.poly(moustache, l.hair); break;
  }
}

void mouth(Pen& pen, const Look& l, float my) {
  float hx = kHeadX, w = l.mouthWidth;
  Rgba inside{142, 44, 58, 255}, tongue{226, 108, 117, 255};
  Raster& target = pen.raster();
  switch (l.mouth) {
    case MouthStyle::BigSmile: {
      Points shape = tools::cubic({hx - w, my}, {hx - w / 2, my + 9}, {hx + w / 2, my + 9}, {hx + w, my});
      tools::append(shape, tools::cubic({hx + w, my}, {hx + w * 0.6f, my + 58}, {hx - w * 0.6f, my + 58}, {hx - w, my}));
      // Teeth and tongue are larger than the mouth, so they go on a layer of their own and the
      // mask cuts them to its shape. Both rasters have the target's size, which keeps the
      // coordinates the same on all three.
      Raster layer(target.width(), target.height()), mask(target.width(), target.height());
      Pen lp = pen.on(layer), mp = pen.on(mask);
      mp.poly(shape, kWhite);
      lp.poly(shape, inside);
      Points teeth = tools::cubic({hx - w, my - 4}, {hx - w / 2, my + 4}, {hx + w / 2, my + 4}, {hx + w, my - 4});
      tools::append(teeth, tools::cubic({hx + w, my + 6}, {hx + w * 0.5f, my + 24}, {hx - w * 0.5f, my + 24}, {hx - w, my + 6}));
      lp.poly(teeth, kWhite);
      // The tongue reaches down to my + 58, but the lower lip's curve only to about my + 43 in the
      // middle; the mask removes the rest.
      lp.ellipse(hx, my + 44, w * 0.5f, 14, tongue);
      tools::composite(target, layer, mask);
      pen.stroke(shape, 5, darker(inside, 0.35f));
      break;
    }
    case MouthStyle::Grin:
      pen.stroke(tools::cubic({hx - w, my}, {hx - w / 2, my + 30}, {hx + w / 2, my + 30}, {hx + w, my}, 16), 10, darker(inside, 0.2f));
      pen.line(hx - w - 6, my - 8, hx - w + 4, my + 6, 6, darker(l.skin, 0.3f));
      pen.line(hx + w + 6, my - 8, hx + w - 4, my + 6, 6, darker(l.skin, 0.3f));
      break;
    case MouthStyle::Open: {
      Raster layer(target.width(), target.height()), mask(target.width(), target.height());
      Pen lp = pen.on(layer), mp = pen.on(mask);
      // A "D" on its back: flat top, round bottom.
      Points shape = tools::ellipseArc(hx, my, w * 0.62f, 42, 0, 180, 24);
      mp.poly(shape, kWhite);
      lp.poly(shape, inside);
      lp.rect(hx - w, my - 2, w * 2, 13, kWhite);
      lp.ellipse(hx, my + 38, w * 0.4f, 15, tongue);
      tools::composite(target, layer, mask);
      // Stroked after compositing, so the mask can't cut the outline's outer half. The arc is open
      // at the top, and the line from its last point to its first closes it.
      pen.stroke(shape, 5, darker(inside, 0.35f));
      pen.line(shape.front().first, shape.front().second, shape.back().first, shape.back().second, 5, darker(inside, 0.35f));
      break;
    }
    case MouthStyle::Smirk:
      pen.stroke(tools::cubic({hx - w * 0.85f, my + 6}, {hx - w * 0.2f, my + 26}, {hx + w * 0.45f, my + 22}, {hx + w, my - 8}, 16), 10,
                 darker(inside, 0.2f));
      break;
  }
}

}  // namespace

void head(Pen& pen, const Look& l) {
  Rgba outline = darker(l.skin, 0.45f);
  float hx = kHeadX, ey = kHeadY + l.headRy * 0.1f;
  // The ears come before the head, whose fill then hides their inner halves. Their dark ellipse is
  // 5 larger than the skin one, matching the growth of 5 used for the head's outline.
  for (float side : {-1.0f, 1.0f}) {
    float ex = hx + side * l.headRx * 0.97f;
    pen.ellipse(ex, ey, 35, 51, outline);
    pen.ellipse(ex, ey, 30, 46, l.skin);
    pen.ellipse(ex + side * 4, ey, 14, 27, darker(l.skin, 0.16f));
  }
  pen.poly(headOutline(l, 5), outline);
  pen.poly(headOutline(l, 0), l.skin);
}

void face(Pen& pen, const Look& l) {
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy;
  float ey = eyeLine(l), ny = hy + ry * 0.33f, my = hy + ry * 0.58f;
  if (l.blush)
    for (float side : {-1.0f, 1.0f}) pen.ellipse(hx + side * rx * 0.6f, hy + ry * 0.36f, 32, 18, {255, 110, 110, 60});
  // Five freckles a cheek, three in the first row and two in the second; the i % 2 term shifts
  // every other one down by 7 to break up the grid. Offsets for i = 0 to 4 are (0, 0), (18, 7),
  // (36, 0), (0, 23) and (18, 16), mirrored by side.
  if (l.freckles)
    for (float side : {-1.0f, 1.0f})
      for (int i = 0; i < 5; ++i)
        pen.circle(hx + side * (rx * 0.36f + (i % 3) * 18), hy + ry * 0.26f + (i / 3) * 16 + (i % 2) * 7, 4.5f, darker(l.skin, 0.25f));
  for (float side : {-1.0f, 1.0f}) {
    float ex = hx + side * l.eyeSpacing;
    eye(pen, l, ex, ey, side);
    brow(pen, l, ex, ey - 50 - l.browLift, side);
  }
  nose(pen, l, ny);
  // The beard goes under the mouth: painted afterwards, a full beard's skin-coloured lip patch
  // would cover it.
  beard(pen, l, my);
  mouth(pen, l, my);
}

}  // namespace cards
