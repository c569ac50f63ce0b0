// Draws a portrait in a 1000-unit square, scaled to the requested size. The
// head sits in the upper half; the shoulders fill the bottom third.

#include "tools/cards/portrait.h"

#include <cmath>

#include "tools/cards/portrait_parts.h"
#include "tools/support/prng.h"
#include "tools/support/shapes.h"

namespace cards {

namespace {

using tools::darker;
using tools::lighter;
using tools::mix;
using tools::Pen;
using tools::Points;
using tools::Raster;
using tools::Rgba;

// Paints the whole square in the background colour, lays one pattern over it in a lighter tint of
// that colour, then the halo. Several patterns start or end outside the square so that no gap
// shows at the edges.
void backdrop(Pen& pen, const Look& l) {
  pen.rect(0, 0, 1000, 1000, l.background);
  Rgba motif = lighter(l.background, 0.42f);
  // Only the stars draw from this generator. Seeding it from the look keeps their jitter the same
  // each time the card is drawn.
  tools::Prng prng(l.detailSeed);
  switch (l.backdrop) {
    case Backdrop::Stripes:
      // Each band is 70 wide and leans 1000 units to the right on its way down. Starting at x =
      // -1000 is what fills the lower left: that first band reaches the bottom edge at x = 0.
      for (float x = -1000; x < 1000; x += 150) pen.poly({{x, 0}, {x + 70, 0}, {x + 1070, 1000}, {x + 1000, 1000}}, motif);
      break;
    case Backdrop::Dots:
      // Odd rows move right by 50, half the spacing of 100, so the dots are staggered.
      for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 11; ++col) pen.circle(col * 100.0f + (row % 2) * 50, row * 100.0f + 20, 17, motif);
      break;
    case Backdrop::Rays:
      // The circle is cut into 18 sectors of 20 degrees and the step of 2 fills every other one,
      // giving nine rays. They start behind the head at (500, 400). The farthest corner is about
      // 781 units away, so a radius of 1500 carries every ray past the edge.
      for (int i = 0; i < 18; i += 2) {
        float a0 = i * 20.0f * 3.14159265f / 180, a1 = (i + 1) * 20.0f * 3.14159265f / 180;
        pen.poly({{500, 400}, {500 + 1500 * std::cos(a0), 400 + 1500 * std::sin(a0)}, {500 + 1500 * std::cos(a1), 400 + 1500 * std::sin(a1)}},
                 motif);
      }
      break;
    case Backdrop::Rings:
      // Radii run 80, 200, 320 and so on up to 920, past the farthest corner at about 781 units.
      for (float r = 80; r < 1000; r += 120) pen.ring(500, 400, r, 46, motif);
      break;
    case Backdrop::Checks:
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if ((row + col) % 2 == 0) pen.rect(col * 125.0f, row * 125.0f, 125, 125, motif);
      break;
    case Backdrop::Zigzag:
      // Each line has 13 points from x = -40 to x = 1040, so its ends fall outside the square.
      // Even points sit 38 above y and odd ones 38 below.
      for (float y = 40; y < 1000; y += 125) {
        Points pts;
        for (int k = 0; k <= 12; ++k) pts.emplace_back(k * 90.0f - 40, y + (k % 2 ? 38 : -38));
        pen.stroke(pts, 26, motif);
      }
      break;
    case Backdrop::Stars:
      for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
          // The draws for x, y and the angle come in a fixed order, and swapping them would move
          // the stars of existing cards. The angle spans 72 degrees, one fifth of a turn, which
          // already covers every distinct position of a five-pointed star.
          float x = col * 180.0f + 60 + prng.uniform(-40, 40) + (row % 2) * 90;
          float y = row * 180.0f + 60 + prng.uniform(-40, 40);
          pen.poly(tools::star(x, y, 38, 16, 5, prng.uniform(-90, -18)), motif);
        }
      break;
    case Backdrop::Halftone:
      // The dots grow from a radius of 5 in row 0 to 15 in row 8 and 25 in row 16, which shades
      // the backdrop towards the bottom.
      for (int row = 0; row < 17; ++row)
        for (int col = 0; col < 17; ++col) pen.circle(col * 62.0f + (row % 2) * 31, row * 62.0f, 5 + 20.0f * row / 16, motif);
      break;
  }
  // A soft halo behind the head lifts the face off the pattern.
  pen.circle(500, 420, 360, tools::withAlpha(lighter(l.background, 0.55f), 150));
}

// Traces the shoulders from the bottom left up to the neck, then from the neck down to the bottom
// right. Both sides are built alike, a curve plus one neck point, and jersey() relies on this when
// it cuts the list in the middle. The ends lie at y = 1010, below the square, so the shape has no
// visible lower edge.
Points bodyOutline() {
  Points pts;
  const float y = kCollarY;
  tools::append(pts, tools::cubic({10, 1010}, {30, 880}, {90, y + 80}, {290, y + 24}));
  pts.emplace_back(405, y);
  pts.emplace_back(595, y);
  tools::append(pts, tools::cubic({710, y + 24}, {910, y + 80}, {970, 880}, {990, 1010}));
  return pts;
}

// Paints the cloth, its pattern and the crest on a separate layer, paints the body shape on a
// mask, and lets the mask cut the layer when the two are put onto the portrait. The patterns can
// therefore be plain rectangles and polygons that ignore the curve of the shoulders.
void jersey(Pen& pen, const Look& l) {
  Raster& target = pen.raster();
  Raster layer(target.width(), target.height());
  Raster mask(target.width(), target.height());
  Pen lp = pen.on(layer), mp = pen.on(mask);
  Points body = bodyOutline();
  mp.poly(body, {255, 255, 255, 255});
  // The cloth starts 10 units above the collar line, so it fully covers the upper edge of the
  // mask.
  const float top = kCollarY - 10;
  lp.rect(0, top, 1000, 1000 - top, l.jersey);
  Rgba t = l.trim;
  switch (l.jerseyPattern) {
    case JerseyPattern::Plain: break;
    case JerseyPattern::Stripes:
      for (float x = 85; x < 1000; x += 150) lp.rect(x, top, 75, 1000 - top, t);
      break;
    case JerseyPattern::Hoops:
      for (float y = kCollarY + 70; y < 1000; y += 100) lp.rect(0, y, 1000, 50, t);
      break;
    case JerseyPattern::Sash: lp.poly({{150, top + 60}, {300, top + 20}, {960, 1010}, {760, 1010}}, t); break;
    case JerseyPattern::Halves: lp.rect(500, top, 500, 1000 - top, t); break;
    case JerseyPattern::Chevron:
      lp.poly({{60, top + 90}, {500, top + 220}, {940, top + 90}, {940, top + 165}, {500, top + 295}, {60, top + 165}}, t);
      break;
    case JerseyPattern::Sleeves:
      lp.poly({{0, top}, {250, top}, {220, 1000}, {0, 1000}}, t);
      lp.poly({{750, top}, {1000, top}, {1000, 1000}, {780, 1000}}, t);
      break;
    case JerseyPattern::Pinstripes:
      for (float x = 30; x < 1000; x += 55) lp.rect(x, top, 12, 1000 - top, t);
      break;
  }
  // Club crest on the chest.
  const float cy = kCollarY + 95;
  tools::Points crest = {{640, cy - 30}, {700, cy - 30}, {700, cy + 5}, {670, cy + 35}, {640, cy + 5}};
  Points rim;
  // The rim is the crest enlarged by a quarter around (670, cy): the corner at x = 640 moves to
  // 632.5. In the jersey's base colour, it keeps the crest apart from a pattern running beneath
  // it.
  for (auto [x, y] : crest) rim.emplace_back(670 + (x - 670) * 1.25f, cy + (y - cy) * 1.25f);
  lp.poly(rim, l.jersey);
  // With a trim equal to the jersey the crest would vanish into the cloth, so a darker shade of
  // the jersey replaces it. collar() applies the same rule to its band.
  lp.poly(crest, l.trim == l.jersey ? darker(l.jersey, 0.2f) : l.trim);
  lp.poly(tools::star(670, cy - 3, 17, 7), l.jersey);
  tools::composite(target, layer, mask);
  // The outline follows the shoulders only; across the neck it would cut the skin.
  Rgba edge = darker(mix(l.jersey, {40, 40, 60, 255}, 0.5f), 0.35f);
  // The middle of the list falls between the two neck points (405 and 595), so each stroke below
  // covers one shoulder and nothing joins them across the neck.
  size_t half = body.size() / 2;
  pen.stroke(Points(body.begin(), body.begin() + static_cast<long>(half)), 9, edge);
  pen.stroke(Points(body.begin() + static_cast<long>(half), body.end()), 9, edge);
}

// Drawn before the jersey, which hides its lower end.
void neck(Pen& pen, const Look& l) {
  // The neck starts inside the head, 0.4 of its half-height below the centre, and ends 100 below
  // the collar line. With headRy = 230 it runs from y = 484 to y = 790. head() and jersey() later
  // cover the two ends.
  float hy = kHeadY, ry = l.headRy, y = kCollarY;
  Rgba outline = darker(l.skin, 0.45f);
  float half = l.headRx * 0.44f;
  // The outline is only wider than the skin, by 5 on each side, and not taller, so it shows along
  // the sides alone.
  pen.roundedRect(500 - half - 5, hy + ry * 0.4f, half * 2 + 10, y + 100 - (hy + ry * 0.4f), 45, outline);
  pen.roundedRect(500 - half, hy + ry * 0.4f, half * 2, y + 100 - (hy + ry * 0.4f), 40, l.skin);
  // The shadow under the chin follows the head's height. With headRy = 230 its centre is at y =
  // 610.5 and its lower edge at 665.5, above the collar line at 690.
  pen.ellipse(500, hy + ry * 0.95f, half * 0.98f, 55, darker(l.skin, 0.16f));
}

// Must run after jersey(): each style first paints a skin-coloured opening over the cloth, then
// the band along its edge. Without the opening, the jersey would reach up to the band.
void collar(Pen& pen, const Look& l) {
  float y = kCollarY;
  Rgba band = l.trim == l.jersey ? darker(l.jersey, 0.2f) : l.trim;
  switch (l.collar) {
    case Collar::Vee:
      pen.poly({{412, y - 2}, {500, y + 100}, {588, y - 2}}, l.skin);
      pen.stroke({{405, y - 4}, {500, y + 106}, {595, y - 4}}, 24, band);
      break;
    case Collar::Round:
      pen.poly(tools::ellipseArc(500, y - 2, 92, 52, 0, 180), l.skin);
      pen.stroke(tools::ellipseArc(500, y - 2, 96, 56, 0, 180, 32), 24, band);
      break;
    case Collar::Polo:
      pen.poly(tools::ellipseArc(500, y - 2, 80, 60, 0, 180), l.skin);
      // The two flaps meet at (500, y + 52), the lowest point of the skin opening. The button line
      // starts just below, at y + 58.
      pen.poly({{400, y - 10}, {500, y + 52}, {455, y + 87}}, band);
      pen.poly({{600, y - 10}, {500, y + 52}, {545, y + 87}}, band);
      pen.line(500, y + 58, 500, y + 132, 8, darker(l.jersey, 0.25f));
      pen.circle(500, y + 92, 7, band);
      break;
  }
}

}  // namespace

// Paints from back to front, and the order of the calls is what makes the layers overlap properly.
// The jersey hides the foot of the neck, the collar cuts into the jersey, braids fall over both,
// the head covers the top of the neck, and the front hair comes last so that fringes lie over the
// face. The pen turns design units into pixels: at size 500 the scale is 0.5, so the head centre
// (500, 392) lands on pixel (250, 196).
tools::Raster drawPortrait(const Look& l, int size) {
  Raster r(size, size, {255, 255, 255, 255});
  Pen pen(r, size / 1000.0f);
  backdrop(pen, l);
  hairBehind(pen, l);
  neck(pen, l);
  jersey(pen, l);
  collar(pen, l);
  hairOverShoulders(pen, l);
  head(pen, l);
  face(pen, l);
  hairFront(pen, l);
  return r;
}

}  // namespace cards
