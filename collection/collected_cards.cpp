#include "collection/collected_cards.h"

#include "engine/store/progress_store.h"

namespace collection {

bool isCardCollected(std::string_view cardKey) { return engine::ProgressStore::current().getString(cardKey) == "true"; }

int collectedCardCount() { return engine::ProgressStore::current().getInt("CardOpen", 0); }

}  // namespace collection
