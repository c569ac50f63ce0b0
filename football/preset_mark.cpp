#include "football/preset_mark.h"

#include "engine/core/object.h"
#include "football/master_level_manager.h"

void PresetMark::describe(engine::Describe<PresetMark>& d) {
  d.field("preset", &PresetMark::preset).field("mark", &PresetMark::mark);
}

bool PresetMark::chosen() const {
  const FootballLevelPreset* current = MasterLevelManager::LevelPreset.get();
  const FootballLevelPreset* own = preset.get();
  if (!current || !own) return false;
  // The same file loaded again (after the resources were released) is the
  // same preset.
  return current == own || (!own->resourcePath().empty() && current->resourcePath() == own->resourcePath());
}

void PresetMark::onEnable() { show(); }

// The current preset changes from the setter's click and from the first
// level build, neither of which knows about the mark: it follows each frame.
void PresetMark::onFrame() { show(); }

void PresetMark::show() {
  engine::SceneObject* m = mark.get();
  if (!m) return;
  const bool on = chosen();
  if (m->activeSelf() != on) m->setActive(on);
}
