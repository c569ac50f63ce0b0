/*
 * Runs the avatar editor on top of the progress store: stored indices become switched-on toggles,
 * and edited choices and the name are written back. Reading for display goes through a range check
 * against each row's length, while the component that saves keeps plain indices without one. The
 * name is stored as soon as it is set, whereas the choices wait for a save call. Both sides use
 * the same keys and defaults, so they agree on a fresh store.
 */
#include "avatar/avatar_editor.h"

#include "avatar/avatar_data.h"
#include "engine/base/log.h"
#include "engine/store/progress_store.h"

namespace avatar {

// ---------------------------------------------------------------- SaveAvatarParam

void SaveAvatarParam::describe(engine::Describe<SaveAvatarParam>& d) {
  d.field("skin", &SaveAvatarParam::skin)
      .field("hairColor", &SaveAvatarParam::hairColor)
      .field("hairType", &SaveAvatarParam::hairType)
      .field("shorts", &SaveAvatarParam::shorts)
      .field("background", &SaveAvatarParam::background)
      .method("save", &SaveAvatarParam::save);
}

// Loads all five so that a later save writes back the stored value of any choice left untouched,
// not the field's initial one.
void SaveAvatarParam::onStart() {
  skin = storedIndex(kSkin);
  hairColor = storedIndex(kHairColor);
  hairType = storedIndex(kHairType);
  shorts = storedIndex(kShorts);
  background = storedIndex(kEditorBackground);
}

void SaveAvatarParam::save() {
  auto& store = engine::ProgressStore::current();
  store.setInt(kSkin.key, skin);
  store.setInt(kHairColor.key, hairColor);
  store.setInt(kHairType.key, hairType);
  store.setInt(kShorts.key, shorts);
  // Saving stores the background even if it was not changed: on a fresh store it writes the
  // editor's default 0, and the display's default 2 no longer applies.
  store.setInt(kEditorBackground.key, background);
}

// ---------------------------------------------------------------- SetStart

void SetStart::describe(engine::Describe<SetStart>& d) {
  d.field("skin", &SetStart::skin)
      .field("hairColor", &SetStart::hairColor)
      .field("hairType", &SetStart::hairType)
      .field("shorts", &SetStart::shorts)
      .field("background", &SetStart::background)
      .field("nameAcount", &SetStart::nameAcount)
      .field("nameAcountRed", &SetStart::nameAcountRed)
      .method("setParam", &SetStart::setParam)
      .method("SetName", &SetStart::SetName);
}

void SetStart::onStart() {
  setParam();
  const std::string name = engine::ProgressStore::current().getString(kUserNameKey, kDefaultUserName);
  showName(name);
  if (auto* field = nameAcountRed.get()) field->setText(name);
  else engine::logError("{}: no name field is set to edit the name in", description());
}

void SetStart::setParam() {
  selectStored(skin, kSkin);
  selectStored(hairColor, kHairColor);
  const int style = selectStored(hairType, kHairType);
  // Hair styles are shown by their own toggles' handlers: every other style goes off explicitly.
  for (size_t i = 0; i < hairType.size(); ++i)
    if (static_cast<int>(i) != style)
      if (auto* toggle = hairType[i].get()) toggle->setIsOn(false);
  selectStored(shorts, kShorts);
  selectStored(background, kEditorBackground);
}

int SetStart::selectStored(std::vector<engine::Ref<engine::Toggle>>& row, const Choice& choice) {
  const int i = optionIndex(*this, choice, storedIndex(choice), row.size());
  // Uses the row's own length, so a stored index beyond it falls back to the default before row is
  // indexed.
  if (i < 0) return i;
  // Follows this component's enabled state: while it is disabled, the stored option is switched
  // off instead of on.
  if (auto* toggle = row[static_cast<size_t>(i)].get()) toggle->setIsOn(enabled());
  else engine::logError("{}: option {} of the {} row has no toggle in the scene", description(), i, choice.row);
  return i;
}

void SetStart::SetName(std::string name) {
  engine::ProgressStore::current().setString(kUserNameKey, name);
  showName(name);
}

void SetStart::showName(const std::string& name) {
  auto* label = nameAcount.get();
  if (!label) {
    engine::logError("{}: no account label is set to show the name in", description());
    return;
  }
  // A name is free text, so markup typed into it must show as plain characters.
  label->richText = false;
  label->setText(name);
}

// ---------------------------------------------------------------- ToggleAvatarMenu

void ToggleAvatarMenu::describe(engine::Describe<ToggleAvatarMenu>& d) {
  d.field("maintext", &ToggleAvatarMenu::maintext)
      .field("athertext", &ToggleAvatarMenu::athertext)
      .field("on_toggle", &ToggleAvatarMenu::on_toggle)
      .field("off_toggle", &ToggleAvatarMenu::off_toggle)
      .method("change", &ToggleAvatarMenu::change);
}

void ToggleAvatarMenu::onStart() {
  // Set here, so colours given to these fields before the start are replaced.
  on_toggle = {60 / 255.0f, 94 / 255.0f, 168 / 255.0f, 1};
  off_toggle = {154 / 255.0f, 154 / 255.0f, 154 / 255.0f, 1};
}

void ToggleAvatarMenu::change(bool on) {
  // Only the toggle switched on recolours; it greys the other labels itself, so the ones going off
  // have nothing to do.
  if (!on) return;
  maintext->color = on_toggle;
  for (auto& other : athertext) other->color = off_toggle;
}

}  // namespace avatar
