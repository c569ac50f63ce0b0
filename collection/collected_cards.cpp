#include "collection/collected_cards.h"

#include "engine/base/log.h"
#include "engine/store/progress_store.h"

namespace collection {

bool isCardCollected(std::string_view cardKey) { return engine::ProgressStore::current().getString(cardKey) == "true"; }

int collectedCardCount() { return engine::ProgressStore::current().getInt("CardOpen", 0); }

int raiseCountToCollected(std::span<const std::string> cardKeys) {
  int collected = 0;
  for (const std::string& key : cardKeys) collected += isCardCollected(key) ? 1 : 0;
  const int count = collectedCardCount();
  if (count >= collected) return count;
  engine::logWarning("\"CardOpen\" was {} though {} cards are collected (an earlier version was stopped while it "
                     "saved a card); it is now {}",
                     count, collected, collected);
  return engine::ProgressStore::current().setInt("CardOpen", collected) ? collected : count;
}

}  // namespace collection
