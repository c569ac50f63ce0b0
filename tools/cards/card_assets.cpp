/*
 * Turns the card tables into files: pictures as PNG and album records as JSON. The path functions
 * give resource names without an extension, and both the records and writeCardAssets() use them,
 * so a record and its picture agree on the name. writeCardAssets() draws the pictures first, then
 * writes the records for each card and finally the list of card pictures.
 */
#include "tools/cards/card_assets.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "collection/png_dpi.h"
#include "tools/cards/card_art.h"
#include "tools/support/shapes.h"

namespace cards {

namespace {

using Json = nlohmann::ordered_json;

std::string hexColour(tools::Rgba c) { return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b); }

// at() throws std::out_of_range for a bad id, and a negative one becomes a huge size_t, so it
// throws as well.
const Player& player(int id) { return players().at(static_cast<size_t>(id)); }

// The player page's panel takes the club colour, lightened so text stays readable;
// a near-white jersey gives its trim colour instead.
tools::Rgba panelColour(const Player& p) {
  const Club& club = clubs().at(static_cast<size_t>(p.club));
  tools::Rgba c = tools::hex(club.primary);
  // The limit is a channel average above 215, a sum over 645. Dynamo Glacier's 0xF1F5F9 adds up to
  // 735 and takes its secondary colour, while Racing Mirabelle's 0xF7C948 gives 520 and keeps its
  // primary.
  if (c.r + c.g + c.b > 3 * 215) c = tools::hex(club.secondary);
  return tools::lighter(c, 0.35f);
}

// The eight pastels repeat, so cards 0, 8 and 16 share one. The id must not be negative.
tools::Rgba recipePanelColour(int id) {
  static const unsigned pastels[] = {0xFFE8C2, 0xFFD9D2, 0xE3F2D9, 0xFFF1B8, 0xDDEBFF, 0xF3E0FF, 0xD7F5EE, 0xFFE1EC};
  return tools::hex(pastels[id % 8]);
}

// Supplies both the icon path in the records and the file name written below, so the two can't
// drift apart.
const char* iconName(Position p) {
  switch (p) {
    case Position::Goalkeeper: return "goalkeeper";
    case Position::Defender: return "defender";
    case Position::Midfielder: return "midfielder";
    case Position::Forward: return "forward";
  }
  return "";
}

void writeJson(const std::filesystem::path& file, const Json& j) {
  // Binary mode stops newline translation, which keeps the bytes the same on every platform. If
  // the file can't be opened, the stream is already failed and the check below throws.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << j.dump(2) << '\n';
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string two(int id) { return fmt::format("{:02d}", id); }

}  // namespace

std::string cardPicturePath(int id) { return "Cards/Pictures/card_" + two(id); }
std::string avatarPath(int id) { return "Cards/Avatars/avatar_" + two(id); }
std::string flagPath(int id) { return "Cards/Flags/flag_" + two(id); }
std::string foodPath(int id) { return "Cards/Food/food_" + two(id); }
std::string factIconPath(int id) { return std::string("Cards/Icons/") + iconName(player(id).position); }

Json infoRecord(int id) {
  const Player& p = player(id);
  return {{"type", "CreateDataPlayerInfo"}, {"playerName", p.name},           {"avatar", avatarPath(id)},
          {"countryFlag", flagPath(id)},    {"countruName", p.country},        {"panelColor", hexColour(panelColour(p))},
          {"favoruiteDish", recipes().at(static_cast<size_t>(id)).dish}};
}

Json factRecord(int id) {
  const Player& p = player(id);
  return {{"type", "CreateDataPlayerFact"}, {"playerName", p.name},        {"icon", factIconPath(id)},
          {"personalInfo", personalInfo(p)}, {"statistic", statistic(p)}, {"Interview", p.interview}};
}

// Ingredients keep the order of the recipe table.
Json foodRecord(int id) {
  const Recipe& r = recipes().at(static_cast<size_t>(id));
  Json ingredients = Json::array();
  for (auto& i : r.ingredients) ingredients.push_back({{"name", i.name}, {"quantity", i.quantity}});
  return {{"type", "CreateDataPlayerFood"}, {"foodName", r.dish},
          {"foodImage", foodPath(id)},      {"timePerson", r.timePerson},
          {"background", hexColour(recipePanelColour(id))},
          {"ingredients", ingredients},     {"Preparation", r.preparation}};
}

// These three paths are spelled out by hand and must match the names writeCardAssets() gives the
// record files, without the extension.
Json combinedRecord(int id) {
  return {{"type", "CreateCombinedData"},
          {"info", "Cards/DataInfo_" + two(id)},
          {"food", "Cards/DataFood_" + two(id)},
          {"fact", "Cards/DataFact_" + two(id)}};
}

Json cardOpenRecord() {
  Json list = Json::array();
  for (int id = 0; id < kCardCount; ++id) list.push_back(cardPicturePath(id));
  return {{"type", "DataCardOpen"}, {"cardOpen", list}};
}

void writeCardAssets(const std::filesystem::path& assetsDir, std::FILE* log) {
  // Creates the parent folders before returning the path, so callers can write to it at once.
  auto file = [&](const std::string& resourcePath, const char* extension) {
    auto f = assetsDir / (resourcePath + extension);
    std::filesystem::create_directories(f.parent_path());
    return f;
  };
  auto say = [&](const std::string& what) {
    if (log) std::fprintf(log, "%s\n", what.c_str());
  };

  for (int id = 0; id < kCardCount; ++id) {
    auto card = file(cardPicturePath(id), ".png");
    drawCard(id).savePng(card.string());
    // This works on the saved file, so it has to follow savePng().
    collection::setPngDpi(card, kCardDpi);
    drawAvatar(id).savePng(file(avatarPath(id), ".png").string());
    drawFlagPicture(id).savePng(file(flagPath(id), ".png").string());
    drawFood(id).savePng(file(foodPath(id), ".png").string());
    say(fmt::format("card {:02d}: {}", id, player(id).name));
  }
  // Icons belong to positions, not cards: four files serve the whole series.
  for (Position p : {Position::Goalkeeper, Position::Defender, Position::Midfielder, Position::Forward})
    drawFactIcon(p).savePng(file(std::string("Cards/Icons/") + iconName(p), ".png").string());

  for (int id = 0; id < kCardCount; ++id) {
    writeJson(file("Cards/DataInfo_" + two(id), ".json"), infoRecord(id));
    writeJson(file("Cards/DataFact_" + two(id), ".json"), factRecord(id));
    writeJson(file("Cards/DataFood_" + two(id), ".json"), foodRecord(id));
    writeJson(file("Cards/CombinedData_" + two(id), ".json"), combinedRecord(id));
  }
  writeJson(file("Cards/DataCardOpen", ".json"), cardOpenRecord());
  say("data assets written to " + (assetsDir / "Cards").string());
}

}  // namespace cards
