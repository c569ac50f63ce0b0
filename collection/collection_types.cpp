/*
 * Enters the card record types and then the album's components in the global type registry, so
 * that scene files can create them by name. It holds no state of its own, and has to run before an
 * album scene is read.
 */
#include "collection/collection_types.h"

#include "collection/album_counters.h"
#include "collection/album_entries.h"
#include "collection/album_search.h"
#include "collection/album_sorting.h"
#include "collection/card_pages.h"
#include "collection/card_records.h"
#include "engine/core/reflect.h"

namespace collection {

void registerCollectionTypes() {
  registerCardRecordTypes();
  auto& r = engine::TypeRegistry::global();
  r.addComponent<CardOpen>("CardOpen");
  r.addComponent<RecettesOpen>("RecettesOpen");
  r.addComponent<CarOpen>("CarOpen");
  // The string, odd spelling included, is what scene files write under "type"; correcting it would
  // leave those files naming an unknown component.
  r.addComponent<CardCheak>("CardCheak");
  r.addComponent<FactCheak>("FactCheak");
  r.addComponent<FoodCheck>("FoodCheck");
  r.addComponent<CardSorting>("CardSorting");
  r.addComponent<FoodSorting>("FoodSorting");
  r.addComponent<PlayerInfoOpen>("PlayerInfoOpen");
  r.addComponent<FactOpen>("FactOpen");
  r.addComponent<FoodOpen>("FoodOpen");
  r.addComponent<OpenFactFromPlayerInf>("OpenFactFromPlayerInf");
  r.addComponent<OpenFoodFromCard>("OpenFoodFromCard");
  r.addComponent<SearchPlayer>("SearchPlayer");
  r.addComponent<SearchFact>("SearchFact");
  r.addComponent<SearchFood>("SearchFood");
  r.addComponent<TransformSearchPanel>("TransformSearchPanel");
}

}  // namespace collection
