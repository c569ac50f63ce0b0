#pragma once
// The avatar editor: the working selection and its save button, the
// preparation of the rows from the stored choices and the name, and the
// editor's tabs.
//
// Pickings live in SaveAvatarParam until its save button stores them; an
// editor left without saving stores nothing.
//
// In a scene file (SaveAvatarParam before SetStart, so the stored choices
// are loaded before the rows report theirs):
//   "SaveAvatarParam": {}
//   "SetStart": {"skin": ["/Canvas/Avatar/Rows/Skin/Option0", ...], "hairColor": [...],
//                "hairType": [...], "shorts": [...], "background": [...],
//                "nameAcount": "/Canvas/Avatar/Name", "nameAcountRed": "/Canvas/Avatar/NameField"}
//   "ToggleAvatarMenu": {"maintext": ".../SkinTab/Caption", "athertext": [".../HairTab/Caption", ...]}

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/text/input_field.h"
#include "engine/text/label.h"
#include "engine/ui/toggle.h"

namespace avatar {

struct Choice;

class SaveAvatarParam : public engine::Component {
 public:
  int skin = 0;
  int hairColor = 0;
  int hairType = 0;
  int shorts = 0;
  int background = 0;

  // Loads the working selection from the store, with the editor's defaults.
  void onStart() override;
  void save();

  static void describe(engine::Describe<SaveAvatarParam>& d);
};

class SetStart : public engine::Component {
 public:
  // One toggle per option, index = option.
  std::vector<engine::Ref<engine::Toggle>> skin;
  std::vector<engine::Ref<engine::Toggle>> hairColor;
  std::vector<engine::Ref<engine::Toggle>> hairType;
  std::vector<engine::Ref<engine::Toggle>> shorts;
  std::vector<engine::Ref<engine::Toggle>> background;
  engine::Ref<engine::Label> nameAcount;
  engine::Ref<engine::InputField> nameAcountRed;

  void onStart() override;
  // Switches on the stored option of every row; the toggles' own handlers
  // then move the markers, preview the choice and note it.
  void setParam();
  // Stores the name as typed (the empty string too) and shows it.
  void SetName(std::string name);

  static void describe(engine::Describe<SetStart>& d);

 private:
  // Returns the option switched on (-1: none).
  int selectStored(std::vector<engine::Ref<engine::Toggle>>& row, const Choice& choice);
  // The account label shows the name as typed: markup in a name is text.
  void showName(const std::string& name);
};

class ToggleAvatarMenu : public engine::Component {
 public:
  engine::Ref<engine::Label> maintext;
  std::vector<engine::Ref<engine::Label>> athertext;
  engine::Color on_toggle;
  engine::Color off_toggle;

  void onStart() override;
  void change(bool on);

  static void describe(engine::Describe<ToggleAvatarMenu>& d);
};

}  // namespace avatar
