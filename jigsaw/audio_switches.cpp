/*
 * Bridges yes/no switches and the current progress store, checking for the key first so that an
 * unset switch stays distinct from off.
 */
#include "jigsaw/audio_switches.h"

#include "engine/store/progress_store.h"

namespace jigsaw {

std::optional<bool> storedSwitch(const char* key) {
  const engine::ProgressStore& store = engine::ProgressStore::current();
  if (!store.hasKey(key)) return std::nullopt;
  return store.getInt(key) > 0;
}

void storeSwitch(const char* key, bool on) { engine::ProgressStore::current().setInt(key, on ? 1 : 0); }

}  // namespace jigsaw
