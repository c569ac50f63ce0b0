// The series' one card design. Only the portrait, the name, the number and
// the flag change from card to card; the frame, badge, banner and footer are
// the same on all 35, as on a printed sticker series.

#include <fmt/format.h>

#include <algorithm>

#include "tools/cards/card_art.h"
#include "tools/cards/flags.h"
#include "tools/cards/portrait.h"
#include "tools/support/shapes.h"

namespace cards {

namespace {

using tools::hex;
using tools::Raster;
using tools::Rgba;

const Rgba kGreen = hex(0x125C34), kDeepGreen = hex(0x0B3D22), kGold = hex(0xF2C94C), kCream = hex(0xFFFBEF);
using tools::kWhite;

// The window is centred, as (768 - 676) / 2 is 46. It ends at y = 838, below the banner's top at
// 770, so the banner must be painted after the portrait.
constexpr float kWindowX = 46, kWindowY = 162, kWindowSize = 676;
constexpr float kBannerX = 56, kBannerY = 770, kBannerW = 656, kBannerH = 150;

void frame(Raster& r) {
  r.fillRoundedRect(12, 12, kCardWidth - 24, kCardHeight - 24, 46, kGreen);
  tools::fillRing(r, tools::roundedRect(26, 26, kCardWidth - 52, kCardHeight - 52, 36),
                  tools::roundedRect(32, 32, kCardWidth - 64, kCardHeight - 64, 31), kGold);
  // A pitch's halfway line under the header.
  r.fillRect(32, 150, kCardWidth - 64, 3, tools::withAlpha(kWhite, 40));
}

// The largest size up to `size` at which `text` fits in `width`.
int fitted(Raster& r, const std::string& text, int size, float width, bool bold) {
  while (size > 16 && r.textWidth(text, size, bold) > width) --size;
  // The search stops at 16, so a very long text can still come out wider than `width`.
  return size;
}

void header(Raster& r, int number, int total) {
  // The badge's green square starts 64/1024 inside its box, about 7 pixels here, so this white
  // tile shows as a border of roughly 6 pixels around it.
  r.fillRoundedRect(42, 40, 112, 112, 28, kWhite);
  drawBadge(r, 41, 39, 114);
  r.text("LES CARTES DE FOOT", 172, 56, 34, kWhite, true);
  r.text("35 joueurs à collectionner", 174, 104, 24, hex(0xCDEBD6));
  // The number: a gold medal.
  float cx = kCardWidth - 96.0f, cy = 96;
  r.fillCircle(cx, cy + 3, 56, kDeepGreen);
  r.fillCircle(cx, cy, 56, kGold);
  r.ring(cx, cy, 48, 3, hex(0xB8892A));
  std::string digits = fmt::format("{:02d}", number), of = fmt::format("/{}", total);
  r.textCentered(digits, cx, cy - 42, fitted(r, digits, 50, 88, true), kDeepGreen, true);
  r.textCentered(of, cx, cy + 12, fitted(r, of, 22, 70, true), kDeepGreen, true);
}

void portraitWindow(Raster& r, const Look& look) {
  r.fillRoundedRect(kWindowX - 7, kWindowY - 7, kWindowSize + 14, kWindowSize + 14, 34, kGold);
  Raster portrait = drawPortrait(look, static_cast<int>(kWindowSize));
  // Layer and mask are as large as the card, so the portrait and its rounded window use the card's
  // own coordinates.
  Raster layer(r.width(), r.height()), mask(r.width(), r.height());
  layer.draw(portrait, static_cast<int>(kWindowX), static_cast<int>(kWindowY));
  mask.fillRoundedRect(kWindowX, kWindowY, kWindowSize, kWindowSize, 28, kWhite);
  tools::composite(r, layer, mask);
}

void banner(Raster& r, const Player& p) {
  // Three stacked shapes: a shadow 6 pixels lower, the gold edge, and the cream face 7 pixels
  // inside it.
  r.fillRoundedRect(kBannerX, kBannerY + 6, kBannerW, kBannerH, 34, kDeepGreen);
  r.fillRoundedRect(kBannerX, kBannerY, kBannerW, kBannerH, 34, kGold);
  r.fillRoundedRect(kBannerX + 7, kBannerY + 7, kBannerW - 14, kBannerH - 14, 28, kCream);

  // Flag, framed.
  float fx = kBannerX + 30, fw = 132, fh = 88, fy = kBannerY + (kBannerH - fh) / 2;
  r.fillRoundedRect(fx - 6, fy - 6, fw + 12, fh + 12, 12, hex(0xD9D4C3));
  Raster flag(r.width(), r.height()), mask(r.width(), r.height());
  drawFlag(flag, p.country, fx, fy, fw, fh);
  mask.fillRoundedRect(fx, fy, fw, fh, 8, kWhite);
  tools::composite(r, flag, mask);

  // The name as the album shows it: first word, then the rest below.
  float tx = fx + fw + 28, tw = kBannerX + kBannerW - 28 - tx, cx = tx + tw / 2;
  std::string name = p.name;
  auto space = name.find(' ');
  if (space == std::string::npos) {
    int size = fitted(r, name, 66, tw, true);
    r.textCentered(name, cx, kBannerY + kBannerH / 2 - size * 0.62f, size, kGreen, true);
  } else {
    // Only the first space splits the name; any later ones stay in the second line.
    std::string first = name.substr(0, space), rest = name.substr(space + 1);
    int small = fitted(r, first, 36, tw, false);
    int big = fitted(r, rest, 54, tw, true);
    r.textCentered(first, cx, kBannerY + 18, small, kDeepGreen, false);
    // The offset follows the fitted size of the first line, so a shrunken first word pulls the
    // second line up with it.
    r.textCentered(rest, cx, kBannerY + 18 + small * 1.22f, big, kGreen, true);
  }
}

void footer(Raster& r) {
  float y = 962;
  // Five stars 44 pixels apart around the card's centre, the middle one larger.
  for (int i = -2; i <= 2; ++i)
    r.fillPolygon(tools::star(kCardWidth / 2.0f + i * 44.0f, y, i == 0 ? 18.0f : 13.0f, i == 0 ? 7.5f : 5.5f), kGold);
  r.textCentered("Scanne-moi avec l'appli tavi !", kCardWidth / 2.0f, y + 26, 26, kWhite, true);
}

}  // namespace

// Ids start at 0 but the printed number at 1, so id 0 is shown as "01" over "/35".
Raster drawCard(int id) { return drawCard(players().at(static_cast<size_t>(id)), lookFor(id), id + 1, kCardCount); }

// The steps paint over one another, so their order is fixed: the frame fills the ground and the
// banner overlaps the portrait window.
Raster drawCard(const Player& p, const Look& look, int number, int total) {
  Raster r(kCardWidth, kCardHeight, kWhite);
  frame(r);
  header(r, number, total);
  portraitWindow(r, look);
  banner(r, p);
  footer(r);
  return r;
}

// Uses the same look as the card, so the small picture shows the same face.
Raster drawAvatar(int id) { return drawPortrait(lookFor(id), kAvatarSize); }

Raster drawFlagPicture(int id) {
  const Player& p = players().at(static_cast<size_t>(id));
  Raster r(kFlagWidth, kFlagHeight);
  Raster flag(kFlagWidth, kFlagHeight), mask(kFlagWidth, kFlagHeight);
  drawFlag(flag, p.country, 0, 0, kFlagWidth, kFlagHeight);
  // The mask rounds the corners: outside it the flag isn't copied and r keeps its initial pixels.
  mask.fillRoundedRect(0, 0, kFlagWidth, kFlagHeight, 12, kWhite);
  tools::composite(r, flag, mask);
  return r;
}

}  // namespace cards
