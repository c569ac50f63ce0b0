/*
 * Reads avatar choices from the progress store and fits them to the options a row really has. The
 * two steps are separate: the read returns whatever number is stored, and the range check comes
 * after, once the caller knows the row's size. Registration ties the type names used in scenes and
 * records to their classes.
 */
#include "avatar/avatar_data.h"

#include "avatar/avatar_editor.h"
#include "avatar/game_avatar.h"
#include "avatar/option_toggles.h"
#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/store/progress_store.h"

namespace avatar {

void CreateDataAvatar::describe(engine::Describe<CreateDataAvatar>& d) {
  d.field("skinColor", &CreateDataAvatar::skinColor)
      .field("hairType", &CreateDataAvatar::hairType)
      .field("shorColor", &CreateDataAvatar::shorColor);
}

int storedIndex(const Choice& choice) { return engine::ProgressStore::current().getInt(choice.key, choice.fallback); }

int optionIndex(const engine::Component& owner, const Choice& choice, int index, std::size_t count) {
  // The sign is tested before the cast, since -1 as size_t would be a huge number.
  const auto within = [count](int i) { return i >= 0 && static_cast<std::size_t>(i) < count; };
  if (within(index)) return index;
  // With a stored shirt index of 7, a row of four gives the default 1; a row of one has neither 7
  // nor 1 and gives -1, which callers must test before indexing.
  if (within(choice.fallback)) {
    engine::logError("{}: the stored \"{}\" = {} has no {} option (the row has {}); option {} is used instead", owner.description(),
                     choice.key, index, choice.row, count, choice.fallback);
    return choice.fallback;
  }
  engine::logError("{}: the {} row has {} options, none for \"{}\" = {} nor for its default {}; give the row more options in the scene",
                   owner.description(), choice.row, count, choice.key, index, choice.fallback);
  return -1;
}

void registerAvatarTypes() {
  auto& r = engine::TypeRegistry::global();
  r.addAsset<CreateDataAvatar>("CreateDataAvatar");
  r.addComponent<GameAvatar>("GameAvatar");
  r.addComponent<SaveAvatarParam>("SaveAvatarParam");
  r.addComponent<SetStart>("SetStart");
  r.addComponent<ToggleAvatarMenu>("ToggleAvatarMenu");
  r.addComponent<ToggleSkin>("ToggleSkin");
  r.addComponent<ToggleHairColor>("ToggleHairColor");
  r.addComponent<ToggleHair>("ToggleHair");
  r.addComponent<ToggleShirts>("ToggleShirts");
  r.addComponent<ToggleBackground>("ToggleBackground");
}

}  // namespace avatar
