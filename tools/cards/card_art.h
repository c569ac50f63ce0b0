#pragma once
// Every picture of the series, drawn from the content table. Same id, same
// pixels: the committed assets can be regenerated and compared.

#include "tools/cards/card_content.h"
#include "tools/support/raster.h"

namespace cards {

// Printed card size: 6.5 x 9 cm at 300 dpi.
inline constexpr int kCardWidth = 768, kCardHeight = 1063, kCardDpi = 300;
inline constexpr int kAvatarSize = 256, kFoodSize = 320, kIconSize = 128;
inline constexpr int kFlagWidth = 240, kFlagHeight = 160;

// The full card: the shared frame, logo and banner around the player's
// portrait, name, number and flag.
tools::Raster drawCard(int id);
// The same design for any player and portrait, numbered `number`/`total`.
struct Look;
tools::Raster drawCard(const Player& p, const Look& look, int number, int total);
tools::Raster drawAvatar(int id);
tools::Raster drawFlagPicture(int id);
// The player's favourite dish on a plate, seen from above, on a clear background.
tools::Raster drawFood(int id);
// The facts page picture, one per position.
tools::Raster drawFactIcon(Position position);

// The app's badge: green rounded square with a ball and "tavi".
void drawBadge(tools::Raster& r, float x, float y, float size);
void drawBall(tools::Raster& r, float cx, float cy, float radius);

}  // namespace cards
