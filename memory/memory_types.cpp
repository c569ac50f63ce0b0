/*
 * Enters the panel skin asset and three components into the global type registry, under the names
 * by which scene files and bound listeners find them.
 */
#include "memory/memory_types.h"

#include "engine/core/reflect.h"
#include "memory/card_properties.h"
#include "memory/game_controller.h"
#include "memory/main_menu.h"
#include "memory/panel_skin.h"

void registerMemoryTypes() {
  auto& r = engine::TypeRegistry::global();
  r.addAsset<memo::PanelSkin>("memo.PanelSkin");
  r.addComponent<memo::GameController>("memo.GameController");
  r.addComponent<memo::CardProperties>("memo.CardProperties");
  r.addComponent<menu::MainMenu>("menu.MainMenu");
}
