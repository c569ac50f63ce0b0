/*
 * Holds the club table, joins the player and recipe parts into the full series and builds the
 * French texts of the facts page. Each table is a static local, built on the first call and
 * returned by reference afterwards. personalInfo() and statistic() read a player's fields and
 * format them through the small helpers above them.
 */
#include "tools/cards/card_content.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace cards {

namespace {

// Appends the parts in card order and insists on exactly kCardCount entries, because ids index the
// result directly. If it throws, the static in players() or recipes() stays uninitialised and the
// next call tries again.
template <class T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b, const std::vector<T>& c, const char* what) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  if (a.size() != static_cast<size_t>(kCardCount))
    throw std::logic_error(fmt::format("the series has {} {} instead of {}", a.size(), what, kCardCount));
  return a;
}

// French decimal comma: 1.78 -> "1,78".
std::string decimal(double v, int digits) {
  std::string s = fmt::format("{:.{}f}", v, digits);
  for (auto& ch : s)
    if (ch == '.') ch = ',';
  return s;
}

std::string footName(Foot f) {
  switch (f) {
    case Foot::Right: return "droit";
    case Foot::Left: return "gauche";
    case Foot::Both: return "les deux";
  }
  return "";
}

}  // namespace

// Player::club is a position in this list, so add new clubs at the end; inserting one earlier
// would move players to other clubs.
const std::vector<Club>& clubs() {
  static const std::vector<Club> all = {
      {"FC Valbrume", 0x4EA8DE, 0xFFFFFF},          {"Étoile de Port-Carmin", 0xD62828, 0xFFFFFF},
      {"Olympique de Brisevent", 0x1F9D55, 0xFFD23F}, {"AS Roseval", 0xE85D9E, 0x2B2D42},
      {"Racing Mirabelle", 0xF7C948, 0x1D3557},     {"Sporting Cap-Lumière", 0xF77F00, 0xFFFFFF},
      {"Union Boisjoli", 0x6A4C93, 0xFFFFFF},       {"Les Comètes de Hautpré", 0x14213D, 0xFCA311},
      {"Stade Corail", 0x2EC4B6, 0xFFFFFF},         {"AC Montlavande", 0x9D8DF1, 0x2D6A4F},
      {"FC Pic-Vert", 0x2B9348, 0xFFFFFF},          {"Dynamo Glacier", 0xF1F5F9, 0x1E6FD9},
  };
  return all;
}

const std::vector<Player>& players() {
  static const std::vector<Player> all = joined(playersPart1(), playersPart2(), playersPart3(), "players");
  return all;
}

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all = joined(recipesPart1(), recipesPart2(), recipesPart3(), "recipes");
  return all;
}

std::string positionName(const Player& p) {
  switch (p.position) {
    case Position::Goalkeeper: return p.woman ? "Gardienne" : "Gardien";
    case Position::Defender: return p.woman ? "Défenseure" : "Défenseur";
    case Position::Midfielder: return "Milieu de terrain";
    case Position::Forward: return p.woman ? "Attaquante" : "Attaquant";
  }
  return "";
}

std::string personalInfo(const Player& p) {
  return fmt::format(
      "<b>Âge :</b> {} ans\n"
      "<b>Pays :</b> {}\n"
      "<b>Poste :</b> {}\n"
      "<b>Taille :</b> {} m\n"
      "<b>Club :</b> {}\n"
      "<b>Numéro :</b> {}\n"
      "<b>Pied fort :</b> {}\n\n"
      "<b>Le savais-tu ?</b>\n{}",
      p.age, p.country, positionName(p), decimal(p.heightCm / 100.0, 2), clubs().at(static_cast<size_t>(p.club)).name, p.shirt,
      footName(p.foot), p.funFact);
}

std::string statistic(const Player& p) {
  if (p.position == Position::Goalkeeper) {
    // The cast avoids integer division: 120 saves in 50 matches give "2,4" rather than 2.
    double perMatch = static_cast<double>(p.saves) / p.matches;
    return fmt::format(
        "<b>Matchs joués :</b> {}\n"
        "<b>Arrêts :</b> {}\n"
        "<b>Matchs sans encaisser de but :</b> {}\n"
        "<b>En moyenne :</b> {} arrêts par match",
        p.matches, p.saves, p.cleanSheets, decimal(perMatch, 1));
  }
  // A rhythm a child can picture: "1 but tous les 3 matchs".
  std::string rhythm;
  // Rounds to whole matches per goal: 10 matches with 3 goals give 3, and 10 with 7 give 1, which
  // reads as "presque 1 but par match".
  long every = p.goals > 0 ? std::lround(static_cast<double>(p.matches) / p.goals) : 0;
  // The order of the tests matters. Zero goals come first, so neither division below sees a player
  // with no goals and no matches; then a goal or more per match, such as 12 in 10, reads "1,2 buts
  // par match".
  if (p.goals == 0)
    rhythm = "pas encore de but, mais ça viendra !";
  else if (p.goals >= p.matches)
    rhythm = fmt::format("{} buts par match", decimal(static_cast<double>(p.goals) / p.matches, 1));
  else if (every <= 1)
    rhythm = "presque 1 but par match";
  else
    rhythm = fmt::format("1 but tous les {} matchs", every);
  return fmt::format(
      "<b>Matchs joués :</b> {}\n"
      "<b>Buts :</b> {}\n"
      "<b>Passes décisives :</b> {}\n"
      "<b>En moyenne :</b> {}",
      p.matches, p.goals, p.assists, rhythm);
}

}  // namespace cards
