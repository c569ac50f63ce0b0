// Dishes from crêpes to chakchouka.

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

// Paints one group of dishes as flat shapes stacked through a FoodKit. paintDishFirstHalf picks
// the painter for a dish; each painter lays down its plate, bowl, pan, board or oven dish first
// and the food over it, so the order of statements is the order of layers. Scattered pieces take
// values from the kit's generator, so adding, removing or moving a draw can change pieces painted
// later and make the committed pictures differ. Pieces are often built upright around their centre
// and then rotated about it.
Points quarter(float x, float y, float r, float deg) {
  Points pts = {{x, y}};
  tools::append(pts, tools::ellipseArc(x, y, r, r, deg, deg + 90, 18));
  return pts;
}

// The body is a curve from the left shoulder down and back up to the right one, and the ellipse
// rounds off its flat top. s is half the width at the shoulders. The leaves go last so that they
// cover the top.
void strawberry(FoodKit& k, float x, float y, float s) {
  k.pen.poly(tools::cubic({x - s, y - s * 0.3f}, {x - s, y + s * 0.9f}, {x + s, y + s * 0.9f}, {x + s, y - s * 0.3f}), hex(0xE63946));
  k.pen.ellipse(x, y - s * 0.3f, s, s * 0.45f, hex(0xE63946));
  // Five seeds run from -0.5s to +0.5s in steps of 0.25s, with the odd ones 0.3s lower, which
  // makes a zigzag.
  for (int i = 0; i < 5; ++i) k.pen.circle(x - s * 0.5f + i * s * 0.25f, y + (i % 2) * s * 0.3f, s * 0.06f, hex(0xFFE5A0));
  k.leaf(x - s * 0.3f, y - s * 0.55f, s * 0.4f, -20, hex(0x3A9D3A));
  k.leaf(x + s * 0.3f, y - s * 0.55f, s * 0.4f, 20, hex(0x3A9D3A));
}

void crepes(FoodKit& k) {
  k.plate();
  Rgba crepe = hex(0xF2C46D), edge = hex(0xD9A24A);
  struct Fold {
    float x, y, deg;
  };
  for (Fold f : {Fold{330, 430, -10}, Fold{470, 560, 100}, Fold{380, 640, -80}}) {
    // The darker wedge has radius 250. The lighter one, 6 pixels in and with radius 236, covers it
    // except for a rim that reads as the folded edge.
    k.pen.poly(quarter(f.x, f.y, 250, f.deg), edge);
    k.pen.poly(quarter(f.x + 6, f.y + 6, 236, f.deg), crepe);
    for (int i = 0; i < 7; ++i) {
      // The angle stays 10 to 80 degrees into the 90 degree wedge and the distance between 60 and
      // 210, so the brown spots keep off the tip and the edges.
      float a = (f.deg + 10 + k.prng.uniform(0, 70)) * kPi / 180, d = k.prng.uniform(60, 210);
      k.pen.ellipse(f.x + std::cos(a) * d, f.y + std::sin(a) * d, 14, 9, hex(0xC98A3A, 160));
    }
  }
  k.dust(440, 520, 230, 60);
  strawberry(k, 680, 360, 55);
  strawberry(k, 700, 480, 50);
  strawberry(k, 620, 700, 52);
}

void riceAndChicken(FoodKit& k) {
  k.plate();
  k.rice(400, 520, 200);
  for (auto [x, y] : std::vector<tools::Pt>{{620, 400}, {660, 560}, {560, 680}}) k.chunk(x, y, 85, hex(0xC0782F));
  for (int i = 0; i < 9; ++i) {
    auto [x, y] = k.within(610, 540, 170);
    k.ring(x, y, 34, hex(0xF1E3A0));
  }
  k.slice(300, 330, 60, hex(0xE9C531), hex(0xF9E17A), 8);
  // The four step down to the right: (700, 300), (720, 335), (740, 370), (760, 405).
  for (int i = 0; i < 4; ++i) k.pea(700 + i * 20.0f, 300 + i * 35.0f, 16, hex(0x6B8E23));
}

void feijoada(FoodKit& k) {
  k.plate();
  k.rice(360, 400, 150);
  k.sauce(570, 570, 215, hex(0x3B2320));
  for (int i = 0; i < 90; ++i) {
    // The scatter radius of 195 plus a bean's half length of 18 gives 213, just inside the sauce
    // radius of 215.
    auto [x, y] = k.within(570, 570, 195);
    k.pen.ellipse(x, y, 18, 11, k.prng.uniform(0, 180), hex(0x1E1414));
    k.pen.circle(x - 5, y - 3, 4, hex(0x5A4040));
  }
  // Drawn after the beans so the rounds lie on top; the scatter radius is smaller because these
  // pieces are larger.
  for (int i = 0; i < 5; ++i) {
    auto [x, y] = k.within(570, 570, 150);
    k.pen.circle(x, y, 36, hex(0x7E2E22));
    k.pen.circle(x, y, 27, hex(0xA5493A));
  }
  k.slice(300, 640, 70, hex(0xF08A24), hex(0xF7A541), 9);
  k.slice(390, 730, 60, hex(0xF08A24), hex(0xF7A541), 9);
  for (int i = 0; i < 6; ++i) k.pen.line(250 + i * 18.0f, 520, 320 + i * 22.0f, 470, 12, hex(0x2E7D32));
}

void ramen(FoodKit& k) {
  // bowl returns the radius to fill, so the broth disc fits whatever size the kit draws.
  float r = k.bowl(hex(0xD1495B));
  k.pen.circle(500, 500, r, hex(0xE9B872));
  for (int i = 0; i < 16; ++i) {
    float y = 480 + i * 16.0f;
    Points wave;
    // Each noodle has 13 points from x = 250 to 754. Adding i to the phase shifts every wave
    // against the one before, so the noodles do not run in parallel.
    for (int s = 0; s <= 12; ++s) wave.emplace_back(250 + s * 42.0f, y + 14 * std::sin(s * 1.3f + i));
    k.pen.stroke(wave, 10, i % 2 ? hex(0xF6DE9A) : hex(0xEFCF7A));
  }
  // The dark sheets, the slices and the eggs cover parts of the noodles, so they have to follow
  // them.
  k.pen.poly({{420, 160}, {520, 150}, {560, 420}, {450, 430}}, hex(0x1F3B2D));
  k.pen.poly({{560, 170}, {650, 190}, {620, 430}, {530, 420}}, hex(0x24463A));
  for (int i = 0; i < 3; ++i) {
    float x = 300 + i * 40.0f, y = 330 + i * 30.0f;
    k.pen.ellipse(x, y, 80, 45, 30, hex(0xB7835A));
    k.pen.ellipse(x, y, 68, 35, 30, hex(0xF2E3D5));
  }
  k.halfEgg(690, 450, 75, 15);
  k.halfEgg(640, 620, 72, -25);
  for (int i = 0; i < 14; ++i) {
    auto [x, y] = k.within(480, 560, 220);
    k.ring(x, y, 14, hex(0x7CB342));
  }
}

void couscous(FoodKit& k) {
  k.plate();
  k.grains(500, 500, 300, hex(0xE8C872), hex(0xF5DC94), 450, 7);
  for (int i = 0; i < 6; ++i) {
    // Six pieces at 60 degree steps, 140 from the centre.
    float a = i * kPi / 3;
    float x = 500 + std::cos(a) * 140, y = 500 + std::sin(a) * 140;
    // The bar is built level around (x, y) and then turned by its own ring angle, in degrees, so
    // it points outward. For i = 1 the centre is about (570, 621) and the turn is 60 degrees.
    k.pen.poly(tools::rotated(tools::roundedRect(x - 70, y - 20, 140, 40, 18), x, y, a * 180 / kPi), hex(0xF28C28));
  }
  for (int i = 0; i < 5; ++i) {
    // Five rounds at 72 degree steps on a wider ring of 230; the 0.3 radian offset keeps them from
    // starting in line with the bars.
    float a = i * 2 * kPi / 5 + 0.3f;
    float x = 500 + std::cos(a) * 230, y = 500 + std::sin(a) * 230;
    k.pen.circle(x, y, 42, hex(0x4F7942));
    k.pen.circle(x, y, 34, hex(0xDDE5B6));
  }
  for (int i = 0; i < 14; ++i) {
    auto [x, y] = k.within(500, 500, 110);
    k.pea(x, y, 17, hex(0xE3B54F));
  }
  k.chunk(500, 500, 55, hex(0xEBDDB0));
}

void fishAndGrains(FoodKit& k) {
  k.plate();
  k.grains(420, 560, 230, hex(0xEDE3C6), hex(0xFFF9E6), 350, 7);
  k.fish(560, 400, 230, -25);
  for (int i = 0; i < 18; ++i) {
    auto [x, y] = k.within(650, 660, 110);
    // Small cubes, each turned about its own centre; every third one is purple, the others red.
    k.pen.poly(tools::rotated(tools::roundedRect(x - 14, y - 14, 28, 28, 6), x, y, k.prng.uniform(0, 90)),
               i % 3 == 0 ? hex(0xA05CC8) : hex(0xE63946));
  }
  k.slice(270, 380, 58, hex(0x4C9A2A), hex(0x9BD56A), 8);
  k.slice(330, 300, 50, hex(0x4C9A2A), hex(0x9BD56A), 8);
}

void gratin(FoodKit& k) {
  k.ovenDish(hex(0xF4F1EA));
  k.pen.roundedRect(250, 220, 500, 560, 44, hex(0xF2CF7E));
  for (int i = 0; i < 36; ++i) {
    // A 6 by 6 grid, with the column from i % 6 and the row from the integer division i / 6, then
    // up to 15 pixels of jitter each way. i = 8 is column 2, row 1, so its base point is (458,
    // 350).
    float x = 290 + (i % 6) * 84.0f + k.prng.uniform(-15, 15), y = 260 + (i / 6) * 90.0f + k.prng.uniform(-15, 15);
    k.pen.stroke(tools::ellipseArc(x, y, 40, 34, 200, 340, 10), 8, hex(0xF8E2A6));
  }
  for (int i = 0; i < 26; ++i) {
    auto [x, y] = k.within(500, 500, 250);
    k.pen.ellipse(x, y, k.prng.uniform(14, 32), k.prng.uniform(10, 20), k.prng.uniform(0, 180), hex(0xC98B3E, 200));
  }
  k.leaf(690, 260, 40, 30);
  k.leaf(300, 720, 38, -40);
}

void waffles(FoodKit& k) {
  k.plate(hex(0xF1FAEE));
  Rgba dough = hex(0xE3A857), pit = hex(0xC98A3A);
  for (auto [x, y, deg] : std::vector<std::tuple<float, float, float>>{{390, 430, -12}, {590, 580, 18}}) {
    Points outline = tools::roundedRect(x - 150, y - 115, 300, 230, 50);
    k.pen.poly(tools::rotated(outline, x, y, deg), darker(dough, 0.15f));
    // 16 pixels narrower and 14 lower than the outline beneath, which leaves a darker rim of 8
    // pixels at the sides and 7 at top and bottom.
    k.pen.poly(tools::rotated(tools::roundedRect(x - 142, y - 108, 284, 216, 46), x, y, deg), dough);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 5; ++col) {
        // The offsets run from -110 to 110 across and from -78 to 78 down, so the pits are centred
        // on the waffle.
        float px = x - 110 + col * 55.0f, py = y - 78 + row * 52.0f;
        // The pivot is the waffle's centre, not the pit's, so the whole grid turns together with
        // the dough.
        k.pen.poly(tools::rotated(tools::roundedRect(px - 18, py - 17, 36, 34, 8), x, y, deg), pit);
      }
    for (int i = 0; i < 8; ++i) {
      auto [sx, sy] = k.within(x, y, 110);
      k.pen.circle(sx, sy, 12, hex(0xFFF8E1));
    }
  }
  k.dust(500, 500, 250, 80);
}

void spaghetti(FoodKit& k) {
  k.plate();
  for (int i = 0; i < 60; ++i) {
    // Each strand is part of a slightly flattened ring. Many of them, with different radii and
    // starts, build up the tangle.
    float r = k.prng.uniform(60, 250), start = k.prng.uniform(0, 360);
    k.pen.stroke(tools::ellipseArc(500 + k.prng.uniform(-25, 25), 500 + k.prng.uniform(-25, 25), r, r * 0.92f, start, start + k.prng.uniform(60, 160), 14),
                 9, i % 3 ? hex(0xF4D58D) : hex(0xE0B85A));
  }
  // The sauce goes over the finished strands, then chunks, leaves and dust over the sauce.
  k.sauce(500, 480, 125, hex(0xC1121F));
  for (int i = 0; i < 7; ++i) {
    auto [x, y] = k.within(500, 480, 90);
    k.chunk(x, y, 22, hex(0xE63946));
  }
  k.leaf(470, 420, 55, -30, hex(0x2D8A34));
  k.leaf(550, 440, 50, 40, hex(0x3A9D3A));
  k.dust(500, 480, 130, 40, hex(0xFFF3C4));
}

void pretzels(FoodKit& k) {
  k.board();
  Rgba crust = hex(0x9C4A1A), shine = hex(0xB8662E);
  for (auto [x, y, deg] : std::vector<std::tuple<float, float, float>>{{340, 360, -15}, {640, 420, 20}, {470, 650, 5}}) {
    Points loop = tools::rotated(tools::ellipseArc(x, y, 125, 100, 0, 360, 40), x, y, deg);
    k.pen.stroke(loop, 44, crust);
    // Two pairs of end points for the arms. They cross a little below the centre, and the same
    // rotation as the loop keeps them attached to it.
    auto arms = tools::rotated({{x - 40, y + 110}, {x + 70, y - 40}, {x + 40, y + 110}, {x - 70, y - 40}}, x, y, deg);
    k.pen.stroke({arms[0], arms[1]}, 40, crust);
    k.pen.stroke({arms[2], arms[3]}, 40, crust);
    k.pen.stroke(tools::rotated(tools::ellipseArc(x, y, 125, 100, 200, 300, 12), x, y, deg), 12, shine);
    for (int i = 0; i < 10; ++i) {
      auto p = k.within(x, y, 120);
      k.pen.rect(p.first, p.second, 10, 10, hex(0xFFFFFF));
    }
  }
}

void paella(FoodKit& k) {
  float r = k.pan();
  k.grains(500, 500, r, hex(0xE9B51F), hex(0xFADA5E), 600, 9);
  for (int i = 0; i < 6; ++i) {
    float a = i * kPi / 3;
    // Adding 90 degrees to the ring angle lays each prawn along the ring of radius 230.
    k.prawn(500 + std::cos(a) * 230, 500 + std::sin(a) * 230, 55, a * 180 / kPi + 90);
  }
  for (int i = 0; i < 5; ++i) {
    // An inner ring of five at radius 120, started 0.5 radians round; these turn with the ring
    // angle itself, with no added 90.
    float a = i * 2 * kPi / 5 + 0.5f;
    k.mussel(500 + std::cos(a) * 120, 500 + std::sin(a) * 120, 55, a * 180 / kPi);
  }
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(500, 500, 300);
    k.pen.poly(tools::rotated(tools::roundedRect(x - 45, y - 11, 90, 22, 10), x, y, k.prng.uniform(0, 180)), hex(0xD62828));
  }
  // Peas come after the seafood and the strips, so some may land on top of them.
  for (int i = 0; i < 22; ++i) {
    auto [x, y] = k.within(500, 500, 320);
    k.pea(x, y, 13);
  }
  k.pen.poly(tools::ellipseArc(500, 500, 90, 90, 0, 180, 16), hex(0xF4D35E));
  k.slice(500, 500, 60, hex(0xF4D35E), hex(0xFBE788), 6);
}

void curryAndRice(FoodKit& k) {
  k.plate();
  k.rice(350, 500, 170);
  k.sauce(590, 520, 215, hex(0xE9A53B));
  // Placed by hand inside the sauce; the scattered cubes that follow may overlap them.
  for (auto [x, y] : std::vector<tools::Pt>{{560, 410}, {670, 500}, {560, 620}, {680, 640}}) k.chunk(x, y, 55, hex(0xC77D32));
  for (int i = 0; i < 4; ++i) {
    auto [x, y] = k.within(600, 520, 150);
    k.pen.poly(tools::rotated(tools::roundedRect(x - 30, y - 26, 60, 52, 14), x, y, k.prng.uniform(0, 90)), hex(0xF2D07A));
  }
  k.slice(330, 300, 55, hex(0x4C9A2A), hex(0x9BD56A), 8);
  k.leaf(620, 330, 32, 20);
  k.leaf(700, 420, 28, -40);
}

void custardTarts(FoodKit& k) {
  k.plate(hex(0xDCEBF5));
  for (auto [x, y] : std::vector<tools::Pt>{{500, 500}, {330, 400}, {670, 400}, {380, 640}, {620, 640}}) {
    // The same circle 6 pixels lower shows only as a dark crescent below the tart.
    k.pen.circle(x, y + 6, 105, hex(0xA8682E));
    k.pen.circle(x, y, 105, hex(0xD9A066));
    for (int i = 0; i < 16; ++i) {
      float a = i * kPi / 8;
      // Sixteen beads at 22.5 degree steps form the crimped rim. At distance 92 with radius 14
      // they reach from 78 to 106: just over the pastry edge of 105, and down to the custard's
      // radius of 78.
      k.pen.circle(x + std::cos(a) * 92, y + std::sin(a) * 92, 14, hex(0xC68642));
    }
    k.pen.circle(x, y, 78, hex(0xF7D774));
    for (int i = 0; i < 5; ++i) {
      auto [sx, sy] = k.within(x, y, 55);
      k.pen.ellipse(sx, sy, k.prng.uniform(10, 20), k.prng.uniform(8, 14), k.prng.uniform(0, 180), hex(0x8B4513, 190));
    }
  }
}

void empanadas(FoodKit& k) {
  k.plate();
  struct Place {
    float x, y, deg;
  };
  // The angle turns each pastry; the pairs differ so that the four do not look stamped.
  for (Place p : {Place{360, 420, -30}, Place{620, 380, 25}, Place{380, 650, 200}, Place{640, 630, 160}})
    k.crimpedHalfMoon(p.x, p.y, 150, p.deg, hex(0xE0A458));
  // The small bowl goes on after the pastries: a pale rim of 62, then the filling of 50, then
  // flecks within 45.
  k.pen.circle(500, 520, 62, hex(0xE9E9E9));
  k.pen.circle(500, 520, 50, hex(0x5B8C2A));
  k.dust(500, 520, 45, 12, hex(0xD62828));
}

void chickenPlantain(FoodKit& k) {
  k.plate();
  for (auto [x, y] : std::vector<tools::Pt>{{430, 400}, {560, 470}, {420, 580}, {580, 640}}) k.chunk(x, y, 75, hex(0xB5651D));
  for (int i = 0; i < 9; ++i) {
    float a = i * 2 * kPi / 9;
    // Nine slices at 40 degree steps around (500, 520), the same centre as the scatter below, so
    // the ring frames the rest of the dish.
    float x = 500 + std::cos(a) * 245, y = 520 + std::sin(a) * 245;
    k.pen.ellipse(x, y, 48, 34, a * 180 / kPi, hex(0xC26A1E));
    k.pen.ellipse(x, y, 40, 27, a * 180 / kPi, hex(0xF4A261));
  }
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(500, 520, 170);
    k.pen.circle(x, y, 24, hex(0xF28C28));
    k.pen.circle(x, y, 12, hex(0xF7A95A));
  }
  for (int i = 0; i < 7; ++i) {
    auto [x, y] = k.within(500, 520, 190);
    k.pen.poly(tools::rotated(tools::roundedRect(x - 50, y - 8, 100, 16, 8), x, y, k.prng.uniform(0, 180)), hex(0x4F7942));
  }
}

void peanutStew(FoodKit& k) {
  k.plate();
  k.rice(360, 420, 170);
  k.sauce(590, 580, 215, hex(0xB8733A));
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(590, 580, 140);
    k.chunk(x, y, 42, hex(0x7F4F24));
  }
  for (int i = 0; i < 6; ++i) {
    auto [x, y] = k.within(590, 580, 160);
    // Squares turned by up to 90 degrees, which already covers every distinct position of a
    // square.
    k.pen.poly(tools::rotated(tools::roundedRect(x - 26, y - 26, 52, 52, 12), x, y, k.prng.uniform(0, 90)),
               i % 2 ? hex(0xF28C28) : hex(0xF6BD60));
  }
  // The three leaves fan out from (480, 440) to (540, 400), turned -30, 0 and 30 degrees.
  for (int i = 0; i < 3; ++i) k.leaf(480 + i * 30.0f, 440 - i * 20.0f, 40, -30 + i * 30.0f, hex(0x6A994E));
}

void soup(FoodKit& k) {
  float r = k.bowl(hex(0x2A9D8F));
  k.pen.circle(500, 500, r, hex(0xC8553D));
  // A lighter disc moved up and to the left gives the surface a highlight.
  k.pen.circle(470, 470, r * 0.7f, hex(0xD0663F));
  for (int i = 0; i < 40; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.85f);
    // Drawn in degrees and converted, because std::cos and std::sin take radians.
    float deg = k.prng.uniform(0, 180) * kPi / 180;
    k.pen.line(x, y, x + std::cos(deg) * 30, y + std::sin(deg) * 30, 7, hex(0xF6D58E));
  }
  for (int i = 0; i < 10; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.8f);
    k.pea(x, y, 18, hex(0xE3B54F));
  }
  // The larger the piece, the smaller its share of r: chunks use 0.6, leaves 0.75, peas 0.8.
  for (int i = 0; i < 4; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.6f);
    k.chunk(x, y, 34, hex(0x8C5A3C));
  }
  for (int i = 0; i < 8; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.75f);
    k.leaf(x, y, 22, k.prng.uniform(0, 180), hex(0x2D8A34));
  }
  // An arc closed by its straight edge makes a half slice. The inner one is smaller and 10 pixels
  // further right, so the rind shows only along the curve.
  k.pen.poly(tools::ellipseArc(780, 240, 85, 85, 90, 270, 16), hex(0xE9C531));
  k.pen.poly(tools::ellipseArc(790, 240, 72, 72, 90, 270, 16), hex(0xF9E17A));
}

void eggsInSauce(FoodKit& k) {
  float r = k.pan();
  k.sauce(500, 500, r, hex(0xC1121F));
  for (int i = 0; i < 14; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.85f);
    k.pen.poly(tools::rotated(tools::roundedRect(x - 45, y - 10, 90, 20, 10), x, y, k.prng.uniform(0, 180)),
               i % 2 ? hex(0x6A994E) : hex(0xF4A261));
  }
  // Eggs cover the vegetable strips at fixed places; the herbs come last and may lie on the eggs.
  for (auto [x, y] : std::vector<tools::Pt>{{380, 380}, {620, 390}, {390, 620}, {620, 620}}) k.friedEgg(x, y, 95);
  for (int i = 0; i < 10; ++i) {
    auto [x, y] = k.within(500, 500, r * 0.8f);
    k.leaf(x, y, 16, k.prng.uniform(0, 180), hex(0x2D8A34));
  }
}

}  // namespace

// True means the dish was painted. For any other dish nothing is drawn and false comes back, so a
// caller can try paintDishSecondHalf. A new painter stays unreachable until it has a case here.
bool paintDishFirstHalf(FoodKit& k, Dish dish) {
  switch (dish) {
    case Dish::Crepes: crepes(k); return true;
    case Dish::RiceAndChicken: riceAndChicken(k); return true;
    case Dish::Feijoada: feijoada(k); return true;
    case Dish::Ramen: ramen(k); return true;
    case Dish::Couscous: couscous(k); return true;
    case Dish::FishAndGrains: fishAndGrains(k); return true;
    case Dish::Gratin: gratin(k); return true;
    case Dish::Waffles: waffles(k); return true;
    case Dish::Spaghetti: spaghetti(k); return true;
    case Dish::Pretzels: pretzels(k); return true;
    case Dish::Paella: paella(k); return true;
    case Dish::CurryAndRice: curryAndRice(k); return true;
    case Dish::CustardTarts: custardTarts(k); return true;
    case Dish::Empanadas: empanadas(k); return true;
    case Dish::ChickenPlantain: chickenPlantain(k); return true;
    case Dish::PeanutStew: peanutStew(k); return true;
    case Dish::Soup: soup(k); return true;
    case Dish::EggsInSauce: eggsInSauce(k); return true;
    default: return false;
  }
}

}  // namespace cards
