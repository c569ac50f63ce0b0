/*
 * Paints a portrait's hair around the head centre in three passes, so that a caller can put other
 * layers of the figure between them. hairBehind lays down the mass that shows around the head,
 * hairOverShoulders adds the hanging braids, and hairFront covers the skull and ends with the
 * headband. The passes keep no state between them: they read the same Look and choose shapes by
 * hairStyle, so the pieces of one style line up across passes only through matching offsets. Many
 * sizes are fractions of headRx and headRy, and y grows downwards.
 */
#include <cmath>

#include "tools/cards/portrait_parts.h"
#include "tools/support/prng.h"

namespace cards {

namespace {

using tools::darker;
using tools::lighter;
using tools::mix;
using tools::Pen;
using tools::Points;
using tools::Rgba;

// The hair covering the top of the head: the outer arc over the skull, then
// back along a hairline `front` head-heights above the centre.
Points cap(const Look& l, float grow, float front, float side = 0.05f) {
  // The hairline is a fraction of the head's half-height: with headRy 230 and `front` 0.5 its
  // middle lies 115 units above the centre. `side` says where the hairline meets the outer arc,
  // below the centre when positive and above it when negative, as hairFront asks for Afro.
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy;
  Points pts = tools::ellipseArc(hx, hy - 4, rx * grow, ry * grow, 180, 360, 40);
  // The arc ends on the right, so the hairline has to run back from right to left, in two mirrored
  // halves that meet in the middle. The opposite order would make the outline cross itself.
  tools::append(pts, tools::cubic({hx + rx * grow, hy + ry * side}, {hx + rx * 0.92f, hy - ry * front}, {hx + rx * 0.4f, hy - ry * front * 1.06f},
                                  {hx, hy - ry * front}));
  tools::append(pts, tools::cubic({hx, hy - ry * front}, {hx - rx * 0.4f, hy - ry * front * 1.06f}, {hx - rx * 0.92f, hy - ry * front},
                                  {hx - rx * grow, hy + ry * side}));
  return pts;
}

// Curtains parted in the middle, reaching below the ears.
Points partedCap(const Look& l) {
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy;
  // The arc goes 20 degrees past the horizontal on both sides. At 160 degrees it stands 1.03 rx
  // left of the centre and 0.36 ry below it, which is where the inner curves end, so a change to
  // the arc has to be carried over to them.
  Points pts = tools::ellipseArc(hx, hy, rx * 1.1f, ry * 1.05f, 160, 380, 48);
  tools::append(pts, tools::cubic({hx + rx * 1.03f, hy + ry * 0.36f}, {hx + rx * 0.86f, hy - ry * 0.3f}, {hx + rx * 0.3f, hy - ry * 0.45f},
                                  {hx + 10, hy - ry * 0.8f}));
  tools::append(pts, tools::cubic({hx + 10, hy - ry * 0.8f}, {hx - rx * 0.35f, hy - ry * 0.5f}, {hx - rx * 0.86f, hy - ry * 0.3f},
                                  {hx - rx * 1.03f, hy + ry * 0.36f}));
  return pts;
}

// A straight fringe, slightly jagged, just above the brows.
Points fringeCap(const Look& l) {
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy;
  // A fixed 92 units above the eye line whatever the head's size, which is 20 units lower than the
  // height hairFront starts from for the headband.
  float fy = eyeLine(l) - 92;
  Points pts = tools::ellipseArc(hx, hy - 4, rx * 1.07f, ry * 1.05f, 180, 360, 40);
  pts.emplace_back(hx + rx * 1.07f, hy + ry * 0.1f);
  pts.emplace_back(hx + rx * 0.86f, fy + 6);
  // Seventeen points from right to left, a tenth of rx apart, the odd ones 14 units lower. For a
  // negative odd k the remainder is -1, which still counts as true, so both sides get the same
  // teeth.
  for (int k = 8; k >= -8; --k) pts.emplace_back(hx + k * rx * 0.1f, fy + (k % 2 ? 14 : 0));
  pts.emplace_back(hx - rx * 0.86f, fy + 6);
  pts.emplace_back(hx - rx * 1.07f, hy + ry * 0.1f);
  return pts;
}

// A nearly white trim gives way to the jersey colour: 250, 250, 250 adds up to 750 and is
// replaced, while a sum of exactly 700 keeps the trim.
Rgba tieColour(const Look& l) { return l.trim.r + l.trim.g + l.trim.b > 700 ? l.jersey : l.trim; }

void sideburns(Pen& pen, const Look& l, Rgba c) {
  for (float side : {-1.0f, 1.0f}) {
    float x = kHeadX + side * l.headRx * 0.92f;
    // Each strip narrows from 32 units at the top to 20 at the bottom, and `side` moves the bottom
    // edge 4 units towards the face. The position follows the head's width, but the strip's own
    // size is fixed.
    pen.poly({{x - 16, kHeadY - 30}, {x + 16, kHeadY - 30}, {x + 10 - side * 4, kHeadY + 40}, {x - 10 - side * 4, kHeadY + 40}}, c);
  }
}

}  // namespace

// Has to be painted before the face, because the Long, Braids and Bob shapes are solid blocks that
// cover it. Styles without a case here leave the picture untouched and get their hair from
// hairFront alone.
void hairBehind(Pen& pen, const Look& l) {
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy;
  Rgba h = l.hair, shade = darker(l.hair, 0.18f);
  switch (l.hairStyle) {
    case HairStyle::Long:
      // The height is the distance from the top edge to 100 units below the collar, so the hair
      // ends at the same place for a short head and a tall one.
      pen.roundedRect(hx - rx * 1.2f, hy - ry * 0.7f, rx * 2.4f, kCollarY + 100 - (hy - ry * 0.7f), rx * 0.95f, shade);
      break;
    case HairStyle::Braids: pen.roundedRect(hx - rx * 1.12f, hy - ry * 0.7f, rx * 2.24f, ry * 1.4f, rx * 0.9f, shade); break;
    case HairStyle::Bob: pen.roundedRect(hx - rx * 1.22f, hy - ry * 0.8f, rx * 2.44f, ry * 1.55f, rx * 0.75f, shade); break;
    case HairStyle::Afro: {
      pen.circle(hx, hy - ry * 0.28f, rx * 1.55f, h);
      // Seeding from the look's own detailSeed gives the same curls each time the same look is
      // drawn.
      tools::Prng prng(l.detailSeed);
      // Small circles every 16.4 degrees roughen the edge of the big disc. Their centres lie at
      // 1.5 rx, just inside its 1.55, so the disc fills the gaps between them while they stick out
      // to between 1.68 and 1.76 rx.
      for (int i = 0; i < 22; ++i) {
        float a = i * 3.14159265f * 2 / 22;
        pen.circle(hx + std::cos(a) * rx * 1.5f, hy - ry * 0.28f + std::sin(a) * rx * 1.5f, rx * prng.uniform(0.18f, 0.26f), h);
      }
      break;
    }
    case HairStyle::Ponytail: {
      float tx = hx + rx * 0.95f, ty = hy - ry * 0.55f;
      pen.ellipse(tx + 60, ty + 150, 62, 165, -22, shade);
      pen.ellipse(tx + 40, ty + 60, 55, 90, -30, h);
      break;
    }
    case HairStyle::Bun:
      // With headRx 200 and headRy 230 the bun spans 165 to 341 units above the centre, so its
      // lower part ends up under the cap that hairFront paints later.
      pen.circle(hx, hy - ry * 1.1f, rx * 0.44f, h);
      pen.circle(hx - 18, hy - ry * 1.16f, rx * 0.16f, lighter(h, 0.12f));
      break;
    case HairStyle::Puffs:
      for (float side : {-1.0f, 1.0f}) pen.circle(hx + side * rx * 0.92f, hy - ry * 0.8f, rx * 0.48f, h);
      break;
    default: break;
  }
}

void hairOverShoulders(Pen& pen, const Look& l) {
  if (l.hairStyle != HairStyle::Braids) return;
  Rgba h = l.hair, line = darker(l.hair, 0.3f);
  for (float side : {-1.0f, 1.0f}) {
    float x = kHeadX + side * l.headRx * 1.0f;
    for (int i = 0; i < 8; ++i) {
      // The links are 46 units apart and drift outwards by 4 each. The larger dark ellipse goes
      // first, so that a rim of it stays visible around the link and separates it from the one
      // above.
      float y = kHeadY + l.headRy * 0.2f + i * 46;
      float cx = x + side * i * 4;
      pen.ellipse(cx, y, 33, 28, line);
      pen.ellipse(cx, y, 28, 23, h);
    }
    // This is where a ninth link would be, and the tie sits 16 units above it, shifted by the same
    // 8 steps of 4 units. The 8, 46 and 32 have to change together with the loop.
    float endY = kHeadY + l.headRy * 0.2f + 8 * 46;
    pen.circle(x + side * 32, endY - 16, 15, tieColour(l));
  }
}

// Goes over the face, since the caps stop at a hairline that leaves the forehead free. Within a
// case the order matters wherever the colours differ: shine, parting lines and ties come after the
// cap, which would otherwise hide them.
void hairFront(Pen& pen, const Look& l) {
  float hx = kHeadX, hy = kHeadY, rx = l.headRx, ry = l.headRy;
  Rgba h = l.hair, detail = darker(l.hair, 0.3f), shine = lighter(l.hair, 0.22f);
  switch (l.hairStyle) {
    case HairStyle::Short:
      pen.poly(cap(l, 1.06f, 0.5f), h);
      pen.poly(tools::cubic({hx - rx * 0.5f, hy - ry * 0.55f}, {hx - rx * 0.2f, hy - ry * 0.85f}, {hx + rx * 0.4f, hy - ry * 0.9f},
                            {hx + rx * 0.55f, hy - ry * 0.62f}),
               shine);
      sideburns(pen, l, h);
      break;
    case HairStyle::Buzz: pen.poly(cap(l, 1.015f, 0.56f), mix(h, l.skin, 0.3f)); break;
    case HairStyle::Fringe: pen.poly(fringeCap(l), h); break;
    case HairStyle::Swoop: {
      pen.poly(cap(l, 1.05f, 0.55f), h);
      Points swoop = tools::cubic({hx - rx * 1.0f, hy - ry * 0.15f}, {hx - rx * 0.4f, hy - ry * 0.2f}, {hx + rx * 0.3f, hy - ry * 0.5f},
                                  {hx + rx * 0.95f, hy - ry * 0.58f});
      // Returns over the top from right to left, starting where the lower edge ended, so the two
      // curves enclose one lock swept across the forehead.
      tools::append(swoop, tools::cubic({hx + rx * 0.95f, hy - ry * 0.58f}, {hx + rx * 0.6f, hy - ry * 1.25f}, {hx - rx * 0.6f, hy - ry * 1.2f},
                                        {hx - rx * 1.0f, hy - ry * 0.5f}));
      pen.poly(swoop, h);
      pen.stroke(tools::cubic({hx - rx * 0.6f, hy - ry * 0.45f}, {hx - rx * 0.2f, hy - ry * 0.55f}, {hx + rx * 0.3f, hy - ry * 0.75f},
                              {hx + rx * 0.6f, hy - ry * 0.8f}, 16),
                 8, shine);
      sideburns(pen, l, h);
      break;
    }
    case HairStyle::Spiky: {
      pen.poly(cap(l, 1.04f, 0.5f), h);
      // Nine spikes, from 196 to 344 degrees. Each base is 22 degrees wide against a step of 18.5,
      // so neighbours overlap and leave no gap.
      for (float a = 196; a <= 344; a += 18.5f) {
        float r0 = 3.14159265f / 180;
        auto at = [&](float deg, float k) { return tools::Pt{hx + std::cos(deg * r0) * rx * k, hy - 4 + std::sin(deg * r0) * ry * k}; };
        // The base at 0.98 lies under the cap's edge at 1.04, which hides the joint. The tip is 4
        // degrees past the middle, so the spikes all lean the same way.
        pen.poly({at(a - 11, 0.98f), at(a + 4, 1.32f), at(a + 11, 0.98f)}, h);
      }
      sideburns(pen, l, h);
      break;
    }
    case HairStyle::Curly: {
      pen.poly(cap(l, 1.06f, 0.5f), h);
      for (float a = 186; a <= 354; a += 14) {
        float r0 = a * 3.14159265f / 180;
        pen.circle(hx + std::cos(r0) * rx * 1.04f, hy - 4 + std::sin(r0) * ry * 1.03f, rx * 0.19f, h);
      }
      // The row of curls along the hairline is arched: 0.5 ry above the centre at the ends and
      // 0.59 in the middle.
      for (int k = -3; k <= 3; ++k) pen.circle(hx + k * rx * 0.24f, hy - ry * (0.5f + 0.03f * (3 - std::abs(k))), rx * 0.13f, h);
      for (int k = -2; k <= 2; ++k) pen.ring(hx + k * rx * 0.3f, hy - ry * 0.82f, rx * 0.08f, 5, detail);
      break;
    }
    case HairStyle::Afro:
      // These curls hang below the cap's edge. With headRx 200 and headRy 230 the middle one
      // reaches down to about 120 units above the centre, while the cap stops at 138.
      for (int k = -4; k <= 4; ++k) pen.circle(hx + k * rx * 0.2f, hy - ry * (0.55f + 0.025f * (4 - std::abs(k))), rx * 0.15f, h);
      pen.poly(cap(l, 1.04f, 0.6f, -0.05f), h);
      break;
    case HairStyle::Mohawk:
      pen.poly(cap(l, 1.01f, 0.56f), mix(h, l.skin, 0.45f));
      // The crest runs from 1.32 ry down to 0.5 ry above the centre, slightly past the cap's
      // hairline at 0.56, so no strip of scalp shows in front of it.
      pen.roundedRect(hx - 42, hy - ry * 1.32f, 84, ry * 0.82f, 40, h);
      pen.roundedRect(hx - 14, hy - ry * 1.25f, 16, ry * 0.6f, 8, shine);
      break;
    case HairStyle::Bald:
      pen.ellipse(hx - rx * 0.32f, hy - ry * 0.72f, rx * 0.24f, ry * 0.09f, -20, lighter(l.skin, 0.3f));
      break;
    case HairStyle::Cornrows:
      pen.poly(cap(l, 1.03f, 0.55f), h);
      for (int k = -2; k <= 2; ++k) {
        float x = hx + k * rx * 0.3f;
        // The rows draw together towards the crown: with headRx 200 the outermost starts 120 units
        // from the middle and ends 72 from it.
        pen.stroke(tools::cubic({x, hy - ry * 0.56f}, {x * 1.0f, hy - ry * 0.8f}, {hx + (x - hx) * 0.8f, hy - ry * 0.95f},
                                {hx + (x - hx) * 0.6f, hy - ry * 1.02f}, 10),
                   9, detail);
      }
      break;
    case HairStyle::Long:
    case HairStyle::Braids:
      pen.poly(partedCap(l), h);
      pen.stroke(tools::cubic({hx + 10, hy - ry * 0.8f}, {hx + rx * 0.4f, hy - ry * 0.9f}, {hx + rx * 0.7f, hy - ry * 0.6f},
                              {hx + rx * 0.85f, hy - ry * 0.2f}, 16),
                 8, shine);
      break;
    case HairStyle::Bob: pen.poly(fringeCap(l), h); break;
    case HairStyle::Ponytail:
      pen.poly(cap(l, 1.05f, 0.5f), h);
      pen.circle(hx + rx * 0.9f, hy - ry * 0.62f, 20, tieColour(l));
      break;
    case HairStyle::Bun:
      pen.poly(cap(l, 1.04f, 0.5f), h);
      pen.ellipse(hx, hy - ry * 0.98f, rx * 0.36f, 14, tieColour(l));
      break;
    case HairStyle::Puffs:
      pen.poly(cap(l, 1.04f, 0.52f), h);
      for (float side : {-1.0f, 1.0f}) pen.circle(hx + side * rx * 0.78f, hy - ry * 0.66f, 14, tieColour(l));
      break;
  }
  if (l.headband) {
    float by = eyeLine(l) - 112;
    // Painted last so that it lies over the hair, and on any style, Bald included. The ellipse's
    // centre is 0.75 ry below `by` and its half-height 0.8 ry, so the band peaks 0.05 ry above
    // `by` and curves down at the sides.
    pen.stroke(tools::ellipseArc(hx, by + ry * 0.75f, rx * 1.04f, ry * 0.8f, 200, 340, 24), 30, tieColour(l));
  }
}

}  // namespace cards
