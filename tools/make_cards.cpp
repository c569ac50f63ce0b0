// Draws the 35-card series and writes its pictures and data assets.
// Usage: make_cards ASSETS_DIR            writes ASSETS_DIR/Cards/...
//        make_cards --card ID OUT.png     one card, for a quick look
//        make_cards --contact KIND OUT.png  all cards (KIND cards), portraits
//                                         (avatars), dishes (food) or flags on one sheet

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/cards/card_art.h"
#include "tools/cards/card_assets.h"
#include "tools/support/shapes.h"

namespace {

tools::Raster drawKind(const std::string& kind, int id) {
  if (kind == "cards") return tools::downscale(cards::drawCard(id), 3);
  if (kind == "avatars") return cards::drawAvatar(id);
  if (kind == "food") return cards::drawFood(id);
  if (kind == "flags") return cards::drawFlagPicture(id);
  throw std::invalid_argument("unknown kind " + kind + " (cards, avatars, food, flags)");
}

void contactSheet(const std::string& kind, const std::string& out) {
  std::vector<tools::Raster> pictures;
  for (int id = 0; id < cards::kCardCount; ++id) pictures.push_back(drawKind(kind, id));
  const int w = pictures[0].width(), h = pictures[0].height(), cols = 7, gap = 12;
  const int rows = (cards::kCardCount + cols - 1) / cols;
  tools::Raster sheet(cols * (w + gap) + gap, rows * (h + gap) + gap, {235, 235, 235, 255});
  for (int id = 0; id < cards::kCardCount; ++id)
    sheet.draw(pictures[static_cast<size_t>(id)], gap + (id % cols) * (w + gap), gap + (id / cols) * (h + gap));
  sheet.savePng(out);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "--card") {
      cards::drawCard(std::atoi(argv[2])).savePng(argv[3]);
      return 0;
    }
    if (argc == 4 && mode == "--contact") {
      contactSheet(argv[2], argv[3]);
      return 0;
    }
    if (argc == 2 && !mode.starts_with("--")) {
      cards::writeCardAssets(argv[1], stdout);
      return 0;
    }
    std::fprintf(stderr, "usage: make_cards ASSETS_DIR | --card ID OUT.png | --contact KIND OUT.png\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_cards: %s\n", e.what());
    return 1;
  }
}
