/*
 * Fills in the hub's labels and stars from the stored card count, once, when each component is
 * created. Both working components turn the count into a row from 0 to 3 with cardRow and use it
 * as an index into a constant table. LevelOpenInfo looks up the sentence for its game, while
 * LevelInfo takes the tier's name and number and also uses the row as the number of stars to light
 * and tier objects to hide.
 */
#include "hub/level_info.h"

#include <array>
#include <string_view>

#include "engine/base/log.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"
#include "hub/level_button.h"
#include "hub/scene_checks.h"

namespace {

// The rows of the card count: 9 or fewer, 10 to 19, 20 to 29, 30 or more.
// The store is read for each range checked, so nothing cached can disagree
// with it.
int cardRow() {
  // The bounds rise, so each test needs only an upper limit: 19 cards fail the first and stop at
  // the second, giving row 1. The rows equal the tiers of LevelButton::GetStars and must change
  // together with them.
  if (hub::storedCardCount() <= 9) return 0;
  if (hub::storedCardCount() <= 19) return 1;
  if (hub::storedCardCount() <= 29) return 2;
  return 3;
}

struct Availability {
  std::string_view games;
  std::array<std::string_view, 4> texts;  // by row
};

// The counts are written out by hand. The Football texts have to agree with
// LevelButton::CountOfAvailableLevels, for example row 2 with 8 * 2 + 8 = 24.
constexpr std::array<Availability, 3> kAvailability{{
    {"Puzzle", {"5 puzzles disponibles", "10 puzzles disponibles", "15 puzzles disponibles", "20 puzzles disponibles"}},
    {"Football", {"8 niveaux disponibles", "16 niveaux disponibles", "24 niveaux disponibles", "32 niveaux disponibles"}},
    {"Rush", {"1 voiture disponible", "2 voitures disponibles", "3 voitures disponibles", "4 voitures disponibles"}},
}};

struct Tier {
  std::string_view name;
  std::string_view number;
};

// By row; the first row keeps the scene's own texts.
constexpr std::array<Tier, 4> kTiers{{
    {"", ""},
    {"Niveau moyen", "2"},
    {"Niveau difficile", "3"},
    {"Niveau très difficile", "4"},
}};

}  // namespace

// ---------------------------------------------------------------- LevelOpenInfo

std::vector<std::string> LevelOpenInfo::GamesType() {
  std::vector<std::string> out;
  for (const auto& a : kAvailability) out.emplace_back(a.games);
  return out;
}

void LevelOpenInfo::describe(engine::Describe<LevelOpenInfo>& d) {
  d.field("levelInfo", &LevelOpenInfo::levelInfo).field("games", &LevelOpenInfo::games);
}

void LevelOpenInfo::onCreate() {
  for (const auto& a : kAvailability) {
    // The match is exact, including case, so "football" falls through to the warning.
    if (a.games != games) continue;
    hub::need(levelInfo, "levelInfo").setText(std::string(a.texts[static_cast<size_t>(cardRow())]));
    return;
  }
  std::string choices;
  // Builds the quoted list for the warning from the same table the loop above searches, so it
  // names exactly the accepted values: "Puzzle", "Football", "Rush".
  for (const auto& g : GamesType()) choices += (choices.empty() ? "\"" : ", \"") + g + "\"";
  engine::logWarning("{}: \"games\" is \"{}\", none of {}; the label keeps its text", description(), games, choices);
}

// ---------------------------------------------------------------- LevelInfo

void LevelInfo::describe(engine::Describe<LevelInfo>& d) {
  d.field("star", &LevelInfo::star)
      .field("level", &LevelInfo::level)
      .field("levelName", &LevelInfo::levelName)
      .field("number", &LevelInfo::number)
      .field("starOn", &LevelInfo::starOn);
}

void LevelInfo::onCreate() {
  const int tier = cardRow();
  // Returns before any reference is looked at, so a panel with missing references goes unnoticed
  // until the count reaches 10.
  if (tier == 0) return;
  const auto reached = static_cast<size_t>(tier);
  // Everything is found before anything changes.
  engine::Label& name = hub::need(levelName, "levelName");
  engine::Label& tierNumber = hub::need(number, "number");
  std::vector<engine::Image*> stars;
  std::vector<engine::SceneObject*> tiers;
  for (size_t i = 0; i < reached; ++i) {
    // The size is checked before the element is used. Only as many entries as the tier fills are
    // required: with 10 cards one star is enough, with 30 cards a list of one fails at i = 1.
    if (i >= star.size())
      throw hub::SceneDataError("the field \"star\" has " + std::to_string(star.size()) + " entries but tier " +
                                std::to_string(tier) + " fills " + std::to_string(reached));
    if (i >= level.size())
      throw hub::SceneDataError("the field \"level\" has " + std::to_string(level.size()) + " entries but tier " +
                                std::to_string(tier) + " hides " + std::to_string(reached));
    stars.push_back(&hub::need(star[i], "star " + std::to_string(i)));
    tiers.push_back(&hub::need(level[i], "level " + std::to_string(i)));
  }
  name.setText(std::string(kTiers[reached].name));
  tierNumber.setText(std::string(kTiers[reached].number));
  // Stars light from the front of the list and tier objects hide from the front. At 20 cards
  // entries 0 and 1 of both change and entry 2 stays as the scene set it.
  for (auto* s : stars) s->sprite = starOn;
  for (auto* t : tiers) t->setActive(false);
}

// ---------------------------------------------------------------- LevelChange

void LevelChange::setLevel(int) {}

void LevelChange::describe(engine::Describe<LevelChange>& d) {
  d.field("levl", &LevelChange::levl)
      .field("levlPlay", &LevelChange::levlPlay)
      .field("icon", &LevelChange::icon)
      .field("stars", &LevelChange::stars)
      .field("preset", &LevelChange::preset)
      .field("look", &LevelChange::look)
      .field("count", &LevelChange::count)
      .method("setLevel", &LevelChange::setLevel);
}
