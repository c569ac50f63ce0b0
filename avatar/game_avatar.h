#pragma once
// The avatar as the app shows it outside the editor, drawn once when the
// component is created from the stored choices: a saved change shows the
// next time its scene is loaded.
//
// The hair objects are the styles, one each; the stored style is switched
// on and tinted, the others are left as the scene has them (inactive).
//
// In a scene file:
//   "GameAvatar": {"avatar": "Avatar/AvatarData", "skin": "/Canvas/Me/Skin",
//                  "shirt": "/Canvas/Me/Shirt", "backGround": "/Canvas/Me",
//                  "hair": ["/Canvas/Me/Hair0", ...], "hairColor": ["#3B2A20", ...],
//                  "background": ["#FFD27A", ...]}

#include <vector>

#include "avatar/avatar_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace avatar {

class GameAvatar : public engine::Component {
 public:
  engine::AssetRef<CreateDataAvatar> avatar;
  engine::Ref<engine::Image> skin;
  engine::Ref<engine::Image> shirt;
  engine::Ref<engine::Image> backGround;
  std::vector<engine::Ref<engine::SceneObject>> hair;
  std::vector<engine::Color> hairColor;
  std::vector<engine::Color> background;

  void onCreate() override;

  static void describe(engine::Describe<GameAvatar>& d);

 private:
  void showSkin();
  void showShirt();
  void showHair();
  void showBackground();
};

}  // namespace avatar
