// Picks every portrait feature from the card id. Hair styles and backdrops
// are dealt from shuffled lists over the whole series, so that
// neighbouring cards never look alike and every option appears; the small
// proportions come from a generator seeded with the card id.

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "tools/cards/card_content.h"
#include "tools/cards/portrait.h"
#include "tools/support/prng.h"
#include "tools/support/shapes.h"

namespace cards {

namespace {

using tools::hex;
using tools::Prng;
using tools::Rgba;

// Every generator in this file starts from this value, so changing it redraws the whole series.
// The deals and the skin tones mix in a small number of their own, 1 to 6; sharing one would tie
// two features to the same random sequence.
constexpr std::uint64_t kSeriesSeed = 0x7461766963617264ull;  // "tavicard"

// Returns count items made of shuffled rounds, each round holding every option once. With eight
// backdrops, items 0 to 7 show each of them once, and items 8 to 15 do so again in another order.
// The options must be distinct for neighbours to differ, and must not be empty, since the loop
// ends only when the list has grown long enough.
template <class T>
std::vector<T> dealt(std::vector<T> options, size_t count, std::uint64_t salt) {
  Prng prng(kSeriesSeed ^ salt);
  std::vector<T> out;
  while (out.size() < count) {
    auto round = options;
    // The same generator carries on from round to round, which gives each round its own order.
    prng.shuffle(round);
    // No repeat across the seam between two rounds.
    if (!out.empty() && round.size() > 1 && round.front() == out.back()) std::swap(round.front(), round.back());
    out.insert(out.end(), round.begin(), round.end());
  }
  // Whole rounds are added, so the list can overshoot: 20 items from eight options make 24 before
  // the cut.
  out.resize(count);
  return out;
}

// Ordered from light to dark, and the indices carry meaning elsewhere: skinRange stores them, 5
// and above selects the darker weights in hairColour and the brown eyes, and 3 and below allows
// freckles. Inserting or reordering a tone means revising all of these.
const std::vector<Rgba>& skins() {
  static const std::vector<Rgba> all = {hex(0xFFE0C8), hex(0xF6CBA5), hex(0xE8B48A), hex(0xD69A6C),
                                        hex(0xB97A4E), hex(0x9A5E38), hex(0x7A4528), hex(0x5A321E)};
  return all;
}

// lookFor keeps the seven colours farthest from the jersey, so this list needs at least seven
// entries.
const std::vector<Rgba>& backgrounds() {
  static const std::vector<Rgba> all = {hex(0xFFD6A5), hex(0xFDF3A6), hex(0xCAFFBF), hex(0x9BF6FF), hex(0xA0C4FF), hex(0xBDB2FF),
                                        hex(0xFFC6FF), hex(0xFFADAD), hex(0xB8E0D2), hex(0xF1E3D3), hex(0xD0F4DE), hex(0xE4C1F9)};
  return all;
}

// Straight-line distance between two colours in RGB, from 0 for equal colours to about 442 between
// black and white. Transparency plays no part.
float distance(Rgba a, Rgba b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// Plausible skin tones (indices into skins()) for a player of each country;
// countries of many origins get the whole range.
std::pair<int, int> skinRange(const std::string& country) {
  // Both ends of a range are included, and each must be a valid index into skins(), 0 to 7. Keys
  // are compared exactly with the country written in the player rows.
  static const std::map<std::string, std::pair<int, int>> ranges = {
      {"Sénégal", {5, 7}},  {"Côte d'Ivoire", {5, 7}}, {"Cameroun", {5, 7}}, {"Mali", {5, 7}},     {"Ghana", {5, 7}},
      {"Nigeria", {5, 7}},  {"Brésil", {1, 6}},        {"Colombie", {2, 5}}, {"Mexique", {2, 4}},  {"Maroc", {2, 4}},
      {"Algérie", {2, 4}},  {"Tunisie", {2, 4}},       {"Japon", {0, 2}},    {"Italie", {1, 3}},   {"Espagne", {1, 3}},
      {"Portugal", {1, 4}}, {"Argentine", {1, 3}},     {"Uruguay", {1, 3}},  {"Grèce", {1, 3}},    {"Belgique", {0, 3}},
      {"Allemagne", {0, 2}}, {"Suisse", {0, 2}},       {"Pays-Bas", {0, 2}}, {"Autriche", {0, 2}}, {"Suède", {0, 1}},
      {"Norvège", {0, 1}},  {"Danemark", {0, 1}},      {"Irlande", {0, 1}},  {"Pologne", {0, 1}},
  };
  auto it = ranges.find(country);
  // A country without an entry gets the full range instead of an error, so a spelling that differs
  // by one accent also ends up here.
  return it == ranges.end() ? std::pair<int, int>{0, 7} : it->second;
}

// Tones across the series: inside each player's range, never the same as the
// card before when the range allows another.
const std::vector<int>& skinTones() {
  // The whole series is worked out once, on first use, because each tone depends on the one before
  // it. Changing one player's country or position can therefore change the tones of the cards that
  // follow.
  static const std::vector<int> tones = [] {
    std::vector<int> out;
    Prng prng(kSeriesSeed ^ 1);
    for (const Player& p : players()) {
      auto [lo, hi] = skinRange(p.country);
      int tone = prng.range(lo, hi);
      // A repeated tone moves one step darker, or back to the lightest when it is already at the
      // top. In the range 5 to 7, a second 6 becomes 7 and a second 7 becomes 5. The test hi > lo
      // leaves a range of a single tone alone, as a step there would leave the range.
      if (!out.empty() && tone == out.back() && hi > lo) tone = tone == hi ? lo : tone + 1;
      out.push_back(tone);
    }
    return out;
  }();
  return tones;
}

// Picks a colour by weight. The weights need not add up to 100, as the total is counted on each
// call; here they make 100 for lighter skins and 101 for darker ones.
Rgba hairColour(Prng& prng, int skinIndex) {
  struct Choice {
    std::uint32_t rgb;
    int weight, weightDarkSkin;
  };
  static const std::vector<Choice> choices = {
      {0x1F1A17, 30, 60}, {0x3B2618, 25, 25}, {0x6B4226, 15, 8}, {0x8A4B24, 10, 3},
      {0xA8431F, 6, 1},   {0xD9A441, 8, 2},   {0xEACB7A, 5, 1},  {0x3A6EA5, 1, 1},
  };
  bool dark = skinIndex >= 5;
  int total = 0;
  for (auto& c : choices) total += dark ? c.weightDarkSkin : c.weight;
  int roll = prng.range(0, total - 1);
  // Takes each weight off the roll until it drops below zero. On the lighter weights a roll of 60
  // goes to 30, then 5, then -10, which picks the third colour. The roll is at most total - 1, so
  // the loop always finds one and the return after it is only a formality.
  for (auto& c : choices) {
    roll -= dark ? c.weightDarkSkin : c.weight;
    if (roll < 0) return hex(c.rgb);
  }
  return hex(choices.front().rgb);
}

}  // namespace

// Combines three sources: the player and club data, the series-wide deals, and a generator private
// to the card. The order of the random draws is part of the result. Adding, removing or moving one
// changes the features drawn after it on every card, so a new feature disturbs least when drawn
// last.
Look lookFor(int id) {
  // Rejects a bad id before it is used as an index below, where the lists are read without a check
  // of their own.
  if (id < 0 || id >= kCardCount) throw std::out_of_range("no card " + std::to_string(id));
  const auto& all = players();
  const Player& p = all[static_cast<size_t>(id)];
  const Club& club = clubs().at(static_cast<size_t>(p.club));

  // Series-wide deals, indexed by card or by the player's rank among men or women.
  using enum HairStyle;
  // The static lists are dealt once and shared by all cards. They are kCardCount long although men
  // and women each use only a part, so a rank always fits whatever the mix.
  static const auto menHair = dealt<HairStyle>({Short, Buzz, Fringe, Swoop, Spiky, Curly, Afro, Mohawk, Bald, Cornrows, Long}, kCardCount, 2);
  static const auto womenHair = dealt<HairStyle>({Long, Ponytail, Bun, Puffs, Bob, Braids, Curly, Afro, Fringe}, kCardCount, 3);
  using enum Backdrop;
  static const auto backdrops = dealt<Backdrop>({Stripes, Dots, Rays, Rings, Checks, Zigzag, Stars, Halftone}, kCardCount, 4);
  using J = JerseyPattern;
  static const auto patterns =
      dealt<J>({J::Plain, J::Stripes, J::Hoops, J::Sash, J::Halves, J::Chevron, J::Sleeves, J::Pinstripes}, kCardCount, 5);
  static const auto heads = dealt<HeadShape>({HeadShape::Oval, HeadShape::Round, HeadShape::Square, HeadShape::Heart, HeadShape::Wide},
                                             kCardCount, 6);

  // Counts the earlier cards of the same group. For man, man, woman, man the ranks are 0, 1, 0, 2.
  // Using the rank rather than the id means no dealt style is skipped, so two successive women
  // never share a hair style, even with men between them.
  int rank = 0;
  for (int i = 0; i < id; ++i)
    if (all[static_cast<size_t>(i)].woman == p.woman) ++rank;

  // Gives each card its own sequence, with the large multiplier spreading neighbouring ids over
  // distant seeds. The product may exceed 64 bits; unsigned arithmetic simply wraps, with the same
  // result everywhere.
  Prng prng(kSeriesSeed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(id + 1));
  Look l;
  int skin = skinTones()[static_cast<size_t>(id)];
  l.skin = skins()[static_cast<size_t>(skin)];
  l.hair = hairColour(prng, skin);
  static const std::vector<Rgba> eyes = {hex(0x4B2E1E), hex(0x2B1B12), hex(0x7A5A2E), hex(0x3E7C4A), hex(0x3D6FB0), hex(0x6C7A89)};
  // Darker skins draw from the first three entries only, which are the browns, so the order of the
  // list above matters.
  l.eyes = skin >= 5 ? eyes[static_cast<size_t>(prng.range(0, 2))] : prng.pick(eyes);
  l.jersey = hex(club.primary);
  l.trim = hex(club.secondary);
  if (p.position == Position::Goalkeeper) {
    // Goalkeepers wear a shirt of their own, trimmed in the club's colour.
    static const std::vector<Rgba> keeper = {hex(0xB8E986), hex(0xFF8C42), hex(0x2B2D42), hex(0x9B5DE5), hex(0x00B4D8)};
    // Depends on the id alone, so goalkeepers on neighbouring cards differ: card 30 takes shirt 0
    // and card 31 takes shirt 1.
    l.jersey = keeper[static_cast<size_t>(id) % keeper.size()];
    // A primary colour whose channels add up to more than 645, an average above 215, is close to
    // white, and the secondary is used instead. White gives 765 and is replaced; a pure yellow
    // gives 510 and stays.
    l.trim = hex(club.primary).r + hex(club.primary).g + hex(club.primary).b > 3 * 215 ? hex(club.secondary) : hex(club.primary);
  }

  // The backdrop: among the colours far from the jersey, a different one from the previous card.
  std::vector<Rgba> far = backgrounds();
  // Needs the final jersey colour, so it must come after the goalkeeper's shirt is set. The
  // farthest colours come first and the five nearest are then dropped, which keeps the shoulders
  // from blending into the backdrop.
  std::sort(far.begin(), far.end(), [&](Rgba a, Rgba b) { return distance(a, l.jersey) > distance(b, l.jersey); });
  far.resize(7);
  // For card 24 the sum is 120 or 121, which gives entry 1 or 2 of the seven.
  l.background = far[static_cast<size_t>((id * 5 + prng.range(0, 1)) % static_cast<int>(far.size()))];
  l.backdrop = backdrops[static_cast<size_t>(id)];

  l.head = heads[static_cast<size_t>(id)];
  l.headRx = prng.uniform(186, 206);
  l.headRy = prng.uniform(226, 248);
  // Brings the two radii closer together: the width becomes 194 to 214 and the height 214 to 236.
  if (l.head == HeadShape::Round) l.headRy -= 12, l.headRx += 8;
  if (l.head == HeadShape::Wide) l.headRx += 14;

  l.hairStyle = p.woman ? womenHair[static_cast<size_t>(rank)] : menHair[static_cast<size_t>(rank)];
  // Leaves out the styles with no headband. For these the chance on the next line is not drawn at
  // all, since && stops early.
  bool bandFits = l.hairStyle != Bald && l.hairStyle != Afro && l.hairStyle != Puffs && l.hairStyle != Bun && l.hairStyle != Mohawk;
  l.headband = bandFits && prng.chance(0.22f);

  // Seven times out of eight, one of the first three eye styles is drawn evenly; otherwise the
  // eyes are Smiling. The numbers stand for positions in the enum, here and in the casts below, so
  // the bounds must follow any change to those enums.
  l.eyeStyle = static_cast<EyeStyle>(prng.range(0, 7) < 7 ? prng.range(0, 2) : 3);
  l.eyeSpacing = prng.uniform(66, 82);
  l.eyeSize = prng.uniform(0.9f, 1.12f);
  l.browAngle = prng.uniform(-2, 7);
  l.browThickness = prng.uniform(11, 19);
  l.browLift = prng.uniform(-4, 8);
  l.browArched = prng.chance(0.5f);
  l.nose = static_cast<NoseStyle>(prng.range(0, 2));
  l.mouth = static_cast<MouthStyle>(prng.range(0, 3));
  l.mouthWidth = prng.uniform(40, 58);
  l.lashes = p.woman;
  l.freckles = skin <= 3 && prng.chance(0.3f);
  l.blush = prng.chance(0.75f);
  // Starts at 1 because 0 is None, the default that everyone else keeps. Half of the men aged 24
  // or more get one of the four beards. The chance is drawn for them alone, so moving an age
  // across 24 can also change the collar and the small jitters drawn afterwards.
  if (!p.woman && p.age >= 24 && prng.chance(0.5f)) l.beard = static_cast<Beard>(prng.range(1, 4));

  l.jerseyPattern = patterns[static_cast<size_t>(id)];
  l.collar = static_cast<Collar>(prng.range(0, 2));
  l.detailSeed = prng.next();
  return l;
}

}  // namespace cards
