/*
 * Paints the stored skin, shirt, hair and background onto the scene's images in one pass when the
 * component is created. Each part reads its own choice, has optionIndex() check it against the
 * length of its row, and stops on a negative result before it indexes anything. The parts share no
 * intermediate result, so a failure in one does not hold up the next.
 */
#include "avatar/game_avatar.h"

#include "engine/base/log.h"
#include "engine/core/object.h"

namespace avatar {

void GameAvatar::describe(engine::Describe<GameAvatar>& d) {
  d.field("avatar", &GameAvatar::avatar)
      .field("skin", &GameAvatar::skin)
      .field("shirt", &GameAvatar::shirt)
      .field("backGround", &GameAvatar::backGround)
      .field("hair", &GameAvatar::hair)
      .field("hairColor", &GameAvatar::hairColor)
      .field("background", &GameAvatar::background);
}

// Each part is drawn on its own: a part the scene left unset is reported and
// the others still show.
void GameAvatar::onCreate() {
  // Reported here once for both parts, as showSkin() and showShirt() return silently without a
  // record.
  if (!avatar) engine::logError("{}: no avatar record is set, so the skin and the shirt keep the scene's pictures", description());
  showSkin();
  showShirt();
  showHair();
  showBackground();
}

void GameAvatar::showSkin() {
  if (!avatar) return;
  // With four skins a stored 9 becomes the default, 2. With two skins that default does not exist
  // either, and the image keeps what it has.
  const int i = optionIndex(*this, kSkin, storedIndex(kSkin), avatar->skinColor.size());
  if (i < 0) return;
  if (auto* image = skin.get()) image->setSprite(avatar->skinColor[static_cast<size_t>(i)].asset);
  else engine::logError("{}: no skin image is set to show the skin on", description());
}

void GameAvatar::showShirt() {
  if (!avatar) return;
  const int i = optionIndex(*this, kShorts, storedIndex(kShorts), avatar->shorColor.size());
  if (i < 0) return;
  if (auto* image = shirt.get()) image->setSprite(avatar->shorColor[static_cast<size_t>(i)].asset);
  else engine::logError("{}: no shirt image is set to show the shirt on", description());
}

void GameAvatar::showHair() {
  const int style = optionIndex(*this, kHairType, storedIndex(kHairType), hair.size());
  if (style < 0) return;
  engine::SceneObject* object = hair[static_cast<size_t>(style)].get();
  if (!object) {
    engine::logError("{}: hair style {} has no object in the scene", description(), style);
    return;
  }
  // Switched on before the colour is looked up, so a style without a usable colour still shows, in
  // the scene's own tint.
  object->setActive(true);
  const int colour = optionIndex(*this, kHairColor, storedIndex(kHairColor), hairColor.size());
  if (colour < 0) return;
  if (auto* image = object->getComponent<engine::Image>()) image->color = hairColor[static_cast<size_t>(colour)];
  else engine::logError("{}: hair style {} ({}) has no image to colour", description(), style, object->name());
}

void GameAvatar::showBackground() {
  // Uses the display's own background choice, whose default is 2 where the editor opens on 0.
  const int i = optionIndex(*this, kDisplayBackground, storedIndex(kDisplayBackground), background.size());
  if (i < 0) return;
  if (auto* image = backGround.get()) image->color = background[static_cast<size_t>(i)];
  else engine::logError("{}: no background image is set to colour", description());
}

}  // namespace avatar
