#pragma once
// Counters of collected cards and a button that unlocks at a card count.
//
// In a scene file:
//   "CardOpen":     {"count": "/Canvas/Album/Players/Count"}
//   "RecettesOpen": {"count": "/Canvas/Album/Recipes/Count"}
//   "CarOpen":      {"car": "/Canvas/Garage/Car2/Picture", "look": "/Canvas/Garage/Car2/Lock", "card": 10}

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace collection {

// "Nombre de cartes scanés : 12<color=#8C8C8C>/35</color>"
std::string playerCounterText(int collected);
// "Collectionné : 12<color=#8C8C8C>/35</color>"
std::string recipeCounterText(int collected);

// The player list's counter.
class CardOpen : public engine::Component {
 public:
  engine::Ref<engine::Label> count;

  void onStart() override;
  static void describe(engine::Describe<CardOpen>& d);
};

// The recipe list's counter.
class RecettesOpen : public engine::Component {
 public:
  engine::Ref<engine::Label> count;

  void onStart() override;
  static void describe(engine::Describe<RecettesOpen>& d);
};

// A button, locked in the scene, that opens once `card` cards are collected:
// it becomes clickable, its lock (`look`) disappears and its picture (`car`)
// turns fully opaque.
class CarOpen : public engine::Component {
 public:
  engine::Ref<engine::Button> active;  // taken from its own object on unlock
  engine::Ref<engine::Image> car;
  engine::Ref<engine::SceneObject> look;
  int card = 0;

  void onCreate() override;
  static void describe(engine::Describe<CarOpen>& d);
};

}  // namespace collection
