/*
 * Paints the vessels and ingredients that dish pictures are put together from, in a space of 1000
 * units a side centred on (500, 500). A vessel goes first; plate(), bowl() and pan() return the
 * radius within which food fits. The ingredients are then stacked from dark underside to
 * highlight. Scattering and jitter draw from one shared prng, so adding, removing or reordering
 * calls changes everything random painted after them.
 */
#include "tools/cards/food_kit.h"

#include <cmath>

namespace cards {

using tools::darker;
using tools::lighter;
using tools::Points;
using tools::Rgba;

namespace {
const Rgba kShadow{0, 0, 0, 45};
using tools::kPi;
}  // namespace

// Concentric discs go from large to small, each leaving a rim of the one before. The shadow is
// shifted by (12, 22), so it shows only at the lower right. The returned 320 stays a little inside
// the inner disc of 331.
float FoodKit::plate(Rgba rim) {
  pen.circle(512, 522, 448, kShadow);
  pen.circle(500, 500, 448, darker(rim, 0.12f));
  pen.circle(500, 500, 440, rim);
  pen.ring(500, 500, 336, 10, darker(rim, 0.07f));
  pen.circle(500, 500, 331, lighter(darker(rim, 0.03f), 0.1f));
  return 320;
}

float FoodKit::bowl(Rgba glaze) {
  pen.circle(512, 522, 440, kShadow);
  pen.circle(500, 500, 440, darker(glaze, 0.2f));
  pen.circle(500, 500, 430, glaze);
  pen.circle(500, 500, 385, lighter(glaze, 0.55f));
  pen.circle(500, 500, 370, darker(glaze, 0.1f));
  return 365;
}

float FoodKit::pan() {
  Rgba iron{58, 58, 64, 255};
  // The handles span 20 to 150 and 850 to 980, and the pan covers 80 to 920, so 60 units of each
  // stick out. They must be painted before the pan, which hides their inner ends.
  for (float side : {-1.0f, 1.0f}) pen.roundedRect(side < 0 ? 20 : 850, 440, 130, 120, 50, iron);
  pen.circle(512, 522, 420, kShadow);
  pen.circle(500, 500, 420, iron);
  pen.circle(500, 500, 395, {86, 86, 94, 255});
  return 380;
}

// Nothing is returned, as the hollow isn't round: food has to fit x from 240 to 760 and y from 210
// to 790.
void FoodKit::ovenDish(Rgba glaze) {
  pen.roundedRect(172, 182, 680, 640, 90, kShadow);
  pen.roundedRect(160, 170, 680, 640, 90, darker(glaze, 0.2f));
  pen.roundedRect(165, 175, 670, 630, 86, glaze);
  pen.roundedRect(240, 210, 520, 580, 50, darker(glaze, 0.25f));
}

void FoodKit::board() {
  Rgba wood{201, 148, 95, 255};
  pen.roundedRect(132, 162, 740, 700, 70, kShadow);
  pen.roundedRect(120, 150, 740, 700, 70, darker(wood, 0.12f));
  pen.roundedRect(126, 156, 728, 688, 66, wood);
  for (int i = 0; i < 7; ++i) {
    // Lines are 92 apart and move by at most 15 either way, so neighbours stay at least 62 apart
    // and never cross.
    float y = 220 + i * 92 + prng.uniform(-15, 15);
    pen.stroke(tools::cubic({170, y}, {380, y - 18}, {600, y + 18}, {810, y}), 6, darker(wood, 0.08f));
  }
}

tools::Pt FoodKit::within(float cx, float cy, float radius) {
  // The square root spreads the points evenly over the area; without it they would crowd at the
  // centre. A draw of 0.25 gives half the radius, and the disc of half the radius does hold a
  // quarter of the area.
  float a = prng.uniform(0, 2 * kPi), d = radius * std::sqrt(prng.unit());
  return {cx + std::cos(a) * d, cy + std::sin(a) * d};
}

void FoodKit::grains(float cx, float cy, float radius, Rgba base, Rgba grain, int count, float size) {
  sauce(cx, cy, radius, base);
  for (int i = 0; i < count; ++i) {
    // Centres stay within 0.92 of the radius because the wavy edge from sauce() can dip to 0.95.
    auto [x, y] = within(cx, cy, radius * 0.92f);
    pen.ellipse(x, y, size, size * 0.55f, prng.uniform(0, 180), grain);
  }
}

void FoodKit::rice(float cx, float cy, float radius, Rgba tint) {
  // The count follows the square of the radius, so small and large helpings look equally dense: a
  // radius of 320 gets 568 grains. The base is a darker tint to set them off.
  grains(cx, cy, radius, darker(tint, 0.06f), tint, static_cast<int>(radius * radius / 180), 11);
}

void FoodKit::sauce(float cx, float cy, float radius, Rgba c) {
  Points pts;
  for (int i = 0; i < 36; ++i) {
    // Five waves round the edge, with the phase of each point jittered, keep it between 0.95 and
    // 1.05 of the radius: 190 to 210 for 200. Each call takes 36 draws from prng.
    float a = i * 2 * kPi / 36, r = radius * (1 + 0.05f * std::sin(a * 5 + prng.uniform(0, 0.6f)));
    pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
  }
  pen.poly(pts, c);
}

// One angle serves all three ellipses, so they line up. The offsets of the dark underside and the
// highlight aren't turned, which keeps the light coming from the upper left however the piece
// lies.
void FoodKit::chunk(float x, float y, float size, Rgba c) {
  float deg = prng.uniform(0, 180);
  pen.ellipse(x, y + 5, size * 1.05f, size * 0.8f, deg, darker(c, 0.3f));
  pen.ellipse(x, y, size, size * 0.75f, deg, c);
  pen.ellipse(x - size * 0.25f, y - size * 0.2f, size * 0.4f, size * 0.22f, deg, lighter(c, 0.25f));
}

void FoodKit::slice(float x, float y, float r, Rgba peel, Rgba flesh, int segments) {
  pen.circle(x, y, r, peel);
  pen.circle(x, y, r * 0.86f, {255, 250, 235, 255});
  pen.circle(x, y, r * 0.8f, flesh);
  // The lines are spokes from the centre, so 8 segments are 45 degrees apart. With 0 the loop
  // doesn't run and the flesh stays plain.
  for (int i = 0; i < segments; ++i) {
    float a = i * 2 * kPi / segments;
    pen.line(x, y, x + std::cos(a) * r * 0.8f, y + std::sin(a) * r * 0.8f, r * 0.07f, {255, 250, 235, 255});
  }
}

void FoodKit::ring(float x, float y, float r, Rgba c) { pen.ring(x, y, r, r * 0.25f, c); }

void FoodKit::leaf(float x, float y, float size, float deg, Rgba c) {
  // Two curves, out along one edge and back along the other, meet in a tip at each end. A size of
  // 40 gives a leaf 80 long and about 42 wide before turning; the midrib is turned about the same
  // centre to stay on its axis.
  Points pts = tools::cubic({x - size, y}, {x - size * 0.4f, y - size * 0.7f}, {x + size * 0.4f, y - size * 0.7f}, {x + size, y}, 12);
  tools::append(pts, tools::cubic({x + size, y}, {x + size * 0.4f, y + size * 0.7f}, {x - size * 0.4f, y + size * 0.7f}, {x - size, y}, 12));
  pen.poly(tools::rotated(pts, x, y, deg), c);
  auto a = tools::rotated({{x - size * 0.8f, y}, {x + size * 0.8f, y}}, x, y, deg);
  pen.line(a[0].first, a[0].second, a[1].first, a[1].second, size * 0.08f, darker(c, 0.25f));
}

void FoodKit::pea(float x, float y, float r, Rgba c) {
  pen.circle(x, y, r, darker(c, 0.2f));
  pen.circle(x - 1, y - 1, r * 0.85f, c);
  pen.circle(x - r * 0.3f, y - r * 0.3f, r * 0.3f, lighter(c, 0.4f));
}

void FoodKit::friedEgg(float x, float y, float r) {
  // Six overlapping discs form the uneven white. Their centres are 0.35 r out and their radius is
  // 0.7 r, so each covers the middle and no hole is left, while the edge reaches 1.05 r.
  for (int i = 0; i < 6; ++i) {
    float a = i * kPi / 3 + prng.uniform(0, 0.5f);
    pen.circle(x + std::cos(a) * r * 0.35f, y + std::sin(a) * r * 0.35f, r * 0.7f, {255, 255, 255, 255});
  }
  pen.circle(x + 3, y + 4, r * 0.38f, {230, 150, 20, 255});
  pen.circle(x, y, r * 0.36f, {252, 190, 30, 255});
  pen.circle(x - r * 0.1f, y - r * 0.12f, r * 0.1f, {255, 235, 170, 255});
}

void FoodKit::halfEgg(float x, float y, float r, float deg) {
  pen.ellipse(x, y, r, r * 0.75f, deg, {252, 252, 248, 255});
  pen.ellipse(x, y, r * 0.5f, r * 0.42f, deg, {246, 170, 40, 255});
}

void FoodKit::prawn(float x, float y, float size, float deg) {
  Points arc = tools::ellipseArc(x, y, size, size, 200, 470, 14);
  Points placed = tools::rotated(arc, x, y, deg);
  pen.stroke(placed, size * 0.55f, {232, 110, 80, 255});
  pen.stroke(placed, size * 0.3f, {246, 150, 110, 255});
  // Taken from the turned arc, so the tail fan sits on the body's end at any angle; the fan is
  // then turned about that point, not about the prawn's centre.
  auto tail = placed.front();
  pen.poly(tools::rotated({{tail.first - size * 0.3f, tail.second}, {tail.first + size * 0.3f, tail.second}, {tail.first, tail.second - size * 0.5f}},
                          tail.first, tail.second, deg + 160),
           {214, 80, 60, 255});
}

void FoodKit::mussel(float x, float y, float size, float deg) {
  pen.ellipse(x, y, size, size * 0.55f, deg, {40, 48, 70, 255});
  pen.ellipse(x, y, size * 0.75f, size * 0.38f, deg, {244, 162, 89, 255});
}

void FoodKit::fish(float x, float y, float length, float deg) {
  Rgba skin{180, 170, 150, 255}, grill{90, 60, 40, 255};
  // The fish is laid out with its head to the left and each part is turned about (x, y) by the
  // same angle. For a length of 200 the body runs from x - 200 to x + 150 and the tail from x +
  // 140 to x + 210, overlapping so that no gap opens.
  Points body = tools::cubic({x - length, y}, {x - length * 0.5f, y - length * 0.45f}, {x + length * 0.4f, y - length * 0.4f}, {x + length * 0.75f, y});
  tools::append(body, tools::cubic({x + length * 0.75f, y}, {x + length * 0.4f, y + length * 0.4f}, {x - length * 0.5f, y + length * 0.45f},
                                   {x - length, y}));
  pen.poly(tools::rotated(body, x, y, deg), skin);
  Points tail = {{x + length * 0.7f, y}, {x + length * 1.05f, y - length * 0.28f}, {x + length * 1.05f, y + length * 0.28f}};
  pen.poly(tools::rotated(tail, x, y, deg), darker(skin, 0.15f));
  for (int i = -2; i <= 2; ++i) {
    auto seg = tools::rotated({{x + i * length * 0.25f - 20, y - length * 0.22f}, {x + i * length * 0.25f + 20, y + length * 0.22f}}, x, y, deg);
    pen.line(seg[0].first, seg[0].second, seg[1].first, seg[1].second, 10, grill);
  }
  auto eye = tools::rotated({{x - length * 0.7f, y - length * 0.08f}}, x, y, deg);
  pen.circle(eye[0].first, eye[0].second, length * 0.06f, {255, 255, 255, 255});
  pen.circle(eye[0].first, eye[0].second, length * 0.03f, {30, 30, 30, 255});
}

void FoodKit::dust(float cx, float cy, float radius, int count, Rgba c) {
  for (int i = 0; i < count; ++i) {
    auto [x, y] = within(cx, cy, radius);
    pen.circle(x, y, prng.uniform(3, 7), c);
  }
}

void FoodKit::crimpedHalfMoon(float x, float y, float r, float deg, Rgba c) {
  Points shape = tools::ellipseArc(x, y, r, r, 180, 360, 24);
  // The arc ends at the right, so the right corner comes first, then the left; swapped, the
  // outline would cross itself. They add a strip of 0.08 r below the straight edge.
  shape.emplace_back(x + r, y + r * 0.08f);
  shape.emplace_back(x - r, y + r * 0.08f);
  Points placed = tools::rotated(shape, x, y, deg);
  pen.poly(tools::rotated(tools::ellipseArc(x, y + 8, r, r, 180, 360, 24), x, y, deg), darker(c, 0.3f));
  pen.poly(placed, c);
  // Eleven dots, 18 degrees apart from 180 to 360; the <= brings in the last one, so both corners
  // are crimped.
  for (int i = 0; i <= 10; ++i) {
    float a = (180 + i * 18) * kPi / 180;
    auto p = tools::rotated({{x + std::cos(a) * r * 0.9f, y + std::sin(a) * r * 0.9f}}, x, y, deg);
    pen.circle(p[0].first, p[0].second, r * 0.09f, darker(c, 0.15f));
  }
  auto shine = tools::rotated({{x - r * 0.2f, y - r * 0.45f}}, x, y, deg);
  pen.ellipse(shine[0].first, shine[0].second, r * 0.3f, r * 0.12f, deg, lighter(c, 0.3f));
}

}  // namespace cards
