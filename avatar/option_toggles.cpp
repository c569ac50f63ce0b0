/*
 * Carries out a pick in the avatar editor. change() is the common path: it moves the row's marker,
 * calls the row's preview and writes the option's index into the shared working selection. For
 * most rows the preview runs through colorChange(), which hands each target image to the row's
 * showOn(); hair styles instead show and hide objects in hairChange(), which is bound separately.
 * The steps report their own missing references and do not stop one another.
 */
#include "avatar/option_toggles.h"

#include "engine/base/log.h"
#include "engine/core/object.h"

namespace avatar {

// ---------------------------------------------------------------- every option

void OptionToggle::change(bool on) {
  // Going from option 1 to 3 calls this on both. The option going on does the work for the whole
  // row, so the order of the two calls does not matter.
  if (!on) return;
  moveMarker();
  preview();
  // selectionField() gives a pointer to a member, so one line serves all rows: shirt option 2 sets
  // shorts to 2 in the selection.
  if (auto* selection = save.get()) selection->*selectionField() = id;
  else engine::logError("{}: no working selection (SaveAvatarParam) is set to note option {} in", description(), id);
}

// The row's marker goes under the picked option and sits at its centre.
void OptionToggle::moveMarker() {
  auto* option = toggle.get();
  auto* marker = circle.get();
  if (!option || !marker) {
    engine::logError("{}: option {} needs its toggle and its row's marker to show the pick", description(), id);
    return;
  }
  // A marker in a row not shown yet has never been laid out; laying it out
  // now makes the position set below the one it keeps when the row shows.
  marker->applyLayout();
  // The row has one marker, so giving it a new parent also takes it off the option picked before.
  marker->object().setParent(&option->object(), true);
  // Has to follow setParent(), because a local position is measured from the current parent.
  marker->object().setLocalPosition({0, 0, 0});
}

// An image reference that is unset is skipped without a message, and the others are still painted.
void PreviewToggle::colorChange() {
  for (auto& image : previewImages())
    if (auto* i = image.get()) showOn(*i);
}

// ---------------------------------------------------------------- the rows

void ToggleSkin::describe(engine::Describe<ToggleSkin>& d) {
  // The fields inherited from OptionToggle are listed again for each row's type, so a new shared
  // field has to be added to every describe() here.
  d.field("toggle", &ToggleSkin::toggle)
      .field("circle", &ToggleSkin::circle)
      .field("data", &ToggleSkin::data)
      .field("id", &ToggleSkin::id)
      .field("allBack", &ToggleSkin::allBack)
      .field("save", &ToggleSkin::save)
      .method("change", &ToggleSkin::change)
      .method("colorChange", &ToggleSkin::colorChange);
}

void ToggleSkin::showOn(engine::Image& image) {
  // The record is tested first, so it is not read when unset. With four pictures, id 4 fails the
  // size test and the image keeps its present picture.
  if (data && id >= 0 && static_cast<size_t>(id) < data->skinColor.size()) image.setSprite(data->skinColor[static_cast<size_t>(id)].asset);
  else engine::logError("{}: the avatar record has no skin picture {}; add one to the record or remove the option", description(), id);
}

void ToggleHairColor::describe(engine::Describe<ToggleHairColor>& d) {
  d.field("toggle", &ToggleHairColor::toggle)
      .field("circle", &ToggleHairColor::circle)
      .field("HairColor", &ToggleHairColor::HairColor)
      .field("allHair", &ToggleHairColor::allHair)
      .field("save", &ToggleHairColor::save)
      .field("id", &ToggleHairColor::id)
      .method("change", &ToggleHairColor::change)
      .method("colorChange", &ToggleHairColor::colorChange);
}

void ToggleHair::describe(engine::Describe<ToggleHair>& d) {
  // Binds hairChange where the other rows have colorChange, since this row switches objects and
  // paints no image.
  d.field("toggle", &ToggleHair::toggle)
      .field("circle", &ToggleHair::circle)
      .field("allHair", &ToggleHair::allHair)
      .field("save", &ToggleHair::save)
      .field("id", &ToggleHair::id)
      .method("change", &ToggleHair::change)
      .method("hairChange", &ToggleHair::hairChange);
}

// Unlike change(), acts on both values: the style going off hides its own objects, and the one
// going on shows its own.
void ToggleHair::hairChange(bool on) {
  for (auto& hair : allHair)
    if (auto* o = hair.get()) o->setActive(on);
}

void ToggleShirts::describe(engine::Describe<ToggleShirts>& d) {
  d.field("toggle", &ToggleShirts::toggle)
      .field("circle", &ToggleShirts::circle)
      .field("data", &ToggleShirts::data)
      .field("id", &ToggleShirts::id)
      .field("allShits", &ToggleShirts::allShits)
      .field("save", &ToggleShirts::save)
      .method("change", &ToggleShirts::change)
      .method("colorChange", &ToggleShirts::colorChange);
}

void ToggleShirts::showOn(engine::Image& image) {
  // Same checks as for the skin, against the record's shirt row, whose length may differ.
  if (data && id >= 0 && static_cast<size_t>(id) < data->shorColor.size()) image.setSprite(data->shorColor[static_cast<size_t>(id)].asset);
  else engine::logError("{}: the avatar record has no shirt picture {}; add one to the record or remove the option", description(), id);
}

void ToggleBackground::describe(engine::Describe<ToggleBackground>& d) {
  // The colour is a field of the option itself, so this row needs no avatar record, and id serves
  // for the selection and messages.
  d.field("toggle", &ToggleBackground::toggle)
      .field("circle", &ToggleBackground::circle)
      .field("backGround", &ToggleBackground::backGround)
      .field("allBack", &ToggleBackground::allBack)
      .field("save", &ToggleBackground::save)
      .field("id", &ToggleBackground::id)
      .method("change", &ToggleBackground::change)
      .method("colorChange", &ToggleBackground::colorChange);
}

}  // namespace avatar
