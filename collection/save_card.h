#pragma once
// Collecting a card and its popup.
//
// save() counts the card once in the progress store (its key, the player's
// name, becomes "true" and "CardOpen" rises by 1, in one transaction) and,
// however often the
// card is found, opens the popup 4 seconds later: the popup shows the
// card's picture, its frame in the card's colour and the player's name, the
// device vibrates and the card's analytics event is sent.
//
// In a scene file, one per card:
//   "SaveCard": {"popup": "/Canvas/Popup", "player": "/Canvas/Popup/Card/Picture",
//     "dataCardOpen": "Cards/DataCardOpen", "name": "Malo Bréhaut", "id": 0,
//     "command": "#8CC6EA", "card": "/Canvas/Popup/Card", "playerName": "/Canvas/Popup/Card/Name",
//     "analyticEvent": "Scan_Card_00"}

#include <optional>
#include <string>

#include "collection/card_records.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace Brindle::Analytics {

class SaveCard : public engine::Component {
 public:
  static constexpr double popupDelaySeconds = 4.0;

  engine::Ref<engine::SceneObject> popup;
  engine::Ref<engine::Image> player;
  engine::AssetRef<collection::DataCardOpen> dataCardOpen;
  std::string name;  // the card's key in the progress store, shown in the popup
  int id = 0;        // index of the card's picture in dataCardOpen.cardOpen
  engine::Color command;
  engine::Ref<engine::Image> card;
  engine::Ref<engine::Label> playerName;
  // Absent: nothing is sent; an empty name is sent as it is.
  std::optional<std::string> analyticEvent;

  void save();
  void openPopup();

  static void describe(engine::Describe<SaveCard>& d);
};

}  // namespace Brindle::Analytics
