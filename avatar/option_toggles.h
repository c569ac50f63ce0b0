#pragma once
// The option toggles of the avatar editor, one component per option toggle.
// Switched on, an option moves its row's marker onto itself, previews its
// choice on the editor's avatar and notes its index in the working
// selection (nothing is stored until the save button).
//
// In a scene file (bound to the option toggle's value change):
//   "ToggleSkin": {"toggle": ".../Skin/Option2", "circle": ".../Skin/Marker",
//                  "data": "Avatar/AvatarData", "id": 2, "allBack": [".../Preview/Skin"],
//                  "save": "/Canvas/AvatarPanel"}
//   "ToggleHairColor": {..., "HairColor": "#3B2A20", "allHair": [".../Preview/Hair0", ...]}
//   "ToggleHair": {..., "allHair": [".../Preview/Hair1"]}   also bound: "hairChange"
//   "ToggleShirts": {..., "data": "Avatar/AvatarData", "allShits": [".../Preview/Shirt"]}
//   "ToggleBackground": {..., "backGround": "#FFD27A", "allBack": [".../Preview"]}

#include <vector>

#include "avatar/avatar_data.h"
#include "avatar/avatar_editor.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace avatar {

// What every option toggle has: its rectangle, its row's marker, the working
// selection and its option index.
class OptionToggle : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> toggle;
  engine::Ref<engine::RectTransform> circle;
  engine::Ref<SaveAvatarParam> save;
  int id = 0;

  void change(bool on);

 protected:
  // The field of the working selection this row sets.
  virtual int SaveAvatarParam::*selectionField() const = 0;
  // Shows the option on the editor's avatar; nothing for a hair style.
  virtual void preview() {}


 private:
  void moveMarker();
};

// The option toggles that preview with colorChange().
class PreviewToggle : public OptionToggle {
 public:
  void colorChange();

 protected:
  void preview() override { colorChange(); }
  virtual void showOn(engine::Image& image) = 0;
  virtual std::vector<engine::Ref<engine::Image>>& previewImages() = 0;
};

class ToggleSkin : public PreviewToggle {
 public:
  engine::AssetRef<CreateDataAvatar> data;
  std::vector<engine::Ref<engine::Image>> allBack;
  static void describe(engine::Describe<ToggleSkin>& d);

 protected:
  int SaveAvatarParam::*selectionField() const override { return &SaveAvatarParam::skin; }
  void showOn(engine::Image& image) override;
  std::vector<engine::Ref<engine::Image>>& previewImages() override { return allBack; }
};

class ToggleHairColor : public PreviewToggle {
 public:
  engine::Color HairColor;
  std::vector<engine::Ref<engine::Image>> allHair;
  static void describe(engine::Describe<ToggleHairColor>& d);

 protected:
  int SaveAvatarParam::*selectionField() const override { return &SaveAvatarParam::hairColor; }
  void showOn(engine::Image& image) override { image.color = HairColor; }
  std::vector<engine::Ref<engine::Image>>& previewImages() override { return allHair; }
};

class ToggleHair : public OptionToggle {
 public:
  std::vector<engine::Ref<engine::SceneObject>> allHair;
  // Shows this style's hair objects while the toggle is on.
  void hairChange(bool on);
  static void describe(engine::Describe<ToggleHair>& d);

 protected:
  int SaveAvatarParam::*selectionField() const override { return &SaveAvatarParam::hairType; }
};

class ToggleShirts : public PreviewToggle {
 public:
  engine::AssetRef<CreateDataAvatar> data;
  std::vector<engine::Ref<engine::Image>> allShits;
  static void describe(engine::Describe<ToggleShirts>& d);

 protected:
  int SaveAvatarParam::*selectionField() const override { return &SaveAvatarParam::shorts; }
  void showOn(engine::Image& image) override;
  std::vector<engine::Ref<engine::Image>>& previewImages() override { return allShits; }
};

class ToggleBackground : public PreviewToggle {
 public:
  engine::Color backGround;
  std::vector<engine::Ref<engine::Image>> allBack;
  static void describe(engine::Describe<ToggleBackground>& d);

 protected:
  int SaveAvatarParam::*selectionField() const override { return &SaveAvatarParam::background; }
  void showOn(engine::Image& image) override { image.color = backGround; }
  std::vector<engine::Ref<engine::Image>>& previewImages() override { return allBack; }
};

}  // namespace avatar
