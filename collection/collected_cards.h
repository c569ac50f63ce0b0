#pragma once
// What the progress store says about the collection: a card is collected
// once its key (the player's name) holds the string "true", and "CardOpen"
// counts the collected cards.

#include <span>
#include <string>
#include <string_view>

namespace engine {
class ProgressStore;
}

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

// A player renamed after cards had been collected under the old name.
struct CardRename {
  std::string_view from;
  std::string_view to;
};
// Every rename so far, oldest first.
std::span<const CardRename> cardRenames();

// Moves the card keys of renamed players to their new names, so a card
// collected under an old name stays collected; "CardOpen" is left as it is
// (the card was counted once and still is). Run it when the store is opened,
// before anything reads the card keys. Keys already moved are not there any
// more, so running it again changes nothing; a move cut short (new key
// written, old one not yet deleted) is finished next time. Returns the
// number of keys moved.
int migrateRenamedCards(engine::ProgressStore& store, std::span<const CardRename> renames = cardRenames());

}  // namespace collection
