/*
 * Reads the stored card count and progress, and turns a card count into a tier: 30 cards give 4 in
 * the list but 3 in the other columns.
 */
#include "puzzle/puzzle_progress.h"

#include "engine/store/progress_store.h"

namespace puzzle {

int storedCards() { return engine::ProgressStore::current().getInt(kCardKey); }
int storedProgress() { return engine::ProgressStore::current().getInt(kProgressKey); }

int tier(TierColumn column, int c) {
  if (c <= 9) return 1;
  if (c <= 19) return 2;
  switch (column) {
    case TierColumn::List: return c <= 29 ? 3 : 4;
    case TierColumn::NextPanel: return c <= 34 ? 3 : 4;
    case TierColumn::Stars: return c <= 35 ? 3 : 0;
  }
  return 0;
}

}  // namespace puzzle
