#pragma once
// The avatar's five choices: the data asset with the option pictures, the
// store keys and their defaults, and the one rule for turning a stored
// index into an option of a row.
//
// An avatar record ("Avatar/AvatarData"):
//   {"type": "CreateDataAvatar",
//    "skinColor": ["Avatar/skin_0", ...], "hairType": ["Avatar/hair_0", ...],
//    "shorColor": ["Avatar/shirt_0", ...]}

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Component;
}

namespace avatar {

class CreateDataAvatar : public engine::Asset {
 public:
  static constexpr const char* kCreateMenuPath = "Tavi/Avatar/Avatar data";

  std::vector<engine::AssetRef<engine::Sprite>> skinColor;  // the skin options
  std::vector<engine::AssetRef<engine::Sprite>> hairType;   // kept with the record; nothing draws from it
  std::vector<engine::AssetRef<engine::Sprite>> shorColor;  // the shirt options

  static void describe(engine::Describe<CreateDataAvatar>& d);
};

// One stored choice: its key, the row's name in messages, and the index read
// when the key is missing.
struct Choice {
  std::string_view key;
  std::string_view row;
  int fallback;
};

inline constexpr Choice kSkin{"Skin", "skin", 2};
inline constexpr Choice kHairColor{"hairColor", "hair colour", 0};
inline constexpr Choice kHairType{"hairType", "hair style", 0};
inline constexpr Choice kShorts{"shorts", "shirt", 1};
// The editor starts its background row on colour 0, while the avatar drawn
// elsewhere uses colour 2 until a choice is saved.
inline constexpr Choice kEditorBackground{"background", "background", 0};
inline constexpr Choice kDisplayBackground{"background", "background", 2};

inline constexpr const char* kUserNameKey = "UserName";
inline constexpr const char* kDefaultUserName = "Pseudo";

// The stored index of `choice` (its default when missing).
int storedIndex(const Choice& choice);

// The option of a row of `count` options for `index`: the index itself when
// the row has it, else the row's default (a damaged or hand-edited store
// must not reach past the options). -1 when the row has neither; `owner`
// then logs what the scene lacks.
int optionIndex(const engine::Component& owner, const Choice& choice, int index, std::size_t count);

// Makes the avatar types loadable by name; calling it again does nothing.
void registerAvatarTypes();

}  // namespace avatar
