/*
 * Writes the collected-card count into the album's two counters and opens a button once enough
 * cards are collected. All three components take the number from collectedCardCount(), the
 * counters at their start step and the button at its creation step. Each reads it once, so a card
 * collected later is not followed by a component that has already run.
 */
#include "collection/album_counters.h"

#include "collection/collected_cards.h"
#include "collection/scene_checks.h"
#include "engine/text/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace collection {

namespace {
// The total stays grey so the number collected stands out.
const std::string kOfAllCards = "<color=#8C8C8C>/35</color>";
}  // namespace

std::string playerCounterText(int collected) { return "Nombre de cartes scanés : " + std::to_string(collected) + kOfAllCards; }

std::string recipeCounterText(int collected) { return "Collectionné : " + std::to_string(collected) + kOfAllCards; }

// ---------------------------------------------------------------- CardOpen

void CardOpen::describe(engine::Describe<CardOpen>& d) { d.field("count", &CardOpen::count); }

void CardOpen::onStart() {
  // Without its label the step ends here with a logged error naming the component and the field.
  engine::Label& label = need(*this, count, "count");
  label.setText(playerCounterText(collectedCardCount()));
}

// ---------------------------------------------------------------- RecettesOpen

void RecettesOpen::describe(engine::Describe<RecettesOpen>& d) { d.field("count", &RecettesOpen::count); }

void RecettesOpen::onStart() {
  engine::Label& label = need(*this, count, "count");
  label.setText(recipeCounterText(collectedCardCount()));
}

// ---------------------------------------------------------------- CarOpen

void CarOpen::describe(engine::Describe<CarOpen>& d) {
  d.field("active", &CarOpen::active).field("car", &CarOpen::car).field("look", &CarOpen::look).field("card", &CarOpen::card);
}

void CarOpen::onCreate() {
  // The bound is inclusive: with card = 10, a count of 9 returns here and 10 unlocks. The default
  // of 0 opens at any count.
  if (collectedCardCount() < card) return;
  // Everything is checked first, so a faulty button stays wholly locked.
  engine::Button& button = needComponent<engine::Button>(*this, object(), "Button to unlock");
  engine::SceneObject& lock = need(*this, look, "look");
  engine::Image& picture = need(*this, car, "car");
  active = engine::Ref<engine::Button>(&button);
  button.setInteractable(true);
  lock.setActive(false);
  // Only the alpha is written, so the tint set in the scene is kept.
  picture.color.a = 1;
}

}  // namespace collection
