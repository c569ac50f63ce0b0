// Invented players: a name from syllables, a country among the drawn flags,
// a club of the league, and a portrait taken from one of the series'
// looks with every choice dealt again, so that no two are the same.

#include "tools/cards/invented_cards.h"

#include <string>
#include <vector>

#include "tools/cards/card_art.h"
#include "tools/cards/portrait.h"
#include "tools/support/prng.h"

namespace cards {

namespace {

std::string syllables(tools::Prng& prng, int count) {
  static const std::vector<std::string> parts = {"ba", "ro", "li", "ma", "té", "nu", "ka", "do", "sé", "vi", "lo", "ra",
                                                 "mi", "zo", "fa", "gu", "pé", "ni", "sa", "bo", "lé", "ta", "ru", "mo"};
  std::string out;
  for (int i = 0; i < count; ++i) out += prng.pick(parts);
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// `name` must outlive the player, who only points at it.
Player inventedPlayer(tools::Prng& prng, const std::string& name) {
  static const std::vector<const char*> countries = {"France", "Italie", "Belgique", "Mali", "Sénégal", "Allemagne", "Japon",
                                                     "Brésil", "Espagne", "Ghana", "Suède", "Maroc", "Portugal", "Colombie"};
  Player p{};
  p.name = name.c_str();
  p.woman = prng.chance(0.5f);
  p.country = prng.pick(countries);
  p.club = prng.range(0, static_cast<int>(clubs().size()) - 1);
  p.position = static_cast<Position>(prng.range(0, 3));
  p.age = prng.range(18, 36);
  return p;
}

Look inventedLook(tools::Prng& prng) {
  Look l = lookFor(prng.range(0, kCardCount - 1));
  auto colour = [&] {
    return tools::Rgba{static_cast<std::uint8_t>(prng.range(40, 250)), static_cast<std::uint8_t>(prng.range(40, 250)),
                       static_cast<std::uint8_t>(prng.range(40, 250)), 255};
  };
  l.background = colour();
  l.jersey = colour();
  l.trim = colour();
  l.hair = colour();
  l.backdrop = static_cast<Backdrop>(prng.range(0, 7));
  l.jerseyPattern = static_cast<JerseyPattern>(prng.range(0, 7));
  l.hairStyle = static_cast<HairStyle>(prng.range(0, 10));
  l.head = static_cast<HeadShape>(prng.range(0, 4));
  l.eyeStyle = static_cast<EyeStyle>(prng.range(0, 3));
  l.mouth = static_cast<MouthStyle>(prng.range(0, 3));
  l.beard = static_cast<Beard>(prng.range(0, 4));
  l.collar = static_cast<Collar>(prng.range(0, 2));
  l.headband = prng.chance(0.2f);
  l.headRx = prng.uniform(180, 215);
  l.headRy = prng.uniform(215, 250);
  l.eyeSpacing = prng.uniform(64, 84);
  l.mouthWidth = prng.uniform(38, 60);
  l.detailSeed = prng.next();
  return l;
}

}  // namespace

InventedCard inventedCard(int index) {
  // Each card's generator starts from a mixed seed: seeds one generator
  // step apart would give neighbouring cards the same draws shifted by one,
  // and, when one name takes one draw fewer, the same player and portrait.
  tools::Prng prng(tools::Prng(0x696e76656e746564ull + static_cast<std::uint64_t>(index)).next());
  InventedCard card;
  card.name = syllables(prng, prng.range(2, 3)) + " " + syllables(prng, prng.range(2, 4));
  card.player = inventedPlayer(prng, card.name);
  card.player.name = nullptr;
  card.look = inventedLook(prng);
  return card;
}

tools::Raster drawSeriesCard(int index, int total) {
  if (index < kCardCount) return drawCard(players().at(static_cast<size_t>(index)), lookFor(index), index + 1, total);
  InventedCard card = inventedCard(index);
  card.player.name = card.name.c_str();
  return drawCard(card.player, card.look, index + 1, total);
}

}  // namespace cards
