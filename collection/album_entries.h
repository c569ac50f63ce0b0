#pragma once
// The entries of the album's three lists. Each entry is prepared in the scene
// with its locked look; when its card is collected the entry is unlocked as
// it is created (players, facts) or on its first frame (recipes). Children
// are addressed by their index under the entry:
//   player entry  child 0: the lock cover, hidden once collected;
//   fact entry    child 0: a picture that turns opaque white, and its own
//                 child 0 shown; child 1 hidden; children 2 and 3 shown;
//   recipe entry  child 0 shown; child 4 hidden.
// A locked fact entry is shown small instead, and shortens the list.
//
// In a scene file (the other fields are taken from the entry's own object):
//   "CardCheak": {}                       beside the entry's PlayerInfoOpen
//   "FactCheak": {"name": "Malo Bréhaut", "content": "/Canvas/Facts/View/Content"}
//   "FoodCheck": {"name": "Malo Bréhaut"}

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace collection {

// A player entry. Its card key is the player record's name of the
// PlayerInfoOpen on the same object.
class CardCheak : public engine::Component {
 public:
  engine::Ref<engine::Button> activ;      // own
  std::string playerName;                 // the card key, from the PlayerInfoOpen
  engine::Ref<engine::SceneObject> card;  // own object

  void onCreate() override;
  // Unlocks the entry when the card `name` is collected.
  void chaeck(std::string name);

  // The card key, also before this entry's creation step has run (a list
  // is created before its entries): the PlayerInfoOpen's record when there
  // is one, else playerName.
  std::string cardKey() const;

  static void describe(engine::Describe<CardCheak>& d);
};

// A fact entry.
class FactCheak : public engine::Component {
 public:
  std::string name;                              // the card key
  engine::Ref<engine::Button> activFact;         // own
  engine::Ref<engine::SceneObject> fact;         // own object
  engine::Ref<engine::RectTransform> position;   // own rectangle
  engine::Ref<engine::RectTransform> content;    // the list's scroll content

  // Size of a locked entry, and how much each one shortens the list.
  static constexpr float kLockedWidth = 375, kLockedHeight = 150, kLockedShortening = 48;

  void onCreate() override;
  void chaeck(std::string name);

  static void describe(engine::Describe<FactCheak>& d);
};

// A recipe entry.
class FoodCheck : public engine::Component {
 public:
  std::string name;                        // the card key
  engine::Ref<engine::Button> activFood;   // own
  engine::Ref<engine::Image> foodIcon;     // own
  engine::Ref<engine::SceneObject> food;   // own object

  void onStart() override;
  void chaeck(std::string name);

  static void describe(engine::Describe<FoodCheck>& d);
};

}  // namespace collection
