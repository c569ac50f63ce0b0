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

std::span<const CardRename> cardRenames() {
  // First names of two words broke the pages' split between first name and
  // surname at the first space.
  static constexpr CardRename kRenames[] = {
      {"Pierre Louis Castagnol", "Pierre-Louis Castagnol"},
      {"Ana Lúcia Ferrabraz", "Leonor Ferrabraz"},
      {"María José Calambás", "Valentina Calambás"},
  };
  return kRenames;
}

int migrateRenamedCards(engine::ProgressStore& store, std::span<const CardRename> renames) {
  int moved = 0;
  for (const auto& r : renames) {
    if (!store.hasKey(r.from)) continue;
    const std::string value = store.getString(r.from);
    // A number under the old name was not written by the app: left alone.
    if (value.empty() && store.getString(r.from, "-") == "-") continue;
    // One transaction: a stop in the middle leaves the old name, moved next time.
    engine::ProgressStore::WriteGroup move(store);
    if (store.getString(r.to) != "true") store.setString(r.to, value);
    store.deleteKey(r.from);
    if (!move.commit()) continue;
    engine::logInfo("progress: the card of \"{}\" is now kept under its new name \"{}\"", r.from, r.to);
    ++moved;
  }
  return moved;
}

}  // namespace collection
