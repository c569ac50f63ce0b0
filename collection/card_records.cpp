/*
 * Binds the card content records to the keys their assets are saved under, and enters those
 * records in the engine's type registry. Each describe() pairs a key string with a member pointer,
 * and it is the string that saved files must match. registerCardRecordTypes() has to run before a
 * file naming one of these types is loaded. Ingredients is described but not registered, as it is
 * a row inside CreateDataPlayerFood and not an asset.
 */
#include "collection/card_records.h"

namespace collection {

void CreateDataPlayerInfo::describe(engine::Describe<CreateDataPlayerInfo>& d) {
  d.field("playerName", &CreateDataPlayerInfo::playerName)
      .field("avatar", &CreateDataPlayerInfo::avatar)
      .field("countryFlag", &CreateDataPlayerInfo::countryFlag)
      .field("countruName", &CreateDataPlayerInfo::countruName)
      .field("panelColor", &CreateDataPlayerInfo::panelColor)
      .field("favoruiteDish", &CreateDataPlayerInfo::favoruiteDish);
}

// Keys match exactly, capitals included: a file that says "interview" is refused with a LoadError.
void CreateDataPlayerFact::describe(engine::Describe<CreateDataPlayerFact>& d) {
  d.field("playerName", &CreateDataPlayerFact::playerName)
      .field("icon", &CreateDataPlayerFact::icon)
      .field("personalInfo", &CreateDataPlayerFact::personalInfo)
      .field("statistic", &CreateDataPlayerFact::statistic)
      .field("Interview", &CreateDataPlayerFact::Interview);
}

void Ingredients::describe(engine::Describe<Ingredients>& d) {
  d.field("name", &Ingredients::name).field("quantity", &Ingredients::quantity);
}

void CreateDataPlayerFood::describe(engine::Describe<CreateDataPlayerFood>& d) {
  d.field("foodName", &CreateDataPlayerFood::foodName)
      .field("foodImage", &CreateDataPlayerFood::foodImage)
      .field("timePerson", &CreateDataPlayerFood::timePerson)
      .field("background", &CreateDataPlayerFood::background)
      .field("ingredients", &CreateDataPlayerFood::ingredients)
      .field("Preparation", &CreateDataPlayerFood::Preparation);
}

void CreateCombinedData::describe(engine::Describe<CreateCombinedData>& d) {
  d.field("info", &CreateCombinedData::info).field("food", &CreateCombinedData::food).field("fact", &CreateCombinedData::fact);
}

void DataCardOpen::describe(engine::Describe<DataCardOpen>& d) { d.field("cardOpen", &DataCardOpen::cardOpen); }

void registerCardRecordTypes() {
  auto& registry = engine::TypeRegistry::global();
  // The string is what a file's "type" value must equal; if the class is renamed, the string has
  // to stay or existing assets stop loading.
  registry.addAsset<CreateDataPlayerInfo>("CreateDataPlayerInfo");
  registry.addAsset<CreateDataPlayerFact>("CreateDataPlayerFact");
  registry.addAsset<CreateDataPlayerFood>("CreateDataPlayerFood");
  registry.addAsset<CreateCombinedData>("CreateCombinedData");
  registry.addAsset<DataCardOpen>("DataCardOpen");
}

}  // namespace collection
