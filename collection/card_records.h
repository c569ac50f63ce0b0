#pragma once
// The content of each printed card, as data assets: the player page, the
// facts page and the recipe page of the album read these records, and the
// scanning popup reads the card pictures of DataCardOpen.
//
//   {"type": "CreateDataPlayerInfo", "playerName": "Malo Bréhaut",
//    "avatar": "Cards/Avatars/avatar_00", "panelColor": "#9CC8F0", ...}
//
// Field names keep the spellings the saved assets already use
// (countruName, favoruiteDish, Interview, Preparation).

#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace collection {

class CreateDataPlayerInfo : public engine::Asset {
 public:
  // Also the card's key in the progress store.
  std::string playerName;
  engine::AssetRef<engine::Sprite> avatar;
  engine::AssetRef<engine::Sprite> countryFlag;
  std::string countruName;
  engine::Color panelColor;
  std::string favoruiteDish;

  static void describe(engine::Describe<CreateDataPlayerInfo>& d);
};

class CreateDataPlayerFact : public engine::Asset {
 public:
  std::string playerName;
  engine::AssetRef<engine::Sprite> icon;
  std::string personalInfo;  // rich text
  std::string statistic;     // rich text
  std::string Interview;     // rich text

  static void describe(engine::Describe<CreateDataPlayerFact>& d);
};

struct Ingredients {
  std::string name;
  std::string quantity;

  static void describe(engine::Describe<Ingredients>& d);
};

class CreateDataPlayerFood : public engine::Asset {
 public:
  std::string foodName;
  engine::AssetRef<engine::Sprite> foodImage;
  std::string timePerson;
  engine::Color background;
  std::vector<Ingredients> ingredients;  // in display order
  std::string Preparation;               // rich text

  static void describe(engine::Describe<CreateDataPlayerFood>& d);
};

// The three records of one card together; kept for tools that list a card's
// content, typed loosely so any record can be referenced.
class CreateCombinedData : public engine::Asset {
 public:
  engine::AssetRef<engine::Asset> info;
  engine::AssetRef<engine::Asset> food;
  engine::AssetRef<engine::Asset> fact;

  static void describe(engine::Describe<CreateCombinedData>& d);
};

class DataCardOpen : public engine::Asset {
 public:
  // The picture of every card, indexed by the card's id.
  std::vector<engine::AssetRef<engine::Sprite>> cardOpen;

  static void describe(engine::Describe<DataCardOpen>& d);
};

// Makes the types above loadable by name; calling it again does nothing.
void registerCardRecordTypes();

}  // namespace collection
