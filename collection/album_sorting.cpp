/*
 * Moves the entries of collected cards to the front of their parent's children. Both components
 * hand their list, and a way to read an entry's key, to one shared routine, which looks each key
 * up among the collected cards and moves the hits. The returned count is kept in n.
 */
#include "collection/album_sorting.h"

#include "collection/album_entries.h"
#include "collection/collected_cards.h"
#include "collection/scene_checks.h"
#include "engine/base/log.h"

namespace collection {

int moveCollectedFirst(const engine::Component& list, const std::vector<engine::Ref<engine::SceneObject>>& entries,
                       std::string_view entryComponent,
                       const std::function<std::optional<std::string>(engine::SceneObject&)>& keyOf) {
  // Serves both as the count and as the next free position: with 3 and 7 collected, 3 goes to 0
  // and 7 to 1. Skipped entries use up no position, so the collected ones stay adjacent.
  int placed = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    engine::SceneObject* entry = entries[i].get();
    if (!entry) {
      engine::logError("{}: entry {} of \"card\" is {}; it is left out of the sorting", who(list), i,
                       entries[i].isSet() ? "destroyed" : "not set");
      continue;
    }
    std::optional<std::string> key = keyOf(*entry);
    if (!key) {
      engine::logError("{}: entry {} ({}) has no {}; it is left where it is", who(list), i, entry->path(), entryComponent);
      continue;
    }
    if (!isCardCollected(*key)) continue;
    entry->setSiblingIndex(placed);
    ++placed;
  }
  return placed;
}

// ---------------------------------------------------------------- CardSorting

void CardSorting::describe(engine::Describe<CardSorting>& d) { d.field("card", &CardSorting::card).field("n", &CardSorting::n); }

void CardSorting::onCreate() {
  n = 0;
  n = moveCollectedFirst(*this, card, "CardCheak", [](engine::SceneObject& entry) -> std::optional<std::string> {
    if (auto* c = entry.getComponent<CardCheak>()) return c->cardKey();
    return std::nullopt;
  });
}

// ---------------------------------------------------------------- FoodSorting

void FoodSorting::describe(engine::Describe<FoodSorting>& d) {
  d.field("card", &FoodSorting::card).field("n", &FoodSorting::n).method("sorting", &FoodSorting::sorting);
}

// On a repeated run, an entry whose card is no longer collected falls behind the collected ones
// but is not put back where it first stood.
void FoodSorting::sorting() {
  n = 0;
  n = moveCollectedFirst(*this, card, "FoodCheck", [](engine::SceneObject& entry) -> std::optional<std::string> {
    if (auto* c = entry.getComponent<FoodCheck>()) return c->name;
    return std::nullopt;
  });
}

}  // namespace collection
