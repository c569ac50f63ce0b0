/*
 * Unlocks the album entries whose card is collected by changing the button and the parts the scene
 * prepared. Each component first takes references to parts of its own object, at creation or at
 * its start step, then passes its card key to chaeck. That method asks isCardCollected and looks
 * up all the parts it will touch before changing one, so an entry with a missing part keeps its
 * prepared look. Only a locked fact entry changes anything when its card is not collected: it
 * shrinks and shortens the list it shares with the others.
 */
#include "collection/album_entries.h"

#include "collection/card_pages.h"
#include "collection/collected_cards.h"
#include "collection/scene_checks.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace collection {

namespace {

template <class T>
engine::Ref<T> own(const engine::Component& c) {
  // The reference is empty when the object has no such component. That is reported only when
  // chaeck needs the part, so a locked entry can lack its button unnoticed.
  return engine::Ref<T>(c.object().getComponent<T>());
}

}  // namespace

// ---------------------------------------------------------------- CardCheak

void CardCheak::describe(engine::Describe<CardCheak>& d) {
  d.field("activ", &CardCheak::activ)
      .field("playerName", &CardCheak::playerName)
      .field("card", &CardCheak::card)
      .method("chaeck", &CardCheak::chaeck);
}

std::string CardCheak::cardKey() const {
  if (auto* info = object().getComponent<PlayerInfoOpen>())
    if (info->playerData) return info->playerData->playerName;
  return playerName;
}

void CardCheak::onCreate() {
  activ = own<engine::Button>(*this);
  card = engine::Ref<engine::SceneObject>(&object());
  auto* info = getComponent<PlayerInfoOpen>();
  // The next line reads through info, so fail must not return.
  if (!info || !info->playerData)
    fail(*this, "the entry needs a PlayerInfoOpen with a player record (playerData) beside it: that player's name is the card key");
  playerName = info->playerData->playerName;
  chaeck(playerName);
}

void CardCheak::chaeck(std::string name) {
  if (!isCardCollected(name)) return;
  engine::Button& button = need(*this, activ, "activ");
  engine::SceneObject& entry = need(*this, card, "card");
  engine::SceneObject& cover = needChild(*this, entry, 0, "the lock cover");
  // The button follows this component's own switch: a disabled CardCheak still removes the cover
  // but leaves the entry unclickable.
  button.setInteractable(enabled());
  cover.setActive(false);
}

// ---------------------------------------------------------------- FactCheak

void FactCheak::describe(engine::Describe<FactCheak>& d) {
  d.field("name", &FactCheak::name)
      .field("activFact", &FactCheak::activFact)
      .field("fact", &FactCheak::fact)
      .field("position", &FactCheak::position)
      .field("content", &FactCheak::content)
      .method("chaeck", &FactCheak::chaeck);
}

void FactCheak::onCreate() {
  activFact = own<engine::Button>(*this);
  fact = engine::Ref<engine::SceneObject>(&object());
  position = own<engine::RectTransform>(*this);
  chaeck(name);
}

void FactCheak::chaeck(std::string cardKey) {
  if (!isCardCollected(cardKey)) {
    engine::RectTransform& entryRect = need(*this, position, "position");
    engine::RectTransform& list = need(*this, content, "content");
    entryRect.sizeDelta = {kLockedWidth, kLockedHeight};
    // Raises the list's bottom edge and sets its left offset to 0. The change adds up over
    // entries: 30 locked ones raise the edge by 30 * 48 = 1440. A second call for the same locked
    // entry would add another 48, so call it once for each.
    list.setOffsetMin({0, list.offsetMin().y + kLockedShortening});
    return;
  }
  engine::Button& button = need(*this, activFact, "activFact");
  engine::SceneObject& entry = need(*this, fact, "fact");
  engine::SceneObject& picture = needChild(*this, entry, 0, "the picture");
  // The entry needs at least four children, and its picture needs an Image and a child of its own.
  auto& image = needComponent<engine::Image>(*this, picture, "Image (the picture that turns white)");
  engine::SceneObject& pictureContent = needChild(*this, picture, 0, "the picture's content");
  engine::SceneObject& lockedLook = needChild(*this, entry, 1, "the locked look");
  engine::SceneObject& third = needChild(*this, entry, 2, "shown once collected");
  engine::SceneObject& fourth = needChild(*this, entry, 3, "shown once collected");
  button.setInteractable(enabled());
  image.color = {1, 1, 1, 1};
  pictureContent.setActive(true);
  lockedLook.setActive(false);
  third.setActive(true);
  fourth.setActive(true);
}

// ---------------------------------------------------------------- FoodCheck

void FoodCheck::describe(engine::Describe<FoodCheck>& d) {
  d.field("name", &FoodCheck::name)
      .field("activFood", &FoodCheck::activFood)
      .field("foodIcon", &FoodCheck::foodIcon)
      .field("food", &FoodCheck::food)
      .method("chaeck", &FoodCheck::chaeck);
}

void FoodCheck::onStart() {
  foodIcon = own<engine::Image>(*this);
  activFood = own<engine::Button>(*this);
  food = engine::Ref<engine::SceneObject>(&object());
  // Running at the start step leaves time to set name after the component is added.
  chaeck(name);
}

void FoodCheck::chaeck(std::string cardKey) {
  if (!isCardCollected(cardKey)) return;
  engine::Button& button = need(*this, activFood, "activFood");
  engine::Image& icon = need(*this, foodIcon, "foodIcon");
  engine::SceneObject& entry = need(*this, food, "food");
  engine::SceneObject& shown = needChild(*this, entry, 0, "shown once collected");
  // Asking for child 4 means a recipe entry needs at least five children, though children 1 to 3
  // are never touched.
  engine::SceneObject& hidden = needChild(*this, entry, 4, "hidden once collected");
  button.setInteractable(enabled());
  shown.setActive(true);
  hidden.setActive(false);
  icon.setEnabled(true);
}

}  // namespace collection
