// Draws the avatar's layered pictures and writes its record: one skin
// picture per tone (neck, ears, face), one shirt picture per shirt, one
// hair picture per style (light grey, so the scene tints it with the hair
// colour), a white disc for the tinted background and the ring marking a
// picked option. Every layer shares one square frame, so the scene stacks
// them in the same rectangle; everything stays inside the disc.
// Usage: make_avatar ASSETS_DIR   (writes Avatar/*.png and Avatar/AvatarData.json)

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/avatar/avatar_palette.h"
#include "tools/cards/portrait.h"
#include "tools/cards/portrait_parts.h"
#include "tools/support/scene_json.h"
#include "tools/support/shapes.h"

namespace {

using tools::Pen;
using tools::Points;
using tools::Raster;
using tools::Rgba;

constexpr int kSize = 512;
constexpr float kScale = kSize / 1000.0f;
const Rgba kOpaque{255, 255, 255, 255};
// The hair pictures' own colour: light enough to take any tint, dark enough
// that the shine above it still shows.
const Rgba kHairBase{226, 226, 226, 255};
// Brows go with every hair colour in a soft dark brown.
const Rgba kBrows{92, 62, 44, 255};

// A friendly child's face: a round head, big smiling eyes, rosy cheeks.
cards::Look childLook(Rgba skin, cards::HairStyle style) {
  cards::Look l;
  l.skin = skin;
  l.hair = kHairBase;
  l.eyes = tools::hex(0x3A2A1E);
  l.head = cards::HeadShape::Round;
  l.headRx = 205;
  l.headRy = 215;
  l.hairStyle = style;
  l.eyeStyle = cards::EyeStyle::Round;
  l.eyeSpacing = 82;
  l.eyeSize = 1.25f;
  l.browThickness = 12;
  l.browLift = 6;
  l.browArched = true;
  l.nose = cards::NoseStyle::Button;
  l.mouth = cards::MouthStyle::BigSmile;
  l.mouthWidth = 58;
  l.blush = true;
  // A light hair tie, so it shows as a paler band of the tinted hair.
  l.trim = {205, 205, 205, 255};
  l.jersey = l.trim;
  l.detailSeed = 0x61766174ull + static_cast<unsigned>(style);  // "avat"
  return l;
}

Raster blank() { return Raster(kSize, kSize); }

// `layer` kept only inside the round frame.
Raster inDisc(const Raster& layer) {
  Raster mask = blank(), out = blank();
  Pen(mask, kScale).circle(500, 500, 498, kOpaque);
  tools::composite(out, layer, mask);
  return out;
}

// Where a mask is transparent, as a mask.
Raster outside(const Raster& mask) {
  Raster out = blank();
  const auto& px = mask.pixels();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) out.blend(x, y, kOpaque, 1.0f - px[static_cast<size_t>((y * kSize + x) * 4 + 3)] / 255.0f);
  return out;
}

Raster skinPicture(Rgba tone) {
  cards::Look l = childLook(tone, cards::HairStyle::Short);
  l.hair = kBrows;
  Raster r = blank();
  Pen pen(r, kScale);
  // The neck reaches under the shirt's collar.
  const float hy = cards::kHeadY, half = l.headRx * 0.42f, top = hy + l.headRy * 0.4f, bottom = cards::kCollarY + 120;
  pen.roundedRect(500 - half - 5, top, half * 2 + 10, bottom - top, 45, tools::darker(tone, 0.45f));
  pen.roundedRect(500 - half, top, half * 2, bottom - top, 40, tone);
  pen.ellipse(500, hy + l.headRy * 0.95f, half * 0.98f, 55, tools::darker(tone, 0.16f));
  cards::head(pen, l);
  cards::face(pen, l);
  return inDisc(r);
}

Points shoulders() {
  Points pts;
  const float y = cards::kCollarY;
  tools::append(pts, tools::cubic({40, 1010}, {60, 870}, {110, y + 70}, {300, y + 20}));
  pts.emplace_back(410, y);
  pts.emplace_back(590, y);
  tools::append(pts, tools::cubic({700, y + 20}, {890, y + 70}, {940, 870}, {960, 1010}));
  return pts;
}

Raster shirtPicture(const avatar_palette::Shirt& s) {
  using avatar_palette::ShirtPattern;
  const Rgba body = tools::hex(s.body), trim = tools::hex(s.trim);
  const float y = cards::kCollarY, top = y - 10;
  Raster layer = blank(), mask = blank(), r = blank();
  Pen lp(layer, kScale), mp(mask, kScale), pen(r, kScale);
  const Points outline = shoulders();
  mp.poly(outline, kOpaque);
  lp.rect(0, top, 1000, 1000 - top, body);
  switch (s.pattern) {
    case ShirtPattern::Plain: break;
    case ShirtPattern::Stripes:
      for (float x = 120; x < 1000; x += 160) lp.rect(x, top, 70, 1000 - top, trim);
      break;
    case ShirtPattern::Hoops:
      for (float hy = y + 90; hy < 1000; hy += 110) lp.rect(0, hy, 1000, 50, trim);
      break;
    case ShirtPattern::Sash: lp.poly({{180, top + 40}, {330, top}, {930, 1010}, {730, 1010}}, trim); break;
    case ShirtPattern::Halves: lp.rect(500, top, 500, 1000 - top, trim); break;
    case ShirtPattern::Star: lp.poly(tools::star(500, y + 190, 70, 30), trim); break;
  }
  // Sleeve seams.
  for (float side : {-1.0f, 1.0f}) lp.stroke(tools::cubic({500 + side * 250, y + 40}, {500 + side * 230, y + 120}, {500 + side * 235, y + 220}, {500 + side * 250, 1000}), 10, tools::darker(body, 0.15f));
  tools::composite(r, layer, mask);
  const Rgba edge = tools::darker(tools::mix(body, {40, 40, 60, 255}, 0.5f), 0.35f);
  const size_t half = outline.size() / 2;
  pen.stroke(Points(outline.begin(), outline.begin() + static_cast<long>(half)), 9, edge);
  pen.stroke(Points(outline.begin() + static_cast<long>(half), outline.end()), 9, edge);
  // A round collar band; the skin of the neck shows inside it (the shirt leaves it open).
  Raster collarCut = blank();
  Pen(collarCut, kScale).poly(tools::ellipseArc(500, y - 4, 90, 62, 0, 180), kOpaque);
  Raster shirt = blank();
  tools::composite(shirt, r, outside(collarCut));
  Pen(shirt, kScale).stroke(tools::ellipseArc(500, y - 4, 94, 66, 0, 180, 32), 24, s.trim == s.body ? tools::darker(body, 0.2f) : trim);
  return inDisc(shirt);
}

Raster hairPicture(cards::HairStyle style) {
  const cards::Look l = childLook({200, 160, 130, 255}, style);
  // What falls behind the head is kept only where the head and neck are not.
  Raster behind = blank(), headMask = blank(), r = blank();
  Pen bp(behind, kScale), hp(headMask, kScale), pen(r, kScale);
  cards::hairBehind(bp, l);
  cards::head(hp, l);
  hp.rect(500 - l.headRx * 0.5f, cards::kHeadY, l.headRx, 1000 - cards::kHeadY, kOpaque);
  tools::composite(r, behind, outside(headMask));
  cards::hairOverShoulders(pen, l);
  cards::hairFront(pen, l);
  return inDisc(r);
}

Raster disc() {
  Raster r = blank();
  Pen pen(r, kScale);
  pen.circle(500, 500, 498, {236, 236, 236, 255});
  pen.circle(500, 500, 470, kOpaque);
  return r;
}

// The marker of a picked option: a thick ring, tinted by the scene.
Raster ring() {
  Raster r(160, 160);
  r.ring(80, 80, 72, 12, kOpaque);
  return r;
}

cards::HairStyle styleNamed(const std::string& name) {
  using cards::HairStyle;
  if (name == "Short") return HairStyle::Short;
  if (name == "Curly") return HairStyle::Curly;
  if (name == "Spiky") return HairStyle::Spiky;
  if (name == "Long") return HairStyle::Long;
  if (name == "Ponytail") return HairStyle::Ponytail;
  if (name == "Afro") return HairStyle::Afro;
  throw std::runtime_error("no drawing for the hair style \"" + name + "\"; add it to make_avatar");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_avatar ASSETS_DIR\n");
    return 2;
  }
  try {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(argv[1]) / "Avatar";
    fs::create_directories(dir);
    scene::Json skins = scene::Json::array(), hairs = scene::Json::array(), shirts = scene::Json::array();
    for (size_t i = 0; i < avatar_palette::kSkins.size(); ++i) {
      skinPicture(tools::hex(avatar_palette::kSkins[i])).savePng((dir / ("skin_" + std::to_string(i) + ".png")).string());
      skins.push_back("Avatar/skin_" + std::to_string(i));
    }
    for (size_t i = 0; i < avatar_palette::kHairStyles.size(); ++i) {
      hairPicture(styleNamed(avatar_palette::kHairStyles[i])).savePng((dir / ("hair_" + std::to_string(i) + ".png")).string());
      hairs.push_back("Avatar/hair_" + std::to_string(i));
    }
    for (size_t i = 0; i < avatar_palette::kShirts.size(); ++i) {
      shirtPicture(avatar_palette::kShirts[i]).savePng((dir / ("shirt_" + std::to_string(i) + ".png")).string());
      shirts.push_back("Avatar/shirt_" + std::to_string(i));
    }
    disc().savePng((dir / "disc.png").string());
    ring().savePng((dir / "ring.png").string());
    scene::writeFile((dir / "AvatarData.json").string(),
                     {{"type", "CreateDataAvatar"}, {"skinColor", skins}, {"hairType", hairs}, {"shorColor", shirts}});
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_avatar: %s\n", e.what());
    return 1;
  }
}
