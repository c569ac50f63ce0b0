#include "hub/level_button.h"

#include "engine/store/progress_store.h"

namespace hub {

int storedCardCount() { return engine::ProgressStore::current().getInt(kCardOpenKey, 0); }

}  // namespace hub

int LevelButton::GetStars() {
  const int cards = hub::storedCardCount();
  if (cards >= 30) return 3;
  if (cards >= 20) return 2;
  if (cards >= 10) return 1;
  return 0;
}

int LevelButton::CountOfAvailableLevels() { return 8 * GetStars() + 8; }

void LevelButton::setCardOpen15() { engine::ProgressStore::current().setInt(hub::kCardOpenKey, 15); }

void LevelButton::setCardOpen35() { engine::ProgressStore::current().setInt(hub::kCardOpenKey, 35); }

void LevelButton::describe(engine::Describe<LevelButton>& d) {
  d.staticMethod("setCardOpen15", &LevelButton::setCardOpen15).staticMethod("setCardOpen35", &LevelButton::setCardOpen35);
}
