#pragma once
// The three shared detail pages of the album (player, facts, recipe), filled
// from a card's records when they are opened. Showing and hiding the pages
// is left to scene bindings on the same buttons.
//
// The player page's two buttons open the fact and recipe pages of the player
// last shown: openPlayerInfo points them at the entries of their `card`
// arrays that hold this player's records, so the lists may be sorted and
// the arrays kept in any order.
//
// In a scene file:
//   "PlayerInfoOpen": {"playerData": "Cards/DataInfo_00", "foodData": "Cards/DataFood_00",
//                      "playerName": "/Canvas/PlayerPage/Name", "cantru": ".../Country",
//                      "foodName": ".../Dish", "foodNum": ".../RecipeButton", "factNum": ".../FactButton",
//                      "avatar": ".../Avatar", "flag": ".../Flag", "panel": ".../Panel", "food": ".../DishPicture"}
//   "FactOpen": {"data": "Cards/DataFact_00", "name": ..., "icon": ..., "param": ..., "stat": ..., "interview": ...}
//   "FoodOpen": {"data": "Cards/DataFood_00", "name": ..., "icon": ..., "panel": ..., "person": ...,
//                "recept": ..., "ingridients": ["/Canvas/RecipePage/Rows/Row0", ...]}
//   "OpenFactFromPlayerInf": {"card": ["/Canvas/Facts/.../Fact00", ...]}
//   "OpenFoodFromCard":      {"card": ["/Canvas/Recipes/.../Recipe00", ...]}

#include <string>
#include <string_view>
#include <vector>

#include "collection/card_records.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace collection {

class OpenFactFromPlayerInf;
class OpenFoodFromCard;

// A player's name on two lines: the first space becomes a line break, later
// spaces stay ("Malo Bréhaut" → "Malo\nBréhaut"); a name without a space is
// unchanged.
std::string twoLineName(std::string_view name);

// One per player entry; its button calls openPlayerInfo.
class PlayerInfoOpen : public engine::Component {
 public:
  engine::AssetRef<CreateDataPlayerInfo> playerData;  // its name is the card key
  engine::AssetRef<CreateDataPlayerFood> foodData;
  engine::Ref<engine::Label> playerName;
  engine::Ref<engine::Label> cantru;
  engine::Ref<engine::Label> foodName;
  engine::Ref<OpenFoodFromCard> foodNum;
  engine::Ref<OpenFactFromPlayerInf> factNum;
  engine::Ref<engine::Image> avatar;
  engine::Ref<engine::Image> flag;
  engine::Ref<engine::Image> panel;
  engine::Ref<engine::Image> food;

  // Fills the player page and points its two buttons at this player's pages.
  void openPlayerInfo();

  static void describe(engine::Describe<PlayerInfoOpen>& d);
};

// One per card: fills the shared fact page.
class FactOpen : public engine::Component {
 public:
  engine::AssetRef<CreateDataPlayerFact> data;
  engine::Ref<engine::Label> name;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Label> param;
  engine::Ref<engine::Label> stat;
  engine::Ref<engine::Label> interview;

  void open();

  static void describe(engine::Describe<FactOpen>& d);
};

// One per card: fills the shared recipe page. Each ingredient row has a name
// label as child 0 and a quantity label as child 1; rows beyond the dish's
// ingredients are hidden, so a short recipe never shows a longer one's rows.
class FoodOpen : public engine::Component {
 public:
  engine::AssetRef<CreateDataPlayerFood> data;
  engine::Ref<engine::Label> name;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> panel;
  engine::Ref<engine::Label> person;
  engine::Ref<engine::Label> recept;
  std::vector<engine::Ref<engine::SceneObject>> ingridients;

  void open();

  static void describe(engine::Describe<FoodOpen>& d);
};

// The player page's fact button: opens entry `number` of `card`.
class OpenFactFromPlayerInf : public engine::Component {
 public:
  std::vector<engine::Ref<FactOpen>> card;
  int number = 0;

  void openCard();

  static void describe(engine::Describe<OpenFactFromPlayerInf>& d);
};

// The player page's recipe button: opens entry `number` of `card`.
class OpenFoodFromCard : public engine::Component {
 public:
  std::vector<engine::Ref<FoodOpen>> card;
  int number = 0;

  void openCard();

  static void describe(engine::Describe<OpenFoodFromCard>& d);
};

}  // namespace collection
