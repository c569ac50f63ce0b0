#pragma once
// Collected entries first: the player and recipe lists move the entries of
// collected cards to the top of their parent, in the order of `card`; the
// others keep their relative order behind them.
//
// In a scene file:
//   "CardSorting": {"card": ["/Canvas/Players/View/Content/Player00", ...]}
//   "FoodSorting": {"card": ["/Canvas/Recipes/View/Content/Recipe00", ...]}

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace collection {

// Moves every entry whose card is collected to sibling position n (counting
// from 0) and returns how many were moved. keyOf gives an entry's card key,
// or nothing when the entry lacks its `entryComponent`; such an entry, and
// one that is unset, is logged and left where it is.
int moveCollectedFirst(const engine::Component& list, const std::vector<engine::Ref<engine::SceneObject>>& entries,
                       std::string_view entryComponent,
                       const std::function<std::optional<std::string>(engine::SceneObject&)>& keyOf);

// The player list: entries carry a CardCheak.
class CardSorting : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> card;
  int n = 0;

  void onCreate() override;
  static void describe(engine::Describe<CardSorting>& d);
};

// The recipe list: entries carry a FoodCheck.
class FoodSorting : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SceneObject>> card;
  int n = 0;

  void onCreate() override { sorting(); }
  void sorting();
  static void describe(engine::Describe<FoodSorting>& d);
};

}  // namespace collection
