/*
 * Draws national flags from a table that maps a French country name to a small painting function.
 * drawFlag() looks the name up, wraps the raster and the target rectangle in an Area and hands it
 * to the painter, which works from the background forwards. Stripes use fractions of the flag's
 * width and height, while emblems use flag heights on both axes, so a = aspect() / 2 in u is the
 * middle of any flag. Emblems that must be cut to a shape are built on rasters of their own and
 * composited through a mask.
 */
#include "tools/cards/flags.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "tools/support/shapes.h"

namespace cards {

namespace {

using tools::hex;
using tools::Rgba;

using tools::kWhite;

// Drawing space: the flag's rectangle.
struct Area {
  // Held by reference, so an Area is only good while the raster lives; drawFlag() makes one for a
  // single call.
  tools::Raster& r;
  float x, y, w, h;
  // Takes fractions of the width and of the height, unlike the members below: on a 300 by 200
  // flag, 0.5 across is 150 pixels here, but 100 pixels through px().
  void rect(float fx, float fy, float fw, float fh, Rgba c) const { r.fillRect(x + fx * w, y + fy * h, fw * w, fh * h, c); }
  // Coordinates in flag heights from the top-left corner, so round things stay round.
  float px(float u) const { return x + u * h; }
  float py(float v) const { return y + v * h; }
  void circle(float u, float v, float rad, Rgba c) const { r.fillCircle(px(u), py(v), rad * h, c); }
  void star(float u, float v, float rad, Rgba c, float turn = -90) const {
    r.fillPolygon(tools::star(px(u), py(v), rad * h, rad * h * 0.4f, 5, turn), c);
  }
  // The width in flag heights, which is also the u of the right edge. For 300 by 200 it is 1.5, so
  // the centre is at u = 0.75.
  float aspect() const { return w / h; }
};

// Weights are relative and needn't add up to 1: {1, 2, 1} gives bands of 0.25, 0.5 and 0.25 of the
// width. With no weights the bands are equal; otherwise there must be at least one weight per
// colour, as they are read by the same index.
void vertical(const Area& a, const std::vector<Rgba>& colours, const std::vector<float>& weights = {}) {
  float total = 0;
  for (size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1 : weights[i];
  float at = 0;
  for (size_t i = 0; i < colours.size(); ++i) {
    float part = (weights.empty() ? 1 : weights[i]) / total;
    // Each band but the last runs 0.002 of the width under the next one, so no background shows
    // through at the joins. The last gets no extra, which would stick out of the flag.
    a.rect(at, 0, part + (i + 1 < colours.size() ? 0.002f : 0), 1, colours[i]);
    at += part;
  }
}

// The same scheme as vertical(), going down the height: {2, 1, 1} makes the top band half the flag
// and the others a quarter each.
void horizontal(const Area& a, const std::vector<Rgba>& colours, const std::vector<float>& weights = {}) {
  float total = 0;
  for (size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1 : weights[i];
  float at = 0;
  for (size_t i = 0; i < colours.size(); ++i) {
    float part = (weights.empty() ? 1 : weights[i]) / total;
    a.rect(0, at, 1, part + (i + 1 < colours.size() ? 0.002f : 0), colours[i]);
    at += part;
  }
}

// A cross shifted towards the hoist; `at` is the vertical bar's centre in flag heights.
void nordicCross(const Area& a, Rgba c, float thickness, float at = 0.68f) {
  // Both bars measure their thickness in flag heights, so they come out equally thick whatever the
  // aspect. With 0.2 and the default position, the upright bar covers 0.58 to 0.78.
  a.r.fillRect(a.px(at - thickness / 2), a.y, thickness * a.h, a.h, c);
  a.r.fillRect(a.x, a.py(0.5f - thickness / 2), a.w, thickness * a.h, c);
}

// A crescent opening to the right, cut out with the colour behind it.
void crescent(const Area& a, float u, float v, float rad, Rgba c, Rgba behind) {
  a.circle(u, v, rad, c);
  // The second disc's right edge lies at 0.28 + 0.8 = 1.08 radii, past the first one's, which
  // leaves the crescent open there. It also paints `behind` slightly outside the crescent, so the
  // surroundings must be that plain colour.
  a.circle(u + rad * 0.28f, v, rad * 0.8f, behind);
}

void sun(const Area& a, float u, float v, float rad, Rgba c) {
  // Sixteen triangular rays, 22.5 degrees apart, each with its base across the centre and its tip
  // at 1.9 radii. The disc is painted last to cover the bases.
  for (int i = 0; i < 16; ++i) {
    float ang = i * 3.14159265f / 8;
    float tipU = u + std::cos(ang) * rad * 1.9f, tipV = v + std::sin(ang) * rad * 1.9f;
    float side = 3.14159265f / 2;
    float bu = std::cos(ang + side) * rad * 0.35f, bv = std::sin(ang + side) * rad * 0.35f;
    a.r.fillPolygon({{a.px(u + bu), a.py(v + bv)}, {a.px(tipU), a.py(tipV)}, {a.px(u - bu), a.py(v - bv)}}, c);
  }
  a.circle(u, v, rad, c);
}

void mapleLeaf(const Area& a, float u, float v, float size, Rgba c) {
  // Five pointed lobes around the stem point, plus the stem.
  auto lobe = [&](float deg, float length, float width) {
    tools::Points pts = {{0, 0}, {-width, -length * 0.45f}, {-width * 0.45f, -length * 0.55f}, {0, -length},
                         {width * 0.45f, -length * 0.55f}, {width, -length * 0.45f}};
    tools::Points placed;
    // A lobe is described pointing up from (0, 0), then scaled and moved to the stem point, 0.25 *
    // size below v, and finally turned about that same point, so all five lobes share one root. In
    // the Canadian flag the root is at 0.45 + 0.08 = 0.53 and the top lobe's tip at about 0.16.
    for (auto [px, py] : pts) placed.emplace_back(a.px(u + px * size), a.py(v + 0.25f * size + py * size));
    a.r.fillPolygon(tools::rotated(placed, a.px(u), a.py(v + 0.25f * size), deg), c);
  };
  lobe(0, 1.15f, 0.42f);
  lobe(-58, 1.0f, 0.36f);
  lobe(58, 1.0f, 0.36f);
  lobe(-112, 0.62f, 0.26f);
  lobe(112, 0.62f, 0.26f);
  a.r.fillRect(a.px(u - 0.035f * size), a.py(v + 0.2f * size), 0.07f * size * a.h, 0.5f * size * a.h, c);
}

// Nine stripes starting and ending with `first`.
void nineStripes(const Area& a, Rgba first, Rgba second) {
  std::vector<Rgba> c;
  for (int i = 0; i < 9; ++i) c.push_back(i % 2 == 0 ? first : second);
  horizontal(a, c);
}

using Painter = std::function<void(const Area&)>;

// Built on the first call and kept until the program ends, so references and iterators into it
// stay valid. Names are compared byte for byte: accents, capitals and the encoding of the caller's
// string have to match the keys.
const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> all = {
      {"France", [](const Area& a) { vertical(a, {hex(0x0055A4), kWhite, hex(0xEF4135)}); }},
      {"Italie", [](const Area& a) { vertical(a, {hex(0x009246), kWhite, hex(0xCE2B37)}); }},
      {"Belgique", [](const Area& a) { vertical(a, {hex(0x1A1A1A), hex(0xFDDA24), hex(0xEF3340)}); }},
      {"Irlande", [](const Area& a) { vertical(a, {hex(0x169B62), kWhite, hex(0xFF883E)}); }},
      {"Mali", [](const Area& a) { vertical(a, {hex(0x14B53A), hex(0xFCD116), hex(0xCE1126)}); }},
      {"Côte d'Ivoire", [](const Area& a) { vertical(a, {hex(0xF77F00), kWhite, hex(0x009E60)}); }},
      {"Nigeria", [](const Area& a) { vertical(a, {hex(0x008751), kWhite, hex(0x008751)}); }},
      {"Sénégal",
       [](const Area& a) {
         vertical(a, {hex(0x00853F), hex(0xFDEF42), hex(0xE31B23)});
         a.star(a.aspect() / 2, 0.5f, 0.17f, hex(0x00853F));
       }},
      {"Cameroun",
       [](const Area& a) {
         vertical(a, {hex(0x007A5E), hex(0xCE1126), hex(0xFCD116)});
         a.star(a.aspect() / 2, 0.5f, 0.17f, hex(0xFCD116));
       }},
      {"Mexique",
       [](const Area& a) {
         vertical(a, {hex(0x006847), kWhite, hex(0xCE1126)});
         float cu = a.aspect() / 2;
         // A ring and two discs suggest the emblem, all kept within the white middle band.
         a.r.ring(a.px(cu), a.py(0.52f), 0.15f * a.h, 0.035f * a.h, hex(0x2E8B57));
         a.circle(cu, 0.48f, 0.1f, hex(0x8B5A2B));
         a.circle(cu + 0.03f, 0.4f, 0.04f, hex(0x6B4226));
       }},
      {"Canada",
       [](const Area& a) {
         vertical(a, {hex(0xD80621), kWhite, hex(0xD80621)}, {1, 2, 1});
         mapleLeaf(a, a.aspect() / 2, 0.45f, 0.32f, hex(0xD80621));
       }},
      {"Allemagne", [](const Area& a) { horizontal(a, {hex(0x1A1A1A), hex(0xDD0000), hex(0xFFCE00)}); }},
      {"Pays-Bas", [](const Area& a) { horizontal(a, {hex(0xAE1C28), kWhite, hex(0x21468B)}); }},
      {"Autriche", [](const Area& a) { horizontal(a, {hex(0xC8102E), kWhite, hex(0xC8102E)}); }},
      {"Pologne", [](const Area& a) { horizontal(a, {kWhite, hex(0xDC143C)}); }},
      {"Colombie", [](const Area& a) { horizontal(a, {hex(0xFCD116), hex(0x003893), hex(0xCE1126)}, {2, 1, 1}); }},
      {"Espagne", [](const Area& a) { horizontal(a, {hex(0xAA151B), hex(0xF1BF00), hex(0xAA151B)}, {1, 2, 1}); }},
      {"Argentine",
       [](const Area& a) {
         horizontal(a, {hex(0x74ACDF), kWhite, hex(0x74ACDF)});
         sun(a, a.aspect() / 2, 0.5f, 0.075f, hex(0xF6B40E));
       }},
      {"Ghana",
       [](const Area& a) {
         horizontal(a, {hex(0xCE1126), hex(0xFCD116), hex(0x006B3F)});
         a.star(a.aspect() / 2, 0.5f, 0.16f, hex(0x1A1A1A));
       }},
      {"Uruguay",
       [](const Area& a) {
         nineStripes(a, kWhite, hex(0x0038A8));
         // The white square is five stripes high, 5/9 of the flag, and the sun's centre at 2.5/9
         // is its middle. The rays reach 0.08 * 1.9 = 0.152, well inside the half side of 0.278.
         a.r.fillRect(a.x, a.y, 5.0f / 9 * a.h, 5.0f / 9 * a.h, kWhite);
         sun(a, 2.5f / 9, 2.5f / 9, 0.08f, hex(0xFCD116));
       }},
      {"Grèce",
       [](const Area& a) {
         Rgba blue = hex(0x0D5EAF);
         nineStripes(a, blue, kWhite);
         float side = 5.0f / 9;
         a.r.fillRect(a.x, a.y, side * a.h, side * a.h, blue);
         float bar = 1.0f / 9;
         // The arms are one stripe thick. The level one runs from 2/9 to 3/9 of the height, in
         // line with the third stripe, which is blue, so the white arm ends against blue at the
         // square's edge.
         a.r.fillRect(a.px(side / 2 - bar / 2), a.y, bar * a.h, side * a.h, kWhite);
         a.r.fillRect(a.x, a.py(side / 2 - bar / 2), side * a.h, bar * a.h, kWhite);
       }},
      {"Japon",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, kWhite);
         a.circle(a.aspect() / 2, 0.5f, 0.3f, hex(0xBC002D));
       }},
      {"Suède",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, hex(0x006AA7));
         nordicCross(a, hex(0xFECC02), 0.2f);
       }},
      {"Norvège",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, hex(0xBA0C2F));
         nordicCross(a, kWhite, 0.25f);
         // Half as thick as the white cross and on the same centre lines, so 0.0625 of white is
         // left along each side.
         nordicCross(a, hex(0x00205B), 0.125f);
       }},
      {"Danemark",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, hex(0xC8102E));
         nordicCross(a, kWhite, 0.14f, 0.6f);
       }},
      {"Suisse",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, hex(0xDA291C));
         float cu = a.aspect() / 2;
         // Both arms are 0.62 long and 0.2 thick; 0.19 + 0.62 / 2 = 0.5 puts the upright one at
         // mid height, like the other.
         a.r.fillRect(a.px(cu - 0.1f), a.py(0.19f), 0.2f * a.h, 0.62f * a.h, kWhite);
         a.r.fillRect(a.px(cu - 0.31f), a.py(0.4f), 0.62f * a.h, 0.2f * a.h, kWhite);
       }},
      {"Brésil",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, hex(0x009C3B));
         float cu = a.aspect() / 2, m = 0.1f;
         a.r.fillPolygon({{a.px(m * 1.2f), a.py(0.5f)}, {a.px(cu), a.py(m)}, {a.px(a.aspect() - m * 1.2f), a.py(0.5f)}, {a.px(cu), a.py(1 - m)}},
                         hex(0xFFDF00));
         a.circle(cu, 0.5f, 0.23f, hex(0x002776));
         // The white band across the disc.
         tools::Raster band(a.r.width(), a.r.height());
         tools::Raster disc(a.r.width(), a.r.height());
         // The band is part of a large ring centred below the flag, at 1.05, and its top passes
         // through the disc at roughly 0.43. The rest of the ring would cross the yellow and
         // green, so a mask the size of the disc keeps only the part inside it.
         band.ring(a.px(cu - 0.08f), a.py(1.05f), 0.62f * a.h, 0.06f * a.h, kWhite);
         disc.fillCircle(a.px(cu), a.py(0.5f), 0.23f * a.h, kWhite);
         tools::composite(a.r, band, disc);
       }},
      {"Maroc",
       [](const Area& a) {
         a.rect(0, 0, 1, 1, hex(0xC1272D));
         auto tips = tools::regular(a.px(a.aspect() / 2), a.py(0.52f), 0.25f * a.h, 5);
         for (int i = 0; i < 5; ++i) {
           // Joining each corner of the pentagon to the second one along (0-2, 1-3, 2-4, 3-0, 4-1)
           // gives an interlaced star drawn in lines, with the red showing through.
           auto p = tips[static_cast<size_t>(i)], q = tips[static_cast<size_t>((i + 2) % 5)];
           a.r.line(p.first, p.second, q.first, q.second, 0.045f * a.h, hex(0x006233));
         }
       }},
      {"Algérie",
       [](const Area& a) {
         vertical(a, {hex(0x006633), kWhite});
         float cu = a.aspect() / 2;
         // Half on green, half on white: cut the crescent with a layer and its own mask.
         tools::Raster shape(a.r.width(), a.r.height());
         Area s{shape, a.x, a.y, a.w, a.h};
         s.circle(cu, 0.5f, 0.25f, hex(0xD21034));
         // This raster starts opaque white and gets a black disc where the crescent is hollow. Its
         // alpha is therefore no use as a mask, and the loop below turns its brightness into
         // coverage.
         tools::Raster cut(a.r.width(), a.r.height(), kWhite);
         cut.fillCircle(a.px(cu + 0.07f), a.py(0.5f), 0.2f * a.h, {0, 0, 0, 255});
         tools::Raster keep(a.r.width(), a.r.height());
         for (int yy = 0; yy < keep.height(); ++yy)
           for (int xx = 0; xx < keep.width(); ++xx) {
             const auto* p = &cut.pixels()[(static_cast<size_t>(yy) * keep.width() + xx) * 4];
             // Grey pixels on the disc's edge are carried over as partial coverage, 128 becoming
             // about 0.5, so the inner curve stays smooth.
             if (p[0] > 0) keep.blend(xx, yy, kWhite, p[0] / 255.0f);
           }
         tools::composite(a.r, shape, keep);
         a.star(cu + 0.1f, 0.5f, 0.11f, hex(0xD21034), 180);
       }},
      {"Tunisie",
       [](const Area& a) {
         Rgba red = hex(0xE70013);
         a.rect(0, 0, 1, 1, red);
         float cu = a.aspect() / 2;
         a.circle(cu, 0.5f, 0.25f, kWhite);
         // crescent() can be used here because it lies wholly on the white disc: its cut-out ends
         // at about cu + 0.185, inside the disc's radius of 0.25.
         crescent(a, cu - 0.02f, 0.5f, 0.19f, red, kWhite);
         a.star(cu + 0.06f, 0.5f, 0.1f, red, 180);
       }},
      {"Portugal",
       [](const Area& a) {
         vertical(a, {hex(0x006600), hex(0xFF0000)}, {2, 3});
         // Weights of 2 and 3 put the colour boundary at 2/5 of the width, so the emblem is
         // centred on the join.
         float cu = a.aspect() * 0.4f;
         a.r.ring(a.px(cu), a.py(0.5f), 0.2f * a.h, 0.05f * a.h, hex(0xFFE000));
         a.r.fillRoundedRect(a.px(cu - 0.1f), a.py(0.38f), 0.2f * a.h, 0.25f * a.h, 0.06f * a.h, kWhite);
         a.r.fillRoundedRect(a.px(cu - 0.07f), a.py(0.41f), 0.14f * a.h, 0.19f * a.h, 0.05f * a.h, hex(0xD52B1E));
       }},
  };
  return all;
}

}  // namespace

bool hasFlag(const std::string& country) { return painters().count(country) != 0; }

void drawFlag(tools::Raster& r, const std::string& country, float x, float y, float w, float h) {
  auto it = painters().find(country);
  // Thrown before anything is painted, so the raster is unchanged; hasFlag() lets a caller check
  // first.
  if (it == painters().end()) throw std::invalid_argument("no flag drawing for " + country);
  it->second(Area{r, x, y, w, h});
}

}  // namespace cards
