#pragma once
// Makes the album's components known to scene files by name: the counters
// (CardOpen, RecettesOpen, CarOpen), the entries (CardCheak, FactCheak,
// FoodCheck), the sorted lists (CardSorting, FoodSorting), the detail pages
// (PlayerInfoOpen, FactOpen, FoodOpen, OpenFactFromPlayerInf,
// OpenFoodFromCard) and the search (SearchPlayer, SearchFact, SearchFood,
// TransformSearchPanel), with the card record types they read. Calling it
// again does nothing.

namespace collection {

void registerCollectionTypes();

}  // namespace collection
