#pragma once
// The invented players of the 35-card series: who they are, what they say
// and the recipe of their favourite dish. The generator turns this table
// into the card pictures and the album's data assets.

#include <string>
#include <vector>

namespace cards {

inline constexpr int kCardCount = 35;

enum class Position { Goalkeeper, Defender, Midfielder, Forward };
enum class Foot { Right, Left, Both };

// How the dish is drawn on its plate.
enum class Dish {
  Crepes, RiceAndChicken, Feijoada, Ramen, Couscous, FishAndGrains, Gratin, Waffles, Spaghetti,
  Pretzels, Paella, CurryAndRice, CustardTarts, Empanadas, ChickenPlantain, PeanutStew, Soup,
  EggsInSauce, Rosti, MiniPancakes, Meatballs, HeartWaffles, OpenSandwiches, Stew, Dumplings,
  Tacos, Arepas, RedRice, SugarDoughnuts, Strudel, Moussaka, Quiche, Cutlet, RiceBalls, Pancakes,
};

struct Club {
  const char* name;
  unsigned primary, secondary;  // 0xRRGGBB
};

struct Player {
  const char* name;     // also the card's key in the progress store
  bool woman;           // French agreement of the position, hair choices
  const char* country;  // in French; also picks the flag
  int club;             // index into clubs()
  Position position;
  int age, heightCm, shirt;
  Foot foot;
  int matches;
  int goals, assists;          // outfield players
  int saves, cleanSheets;      // goalkeepers
  const char* funFact;         // one short line, shown under "Le savais-tu ?"
  const char* interview;       // rich text: questions in bold, answers below
};

struct Ingredient {
  const char* name;
  const char* quantity;
};

struct Recipe {
  const char* dish;
  Dish look;
  const char* timePerson;  // "30 min · 4 personnes"
  std::vector<Ingredient> ingredients;
  const char* preparation;  // rich text
};

const std::vector<Club>& clubs();
// Both indexed by card id, 0 .. kCardCount - 1.
const std::vector<Player>& players();
const std::vector<Recipe>& recipes();

// The facts page texts, built from the table.
std::string personalInfo(const Player& p);
std::string statistic(const Player& p);
// "Gardien" / "Gardienne", ...
std::string positionName(const Player& p);

// Entries of the table files, in card order.
std::vector<Player> playersPart1();
std::vector<Player> playersPart2();
std::vector<Player> playersPart3();
std::vector<Recipe> recipesPart1();
std::vector<Recipe> recipesPart2();
std::vector<Recipe> recipesPart3();

}  // namespace cards
