#pragma once
// Cards of an imaginary, larger series, for measuring the recogniser with
// hundreds of cards: the series' frame around players invented from their
// number. Only benchmarks draw them; they are never written to the assets.

#include <string>

#include "tools/cards/card_content.h"
#include "tools/cards/portrait.h"
#include "tools/support/raster.h"

namespace cards {

// What invented card `index` (kCardCount or more) shows, dealt from its
// number alone. `player.name` is left null: the name is in `name`.
struct InventedCard {
  std::string name;
  Player player{};
  Look look;
};
InventedCard inventedCard(int index);

// Card `index` (0-based) of a series of `total`: the series' own card for
// an index below kCardCount, an invented player beyond. Same index, same pixels.
tools::Raster drawSeriesCard(int index, int total);

}  // namespace cards
