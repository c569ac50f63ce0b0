// Dishes from rösti to pancakes.

#include <cmath>
#include <tuple>
#include <vector>

#include "tools/cards/dishes.h"

namespace cards {

namespace {

using tools::darker;
using tools::hex;
using tools::lighter;
using tools::Points;
using tools::Rgba;

using tools::kPi;

// Paints the other group of dishes with the same kit, chosen by paintDishSecondHalf. A few helpers
// build shared parts: a cream or jam dollop, scattered chives, swirled mash and a heart outline.
// Painters work from the bottom layer up, so moving a statement changes what covers what, and many
// shapes get depth from a darker copy drawn first and slightly larger or lower. Random draws come
// from the kit's generator, so a changed number of draws can alter later pieces in the same dish.
void dollop(FoodKit& k, float x, float y, float r, Rgba c = {252, 250, 245, 255}) {
  for (int i = 0; i < 5; ++i) {
    float a = i * 2 * kPi / 5;
    k.pen.circle(x + std::cos(a) * r * 0.4f, y + std::sin(a) * r * 0.4f, r * 0.6f, darker(c, 0.04f));
  }
  k.pen.circle(x, y, r * 0.6f, c);
}

// Scatters count short strokes; a count of zero draws nothing. Only the starting point is kept to
// the radius, so a stroke can reach up to 26 pixels past it. Half a turn of angles is enough
// because a line looks the same from both ends.
void chives(FoodKit& k, float cx, float cy, float radius, int count) {
  for (int i = 0; i < count; ++i) {
    auto [x, y] = k.within(cx, cy, radius);
    float a = k.prng.uniform(0, kPi);
    k.pen.line(x, y, x + std::cos(a) * 26, y + std::sin(a) * 26, 8, hex(0x4C9A2A));
  }
}

void mash(FoodKit& k, float x, float y, float r) {
  k.sauce(x, y, r, hex(0xF3E3B3));
  // Four partial rings widen from 0.25r to 0.76r across, and each starts 30 degrees after the last
  // and spans 200, which reads as a swirl. For r = 175 the widths go from about 44 to 133.
  for (int i = 0; i < 4; ++i) k.pen.stroke(tools::ellipseArc(x, y, r * (0.25f + i * 0.17f), r * (0.22f + i * 0.15f), 30.0f * i, 30.0f * i + 200, 14), 8, hex(0xE7D197));
}

// Traces a heart curve in 48 steps. The curve spans -16 to 16 across, so dividing by 16 makes size
// half the width. The points form an open list that relies on the polygon to close it.
Points heart(float x, float y, float size, float deg) {
  Points pts;
  for (int i = 0; i < 48; ++i) {
    float t = i * 2 * kPi / 48;
    float hx = 16 * std::pow(std::sin(t), 3.0f);
    // Negated because y grows downward; with deg at 0 the tip is below the centre. For size 118
    // the tip lies about 125 pixels below (x, y) and the notch about 37 above.
    float hy = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
    pts.emplace_back(x + hx * size / 16, y + hy * size / 16);
  }
  return tools::rotated(pts, x, y, deg);
}

void rosti(FoodKit& k) {
  k.plate();
  k.sauce(500, 500, 270, hex(0xC98B2E));
  // The lighter disc is 15 smaller and 5 higher, so the darker one shows as a browned rim that is
  // thicker at the bottom.
  k.sauce(500, 495, 255, hex(0xE9B44C));
  for (int i = 0; i < 160; ++i) {
    // Strands start within 240 and run 34 further, so some stick out over the 255 edge and roughen
    // it.
    auto [x, y] = k.within(500, 500, 240);
    float a = k.prng.uniform(0, kPi);
    k.pen.line(x, y, x + std::cos(a) * 34, y + std::sin(a) * 34, 7, i % 3 ? hex(0xF3CD74) : hex(0xC98B2E));
  }
  dollop(k, 560, 450, 70);
  // Same centre and radius as the dollop and drawn after it, so the chives lie on the cream.
  chives(k, 560, 450, 70, 10);
}

void miniPancakes(FoodKit& k) {
  k.plate(hex(0xEAF4FB));
  for (int i = 0; i < 19; ++i) {
    // Spreads 19 pancakes as 1 in the middle, 6 on ring 1 and 12 on ring 2. i = 6 is ring 1, slot
    // 5; i = 7 starts ring 2 at slot 0.
    float ring = i == 0 ? 0 : i < 7 ? 1 : 2, slot = i == 0 ? 0 : i < 7 ? static_cast<float>(i - 1) : static_cast<float>(i - 7);
    // The middle one also gets count 12, which does no harm: its slot and ring are 0, so the angle
    // is 0 and the distance vanishes. ring * 0.3 turns the two rings against each other.
    float count = ring == 1 ? 6 : 12, a = slot * 2 * kPi / count + ring * 0.3f;
    // Rings lie 115 and 230 from the centre. Neighbours on ring 1 are 115 apart, more than the
    // pancake diameter of 108, so they do not touch.
    float x = 500 + std::cos(a) * ring * 115, y = 500 + std::sin(a) * ring * 115;
    k.pen.circle(x, y + 4, 54, hex(0xB5752F));
    k.pen.circle(x, y, 54, hex(0xE7B068));
    k.pen.circle(x - 4, y - 4, 34, hex(0xF3D08E));
  }
  k.pen.poly(tools::rotated(tools::roundedRect(455, 455, 90, 90, 14), 500, 500, 15), hex(0xFFE680));
  k.dust(500, 500, 300, 220);
}

void meatballs(FoodKit& k) {
  k.plate();
  mash(k, 360, 540, 175);
  k.sauce(610, 480, 180, hex(0xE8D5B0));
  for (auto [x, y] : std::vector<tools::Pt>{{560, 380}, {670, 420}, {560, 500}, {680, 540}, {600, 610}, {500, 430}}) {
    // Three discs per ball: a shadow 5 lower and 2 larger, the ball, and a small highlight up and
    // to the left.
    k.pen.circle(x, y + 5, 52, hex(0x5A3420));
    k.pen.circle(x, y, 50, hex(0x7B4A2E));
    k.pen.circle(x - 16, y - 16, 14, hex(0x9C6A48));
  }
  for (int i = 0; i < 14; ++i) {
    // The berries keep to a small heap above the mash; each takes a light spot that moves with it.
    auto [x, y] = k.within(420, 330, 55);
    k.pen.circle(x, y, 17, hex(0xC1121F));
    k.pen.circle(x - 5, y - 5, 5, hex(0xF28482));
  }
  k.leaf(300, 690, 40, 30, hex(0x2D8A34));
}

void heartWaffles(FoodKit& k) {
  k.plate(hex(0xFFF1F3));
  for (int i = 0; i < 5; ++i) {
    // Starting at minus a quarter turn puts the first heart at the top, at (500, 310).
    float a = i * 2 * kPi / 5 - kPi / 2;
    float x = 500 + std::cos(a) * 190, y = 500 + std::sin(a) * 190;
    float deg = a * 180 / kPi + 90;
    // An unturned heart has its tip down. The first one has deg = 0, so the added 180 makes its
    // tip point up, away from the centre. The smaller copy on top leaves a darker rim.
    k.pen.poly(heart(x, y, 118, deg + 180), hex(0xC98A3A));
    k.pen.poly(heart(x, y, 108, deg + 180), hex(0xE9B15B));
    for (int j = 0; j < 9; ++j) {
      // A 3 by 3 grid of pits, turned about the heart's centre by deg without the added 180. j = 5
      // is column 2, row 1, an offset of (34, -6) before the turn.
      auto p = tools::rotated({{x - 34 + (j % 3) * 34.0f, y - 40 + (j / 3) * 34.0f}}, x, y, deg);
      k.pen.circle(p[0].first, p[0].second, 10, hex(0xC98A3A));
    }
  }
  dollop(k, 500, 500, 60, hex(0xC9184A));
}

void openSandwiches(FoodKit& k) {
  k.board();
  Rgba rye = hex(0x5C3D2E);
  struct Bread {
    float x, y, deg;
  };
  // Slices and herbs follow this list, but the egg, cucumber, fish and radish coordinates below
  // are fixed. Moving a slice means moving its topping by hand.
  std::vector<Bread> breads = {{330, 340, -8}, {650, 360, 10}, {490, 640, -4}};
  for (auto& b : breads) {
    k.pen.poly(tools::rotated(tools::roundedRect(b.x - 150, b.y - 110, 300, 220, 30), b.x, b.y, b.deg), darker(rye, 0.2f));
    k.pen.poly(tools::rotated(tools::roundedRect(b.x - 140, b.y - 100, 280, 200, 26), b.x, b.y, b.deg), rye);
  }
  for (int i = 0; i < 4; ++i) {
    // Overlapping rounds from x = 250 to 415, alternating between y = 330 and 350.
    float x = 250 + i * 55.0f, y = 330 + (i % 2) * 20.0f;
    k.pen.circle(x, y, 42, hex(0xFDFDF8));
    k.pen.circle(x, y, 22, hex(0xF6AA28));
  }
  for (int i = 0; i < 3; ++i) {
    float x = 590 + i * 60.0f;
    k.pen.circle(x, 320, 40, hex(0x4F7942));
    k.pen.circle(x, 320, 32, hex(0xD8F3DC));
    k.pen.stroke(tools::cubic({x - 40, 400}, {x - 10, 370}, {x + 10, 430}, {x + 40, 400}), 34, hex(0xF4A28C));
  }
  for (int i = 0; i < 5; ++i) {
    float x = 390 + i * 50.0f, y = 640 + (i % 2) * 30.0f - 15;
    k.pen.circle(x, y, 32, hex(0xD64A6B));
    k.pen.circle(x, y, 24, hex(0xFCE4EC));
  }
  // A second pass over the same slices, because the herbs have to lie on toppings drawn after the
  // bread.
  for (auto& b : breads)
    for (int i = 0; i < 3; ++i) {
      float x = b.x - 60 + i * 60.0f, y = b.y - 70;
      k.pen.stroke({{x, y}, {x + 10, y - 20}, {x + 25, y - 28}}, 5, hex(0x2D8A34));
      k.pen.stroke({{x + 10, y - 20}, {x - 8, y - 32}}, 5, hex(0x2D8A34));
    }
}

void stew(FoodKit& k) {
  float r = k.bowl(hex(0x6D597A));
  // The broth fills the radius the bowl returns, and the pieces below are placed as shares of it,
  // so they follow if the bowl size changes.
  k.pen.circle(500, 500, r, hex(0x8B5A2B));
  k.pen.circle(470, 470, r * 0.65f, hex(0x9A6634));
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.7f);
    k.chunk(x, y, 48, hex(0xEAD7A1));
  }
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.75f);
    k.chunk(x, y, 38, hex(0x6F4E37));
  }
  // Carrots after the potatoes and the meat, herbs last: the small bright pieces would be hidden
  // in the reverse order.
  for (int i = 0; i < 8; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.78f);
    k.pen.circle(x, y, 26, hex(0xE76F1E));
    k.pen.circle(x, y, 13, hex(0xF4A261));
  }
  for (int i = 0; i < 9; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.7f);
    k.leaf(x, y, 18, k.prng.uniform(0, 180), hex(0x2D8A34));
  }
}

void dumplings(FoodKit& k) {
  k.plate(hex(0x9CC5E0));
  struct Place {
    float x, y, deg;
  };
  // Each place sets a centre and a turn; the middle of the plate is left open for the dollop.
  for (Place p : {Place{340, 400, -25}, Place{600, 340, 20}, Place{680, 560, 80}, Place{470, 650, 190}, Place{300, 610, 230}})
    k.crimpedHalfMoon(p.x, p.y, 115, p.deg, hex(0xEFCF96));
  for (int i = 0; i < 16; ++i) {
    auto [x, y] = k.within(500, 500, 220);
    float a = k.prng.uniform(0, kPi);
    k.pen.line(x, y, x + std::cos(a) * 30, y + std::sin(a) * 30, 9, hex(0xB8742A));
  }
  dollop(k, 500, 490, 55);
  // A radius of 240 against the dollop's 55 spreads the chives over the dumplings as well as the
  // cream.
  chives(k, 500, 490, 240, 14);
}

void tacos(FoodKit& k) {
  k.plate(hex(0xFFF4E0));
  struct Place {
    float x, y, deg;
  };
  for (Place p : {Place{340, 420, -20}, Place{640, 400, 20}, Place{500, 660, 0}}) {
    // Half an ellipse, closed along its straight side through the centre, makes the folded shell.
    // The smaller, lighter half on top leaves a border.
    Points shell = tools::ellipseArc(p.x, p.y, 170, 150, 180, 360, 24);
    k.pen.poly(tools::rotated(shell, p.x, p.y, p.deg), hex(0xD9A441));
    k.pen.poly(tools::rotated(tools::ellipseArc(p.x, p.y - 4, 158, 136, 180, 360, 24), p.x, p.y, p.deg), hex(0xF2D492));
    for (int i = 0; i < 9; ++i) {
      float fx = p.x - 130 + i * 33.0f;
      // Fillings are laid out along the level edge and then turned about the taco's centre by the
      // shell's angle, so they stay in line with the fold.
      auto f = tools::rotated({{fx, p.y - 6}}, p.x, p.y, p.deg);
      // Green, red and brown repeat in turn: i = 4 gives red.
      Rgba c = i % 3 == 0 ? hex(0x57A639) : i % 3 == 1 ? hex(0xE63946) : hex(0xB5651D);
      k.pen.circle(f[0].first, f[0].second, 24, c);
    }
    // The small yellow dots sit 20 pixels further in than the fillings and are drawn after them,
    // with the same turn.
    for (int i = 0; i < 8; ++i) {
      auto f = tools::rotated({{p.x - 120 + i * 34.0f, p.y - 26}}, p.x, p.y, p.deg);
      k.pen.circle(f[0].first, f[0].second, 8, hex(0xFFD23F));
    }
  }
  k.pen.poly(tools::ellipseArc(750, 640, 70, 70, 90, 270, 16), hex(0x4C9A2A));
  k.pen.poly(tools::ellipseArc(758, 640, 60, 60, 90, 270, 16), hex(0x9BD56A));
}

void arepas(FoodKit& k) {
  k.plate();
  for (auto [x, y] : std::vector<tools::Pt>{{360, 390}, {640, 420}}) {
    k.pen.circle(x, y + 6, 150, hex(0xC9964A));
    k.pen.circle(x, y, 150, hex(0xF1D48B));
    for (int i = 0; i < 12; ++i) {
      auto [sx, sy] = k.within(x, y, 120);
      k.pen.ellipse(sx, sy, k.prng.uniform(12, 26), k.prng.uniform(8, 16), k.prng.uniform(0, 180), hex(0xD09A4E, 200));
    }
  }
  // The third one is drawn apart from the loop because it is split open: two flat ellipses show
  // the filling, and an arc marks the edge of the cut.
  float x = 500, y = 660;
  k.pen.circle(x, y + 6, 150, hex(0xC9964A));
  k.pen.circle(x, y, 150, hex(0xF1D48B));
  k.pen.ellipse(x, y, 130, 42, hex(0xFFF3B0));
  k.pen.ellipse(x, y - 6, 110, 26, hex(0xFFE066));
  k.pen.stroke(tools::ellipseArc(x, y, 132, 44, 180, 360, 18), 8, hex(0xC9964A));
}

void redRice(FoodKit& k) {
  k.plate();
  k.grains(440, 510, 250, hex(0xCC4A1B), hex(0xEE7B30), 420, 10);
  // Four slices down the right side at y = 330, 440, 550 and 660, all tilted by 30 degrees.
  for (int i = 0; i < 4; ++i) {
    float y = 330 + i * 110.0f;
    k.pen.ellipse(720, y, 70, 40, 30, hex(0xB5651D));
    k.pen.ellipse(720, y - 4, 60, 32, 30, hex(0xF4A261));
  }
  k.chunk(400, 460, 80, hex(0xA0522D));
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(440, 510, 200);
    k.ring(x, y, 24, hex(0xF6E7C1));
  }
  for (int i = 0; i < 10; ++i) {
    auto [x, y] = k.within(440, 510, 220);
    k.pea(x, y, 12);
  }
}

void sugarDoughnuts(FoodKit& k) {
  k.bowl(hex(0xE9C46A));
  for (int i = 0; i < 13; ++i) {
    // Spreads 13 doughnuts as 1 in the middle, 5 on ring 1 and 7 on ring 2. i = 5 is ring 1, slot
    // 4; i = 6 starts ring 2 at slot 0.
    float ring = i == 0 ? 0 : i < 6 ? 1 : 2;
    float slot = i == 0 ? 0 : i < 6 ? static_cast<float>(i - 1) : static_cast<float>(i - 6);
    // Adding ring as radians turns ring 2 one radian further than ring 1, so the doughnuts do not
    // line up in spokes.
    float count = ring == 1 ? 5 : 7, a = slot * 2 * kPi / count + ring;
    float x = 500 + std::cos(a) * ring * 125, y = 500 + std::sin(a) * ring * 125;
    k.pen.circle(x, y + 6, 72, hex(0x9A5B1E));
    k.pen.circle(x, y, 72, hex(0xD4923A));
    k.pen.circle(x - 18, y - 20, 30, hex(0xEDB562));
  }
  k.dust(500, 500, 330, 160);
}

void strudel(FoodKit& k) {
  k.plate();
  k.sauce(380, 650, 120, hex(0xFBEFC4));
  // The pivot (480, 420) is the centre of this rectangle. The underlay and the cuts use the same
  // pivot and angle; changing one alone would pull them apart.
  Points log = tools::rotated(tools::roundedRect(200, 320, 560, 200, 90), 480, 420, -18);
  k.pen.poly(tools::rotated(tools::roundedRect(200, 330, 560, 200, 90), 480, 420, -18), hex(0xB07A3C));
  k.pen.poly(log, hex(0xE2B36B));
  for (int i = 0; i < 5; ++i) {
    // Five slanted cuts start at x = 300 to 700 on the unturned roll, inside its span of 200 to
    // 760.
    auto cut = tools::rotated({{300 + i * 100.0f, 330}, {280 + i * 100.0f, 510}}, 480, 420, -18);
    k.pen.stroke(cut, 10, hex(0xB07A3C));
  }
  float x = 560, y = 660;
  k.pen.circle(x, y, 110, hex(0xD9A35A));
  k.pen.circle(x, y, 96, hex(0xF6E3B4));
  // Two open arcs with their gaps at different angles suggest the rolled layers without drawing a
  // true spiral.
  k.pen.stroke(tools::ellipseArc(x, y, 70, 70, 0, 300, 20), 14, hex(0xD9A35A));
  k.pen.stroke(tools::ellipseArc(x + 8, y, 40, 40, 60, 330, 14), 12, hex(0xD9A35A));
  for (int i = 0; i < 6; ++i) {
    auto [sx, sy] = k.within(x, y, 70);
    k.pen.circle(sx, sy, 10, hex(0x6B3E26));
  }
  k.dust(480, 420, 250, 110);
}

void moussaka(FoodKit& k) {
  k.ovenDish(hex(0xB5651D));
  k.pen.roundedRect(250, 220, 500, 560, 44, hex(0xEBC26E));
  for (int i = 0; i < 24; ++i) {
    auto [x, y] = k.within(500, 430, 210);
    k.pen.ellipse(x, y, k.prng.uniform(16, 34), k.prng.uniform(10, 22), k.prng.uniform(0, 180), hex(0xB8782E, 210));
  }
  // A portion taken out shows the layers.
  float top = 600;
  // The backing is 180 high and shows as the pale top 20. The layers of 40, 45, 35 and 40 fill the
  // remaining 160 and end at 780, the bottom of the filling above. Change one height and the
  // offsets after it must follow.
  k.pen.rect(420, top, 230, 180, hex(0xFFF1CF));
  k.pen.rect(420, top + 20, 230, 40, hex(0x6A4C93));
  k.pen.rect(420, top + 60, 230, 45, hex(0x8B4513));
  k.pen.rect(420, top + 105, 230, 35, hex(0x6A4C93));
  k.pen.rect(420, top + 140, 230, 40, hex(0x8B4513));
  k.leaf(320, 300, 36, 30);
}

void quiche(FoodKit& k) {
  k.plate();
  k.pen.circle(500, 506, 300, hex(0xA8682E));
  k.pen.circle(500, 500, 300, hex(0xD9A066));
  for (int i = 0; i < 30; ++i) {
    float a = i * 2 * kPi / 30;
    // Thirty beads at 12 degree steps reach from 254 to 306, so they scallop the outer edge and
    // stop just short of the filling's radius of 250.
    k.pen.circle(500 + std::cos(a) * 280, 500 + std::sin(a) * 280, 26, hex(0xC68642));
  }
  k.pen.circle(500, 500, 250, hex(0xF5D76E));
  for (int i = 0; i < 18; ++i) {
    auto [x, y] = k.within(500, 500, 215);
    k.pen.poly(tools::rotated(tools::roundedRect(x - 20, y - 11, 40, 22, 6), x, y, k.prng.uniform(0, 180)), hex(0xE8998D));
  }
  for (int i = 0; i < 14; ++i) {
    auto [x, y] = k.within(500, 500, 220);
    k.pen.ellipse(x, y, k.prng.uniform(16, 30), k.prng.uniform(10, 18), k.prng.uniform(0, 180), hex(0xD9A441, 220));
  }
  // A pale wedge over the finished quiche looks like a piece taken out, so it must follow all the
  // toppings. Its outer corners lie about 308 and 305 from the centre, just past the crust radius
  // of 300; the two strokes mark the cut sides.
  k.pen.poly({{500, 500}, {800, 430}, {780, 620}}, hex(0xF6F6F6));
  k.pen.stroke({{500, 500}, {800, 430}}, 10, hex(0xC68642));
  k.pen.stroke({{500, 500}, {780, 620}}, 10, hex(0xC68642));
}

void cutlet(FoodKit& k) {
  k.plate();
  Points shape;
  for (int i = 0; i < 40; ++i) {
    // Two waves of different frequency vary the radius between 0.89 and 1.11 at most, which gives
    // an uneven outline instead of a plain ellipse.
    float a = i * 2 * kPi / 40, r = 1 + 0.07f * std::sin(a * 3) + 0.04f * std::cos(a * 5);
    shape.emplace_back(430 + std::cos(a) * 240 * r, 440 + std::sin(a) * 170 * r);
  }
  k.pen.poly(tools::rotated(shape, 430, 440, -15), hex(0xB9822D));
  k.pen.poly(tools::rotated(shape, 430, 432, -15), hex(0xD4A24C));
  for (int i = 0; i < 120; ++i) {
    auto [x, y] = k.within(430, 440, 170);
    // Dark and light crumbs alternate to roughen the crust.
    k.pen.circle(x, y, k.prng.uniform(4, 8), i % 2 ? hex(0xB9822D) : hex(0xE7C27A));
  }
  mash(k, 620, 660, 140);
  k.pen.poly(tools::ellipseArc(300, 680, 75, 75, 90, 270, 16), hex(0xE9C531));
  k.pen.poly(tools::ellipseArc(308, 680, 64, 64, 90, 270, 16), hex(0xF9E17A));
  k.leaf(720, 380, 38, 20, hex(0x2D8A34));
}

void riceBalls(FoodKit& k) {
  k.plate(hex(0xE6EEF2));
  struct Place {
    float x, y, deg;
  };
  for (Place p : {Place{350, 420, -15}, Place{650, 410, 12}, Place{500, 660, 0}}) {
    Points tri = tools::rotated(tools::regular(p.x, p.y, 170, 3), p.x, p.y, p.deg);
    // Rounded corners: the triangle drawn as a thick stroke of its own outline.
    Points closed = tri;
    // Repeats the first corner so that the stroke also runs along the third side.
    closed.push_back(tri.front());
    k.pen.stroke(closed, 60, hex(0xE0E0E0));
    k.pen.poly(tri, hex(0xE0E0E0));
    // The white triangle is smaller and its stroke is 52 wide instead of 60, so the grey one
    // beneath stays visible as a soft edge. It turns about the same pivot as the grey one.
    Points inner = tools::rotated(tools::regular(p.x, p.y - 4, 160, 3), p.x, p.y, p.deg);
    Points innerClosed = inner;
    innerClosed.push_back(inner.front());
    k.pen.stroke(innerClosed, 52, hex(0xFFFFFF));
    k.pen.poly(inner, hex(0xFFFFFF));
    // The dark strip is placed from 10 to 120 below the centre and then turned with the rice ball;
    // it follows the white layer, which would cover it.
    k.pen.poly(tools::rotated(tools::roundedRect(p.x - 60, p.y + 10, 120, 110, 12), p.x, p.y, p.deg), hex(0x1B2D2A));
    for (int i = 0; i < 8; ++i) {
      auto [sx, sy] = k.within(p.x, p.y - 60, 50);
      k.pen.ellipse(sx, sy, 6, 3, k.prng.uniform(0, 180), i % 2 ? hex(0x2B2B2B) : hex(0xE9D8A6));
    }
  }
}

void pancakes(FoodKit& k) {
  k.plate();
  // Counts down so that the lowest pancake, at y = 556, is painted first and the top one, at 500,
  // last. Each covers the one below except for a 14 pixel edge; counting up would turn the stack
  // over.
  for (int i = 4; i >= 0; --i) {
    float y = 500 + i * 14.0f;
    k.pen.circle(500, y, 270, hex(0xC98A3A));
    k.pen.circle(500, y - 6, 264, hex(0xE2A25A));
  }
  k.pen.circle(500, 494, 250, hex(0xEDB86A));
  k.pen.circle(480, 470, 170, hex(0xF1C67D));
  Points syrup;
  for (int i = 0; i < 30; ++i) {
    // The radius swings between 155 and 225 four times around, which gives the puddle four lobes
    // and keeps it inside the top pancake's 250.
    float a = i * 2 * kPi / 30, r = 190 + 35 * std::sin(a * 4 + 0.5f);
    syrup.emplace_back(500 + std::cos(a) * r, 494 + std::sin(a) * r);
  }
  k.pen.poly(syrup, hex(0xB5651D, 170));
  // The butter comes after the syrup, so it sits on the puddle.
  k.pen.poly(tools::rotated(tools::roundedRect(450, 440, 100, 100, 16), 500, 490, 20), hex(0xFFE680));
  for (int i = 0; i < 9; ++i) {
    auto [x, y] = k.within(500, 500, 230);
    k.pen.circle(x, y, 26, hex(0x2E3F73));
    k.pen.circle(x - 7, y - 7, 8, hex(0x6F86C6));
  }
}

}  // namespace

// Works like paintDishFirstHalf for the remaining painters: it draws at most one dish, and returns
// false with the picture untouched when the dish has no case here.
bool paintDishSecondHalf(FoodKit& k, Dish dish) {
  switch (dish) {
    case Dish::Rosti: rosti(k); return true;
    case Dish::MiniPancakes: miniPancakes(k); return true;
    case Dish::Meatballs: meatballs(k); return true;
    case Dish::HeartWaffles: heartWaffles(k); return true;
    case Dish::OpenSandwiches: openSandwiches(k); return true;
    case Dish::Stew: stew(k); return true;
    case Dish::Dumplings: dumplings(k); return true;
    case Dish::Tacos: tacos(k); return true;
    case Dish::Arepas: arepas(k); return true;
    case Dish::RedRice: redRice(k); return true;
    case Dish::SugarDoughnuts: sugarDoughnuts(k); return true;
    case Dish::Strudel: strudel(k); return true;
    case Dish::Moussaka: moussaka(k); return true;
    case Dish::Quiche: quiche(k); return true;
    case Dish::Cutlet: cutlet(k); return true;
    case Dish::RiceBalls: riceBalls(k); return true;
    case Dish::Pancakes: pancakes(k); return true;
    default: return false;
  }
}

}  // namespace cards
