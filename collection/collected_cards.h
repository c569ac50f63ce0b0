#pragma once
// What the progress store says about the collection: a card is collected
// once its key (the player's name) holds the string "true", and "CardOpen"
// counts the collected cards.

#include <span>
#include <string>
#include <string_view>

namespace collection {

// Only the exact text "true" counts: a key that is missing or holds anything
// else leaves the card locked.
bool isCardCollected(std::string_view cardKey);

// "CardOpen", 0 when it was never written.
int collectedCardCount();

// Earlier versions wrote a card's key and "CardOpen" separately, so a program
// ended between the two left the card collected but never counted, and it
// could not be counted again. Raises "CardOpen" to the number of `cardKeys`
// collected (with a warning), never lowers it: the developer commands may set
// it higher. Gives the count.
int raiseCountToCollected(std::span<const std::string> cardKeys);

}  // namespace collection
