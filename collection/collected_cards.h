#pragma once
// What the progress store says about the collection: a card is collected
// once its key (the player's name) holds the string "true", and "CardOpen"
// counts the collected cards.

#include <string_view>

namespace collection {

// Only the exact text "true" counts: a key that is missing or holds anything
// else leaves the card locked.
bool isCardCollected(std::string_view cardKey);

// "CardOpen", 0 when it was never written.
int collectedCardCount();

}  // namespace collection
