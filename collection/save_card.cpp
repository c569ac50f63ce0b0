#include "collection/save_card.h"

#include <algorithm>
#include <limits>

#include "collection/scene_checks.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/ui/image.h"
#include "shell/analytics_events.h"

namespace Brindle::Analytics {

void SaveCard::describe(engine::Describe<SaveCard>& d) {
  d.field("popup", &SaveCard::popup)
      .field("player", &SaveCard::player)
      .field("dataCardOpen", &SaveCard::dataCardOpen)
      .field("name", &SaveCard::name)
      .field("id", &SaveCard::id)
      .field("command", &SaveCard::command)
      .field("card", &SaveCard::card)
      .field("playerName", &SaveCard::playerName)
      .field("analyticEvent", &SaveCard::analyticEvent)
      .method("save", &SaveCard::save)
      .method("openPopup", &SaveCard::openPopup);
}

void SaveCard::save() {
  // An empty key would be read back as "never collected" forever.
  if (name.empty()) collection::fail(*this, "the field \"name\" is empty; set it to the player's name of the card data");
  auto& store = engine::ProgressStore::current();
  if (store.getString(name).empty()) {
    // One transaction: however the program ends, a card is never kept as
    // collected without being counted. A failure is logged and reported by
    // the store; the popup still opens.
    engine::ProgressStore::WriteGroup group(store);
    store.setString(name, "true");
    store.setInt("CardOpen", std::min(store.getInt("CardOpen", 0), std::numeric_limits<int>::max() - 1) + 1);
    group.commit();
  }
  invoke("openPopup", popupDelaySeconds);
}

void SaveCard::openPopup() {
  // Everything is checked before anything changes, so a faulty card never
  // shows a half-filled popup.
  engine::SceneObject& panel = collection::need(*this, popup, "popup");
  engine::Image& picture = collection::need(*this, player, "player");
  engine::Image& frame = collection::need(*this, card, "card");
  engine::Label& label = collection::need(*this, playerName, "playerName");
  const collection::DataCardOpen* pictures = dataCardOpen.get();
  if (!pictures) collection::fail(*this, "the field \"dataCardOpen\" is not set");
  if (id < 0 || static_cast<size_t>(id) >= pictures->cardOpen.size())
    collection::fail(*this, "id " + std::to_string(id) + " is not an index of the " +
                                std::to_string(pictures->cardOpen.size()) + " card pictures of " + dataCardOpen.path);

  panel.setActive(true);
  picture.setSprite(pictures->cardOpen[static_cast<size_t>(id)].asset);
  frame.color = command;
  label.setText(name);
  engine::platform::vibrate();
  if (analyticEvent) AnalyticsEventManager::SendAnalyticsEvent(*analyticEvent);
}

}  // namespace Brindle::Analytics
