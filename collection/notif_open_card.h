#pragma once
// The milestone notice: when its scene is created, congratulates once each
// for 10, 20, 30 and all 35 collected cards. Milestones reached since the
// last visit are all marked ("Notif_10" ... "Notif_35") and their events
// sent in ascending order; the panel then shows the highest one.
//
// In a scene file:
//   "NotifOpenCard": {"notifPanel": "/Notice/Panel", "head": "/Notice/Panel/Head",
//     "messag": "/Notice/Panel/Message", "salute": "/Notice/Panel/Salute",
//     "stars": ["/Notice/Panel/Star1", "/Notice/Panel/Star2"],
//     "starsValue": ["Scanning/star_empty", "Scanning/star_full"], "saluteEnd": "Scanning/trophy"}

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace Brindle::Analytics {

class NotifOpenCard : public engine::Component {
 public:
  static constexpr const char* kText10 = "Tu as scanné 10 cartes.\n Un nouveau niveau est disponible\n pour chaque jeu !";
  static constexpr const char* kText20 = "Tu as scanné 20 cartes.\n Un nouveau niveau est disponible\n pour chaque jeu !";
  static constexpr const char* kText30 = "Tu as scanné 30 cartes.\n Un nouveau niveau est disponible\n pour chaque jeu !";
  static constexpr const char* kHead35 = "BRAVO !";
  static constexpr const char* kText35 = "Tu es un champion, tu as obtenu\n tous les stickers des joueurs de foot !";

  engine::Ref<engine::SceneObject> notifPanel;
  engine::Ref<engine::Label> head;
  engine::Ref<engine::Label> messag;
  engine::Ref<engine::Image> salute;
  std::vector<engine::Ref<engine::Image>> stars;             // at least 2
  std::vector<engine::AssetRef<engine::Sprite>> starsValue;  // at least 2: [0] and [1] are the two star pictures
  engine::AssetRef<engine::Sprite> saluteEnd;                // the all-cards picture
  int card = 0;  // "CardOpen" at creation

  void onCreate() override;
  static void describe(engine::Describe<NotifOpenCard>& d);

 private:
  // Throws, naming the field, when what the notices up to `count` need is missing.
  void check(int count, bool all) const;
  void setStars(size_t first, size_t second);
};

}  // namespace Brindle::Analytics
