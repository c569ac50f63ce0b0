#pragma once
// Writes the series into an assets folder: the pictures under Cards/ and the
// album's data assets (DataInfo_XX, DataFact_XX, DataFood_XX, CombinedData_XX
// and DataCardOpen) as JSON.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace cards {

// Resource paths, as the data assets name them ("Cards/Pictures/card_07").
std::string cardPicturePath(int id);
std::string avatarPath(int id);
std::string flagPath(int id);
std::string foodPath(int id);
std::string factIconPath(int id);

// The data assets of one card, ready to be written.
nlohmann::ordered_json infoRecord(int id);
nlohmann::ordered_json factRecord(int id);
nlohmann::ordered_json foodRecord(int id);
nlohmann::ordered_json combinedRecord(int id);
nlohmann::ordered_json cardOpenRecord();

// Everything, into assetsDir/Cards/. Prints one line per folder to `log` when given.
void writeCardAssets(const std::filesystem::path& assetsDir, std::FILE* log = nullptr);

}  // namespace cards
