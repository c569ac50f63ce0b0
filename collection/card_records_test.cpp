// The committed card series, read back through the resource loader as the
// album reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "collection/card_records.h"
#include "collection/collection_test_support.h"
#include "engine/files/load_error.h"
#include "engine/files/object_reader.h"
#include "engine/files/resources.h"

namespace {

using collection::test::numbered;
// Ids run from 0 to kCards - 1, so the numbered files go from _00 to _34. A new card means raising
// this together with adding its records and its entry in DataCardOpen.
constexpr int kCards = 35;

// Every key the progress store uses for its own values; a player name is a
// card's key in the same store, so it must never be one of these.
const std::vector<std::string> kStoreKeys = {
    "CardOpen", "Notif_10", "Notif_20",   "Notif_30",  "Notif_35",         "Plicity",  "Tutorial",
    "Games",    "Puzzle",   "UserName",   "Skin",      "hairColor",        "hairType", "shorts",
    "background", "LevelPuzzleComplete", "MusicPlayer", "SoundPlayer", "Highscore", "Wallet",
    "SelectedVehicle", "RateGame",
};

class CardRecords : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite: records can be loaded by type name, and their
  // pictures read, only after both registrations.
  static void SetUpTestSuite() {
    collection::registerCardRecordTypes();
    engine::registerPictureFiles();
  }
  template <class T>
  static std::shared_ptr<const T> load(const std::string& prefix, int id) {
    // A missing file or one of another type gives null. That is recorded as a failure without
    // ending the test, so a caller that dereferences the result has to assert on it first.
    auto a = engine::Resources::load<T>(numbered(prefix, id));
    if (!a) ADD_FAILURE() << numbered(prefix, id) << " is missing or of another type";
    return a;
  }
};

// Counts matches that do not overlap, since each search resumes after the end of the last match.
// `part` must not be empty: the search would then stay at the same position and never finish.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Derived from the spaces, so "Malo Bréhaut" gives 1 + 1 = 2. It holds only for names without
// leading, trailing or doubled spaces, which the names test checks before it uses the result.
size_t words(const std::string& name) { return count(name, " ") + 1; }

TEST_F(CardRecords, NamesAreDistinctKeysThatShowAllThreeLayouts) {
  std::set<std::string> names;
  int single = 0, three = 0;
  for (int id = 0; id < kCards; ++id) {
    auto info = load<collection::CreateDataPlayerInfo>("Cards/DataInfo_", id);
    auto fact = load<collection::CreateDataPlayerFact>("Cards/DataFact_", id);
    ASSERT_TRUE(info && fact);
    const std::string& name = info->playerName;
    SCOPED_TRACE(name);
    EXPECT_EQ(fact->playerName, name);
    EXPECT_TRUE(names.insert(name).second) << "two cards share the name";
    EXPECT_EQ(std::count(kStoreKeys.begin(), kStoreKeys.end(), name), 0) << "a store key";
    EXPECT_FALSE(name.starts_with("FootballLevel_"));
    // The album splits the name at its first space: no stray spaces allowed.
    EXPECT_FALSE(name.empty() || name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string::npos);
    // The comparison adds 0 or 1. Names of two words raise neither counter, as they are the
    // ordinary layout.
    single += words(name) == 1;
    three += words(name) == 3;
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kCards));
  // An exact count, unlike the one for three words: a second card with a one-word name has to
  // change this number.
  EXPECT_EQ(single, 1);
  // Three words only with a surname of two: the first line is still the first name.
  EXPECT_GE(three, 1);
}

TEST_F(CardRecords, TextsAreFilledAndTheirBoldTagsClosed) {
  for (int id = 0; id < kCards; ++id) {
    auto info = load<collection::CreateDataPlayerInfo>("Cards/DataInfo_", id);
    auto fact = load<collection::CreateDataPlayerFact>("Cards/DataFact_", id);
    auto food = load<collection::CreateDataPlayerFood>("Cards/DataFood_", id);
    ASSERT_TRUE(info && fact && food);
    SCOPED_TRACE(info->playerName);
    for (const std::string* text : {&info->countruName, &info->favoruiteDish, &food->foodName, &food->timePerson})
      EXPECT_FALSE(text->empty());
    // The dish is stored twice, on the player record and as the recipe's title, so a change to one
    // has to be made in the other, letter for letter.
    EXPECT_EQ(info->favoruiteDish, food->foodName);
    for (const std::string* rich : {&fact->personalInfo, &fact->statistic, &fact->Interview, &food->Preparation}) {
      EXPECT_FALSE(rich->empty());
      // Compares totals only: two "<b>" with one "</b>" fails, while the order of the tags is not
      // looked at.
      EXPECT_EQ(count(*rich, "<b>"), count(*rich, "</b>")) << *rich;
      EXPECT_NE(rich->find('\n'), std::string::npos) << "rich texts are laid out on several lines";
    }
    // Each interview question is one bold line.
    EXPECT_GE(count(fact->Interview, "<b>"), 2u);
    // With the line above, this allows two to four questions per interview; any other bold text in
    // it would count as a question too.
    EXPECT_LE(count(fact->Interview, "<b>"), 4u);
    EXPECT_GE(food->ingredients.size(), 3u);
    EXPECT_LE(food->ingredients.size(), 10u);
    for (auto& row : food->ingredients) EXPECT_FALSE(row.name.empty() || row.quantity.empty()) << row.name;
    // "30 min · 4 personnes": a time, then what the recipe makes.
    EXPECT_NE(food->timePerson.find(" · "), std::string::npos) << food->timePerson;
  }
}

TEST_F(CardRecords, EveryPictureLoads) {
  for (int id = 0; id < kCards; ++id) {
    auto info = load<collection::CreateDataPlayerInfo>("Cards/DataInfo_", id);
    auto fact = load<collection::CreateDataPlayerFact>("Cards/DataFact_", id);
    auto food = load<collection::CreateDataPlayerFood>("Cards/DataFood_", id);
    ASSERT_TRUE(info && fact && food);
    SCOPED_TRACE(info->playerName);
    // The checks build on one another: the reference must be set before its texture is asked for,
    // and the texture must exist before its width is read. ASSERT ends the test at the first gap
    // instead of dereferencing null.
    for (auto* sprite : {&info->avatar, &info->countryFlag, &fact->icon, &food->foodImage}) {
      ASSERT_TRUE(*sprite) << "empty picture reference";
      ASSERT_NE((*sprite)->texture(), nullptr) << sprite->path;
      EXPECT_GT((*sprite)->texture()->width(), 0) << sprite->path;
    }
    // Comes after the loop because it uses the avatar's texture, which the loop has already shown
    // to be non-null.
    EXPECT_EQ(info->avatar->texture()->width(), info->avatar->texture()->height()) << "portraits are square";
  }
}

TEST_F(CardRecords, CombinedDataPointsAtTheSameCardsRecords) {
  for (int id = 0; id < kCards; ++id) {
    auto combined = load<collection::CreateCombinedData>("Cards/CombinedData_", id);
    ASSERT_TRUE(combined);
    // Compares addresses, not contents, so loading one path twice has to yield the same shared
    // object. If both sides were null they would compare equal, but load() has by then recorded
    // the failure.
    EXPECT_EQ(combined->info.get(), load<collection::CreateDataPlayerInfo>("Cards/DataInfo_", id).get());
    EXPECT_EQ(combined->fact.get(), load<collection::CreateDataPlayerFact>("Cards/DataFact_", id).get());
    EXPECT_EQ(combined->food.get(), load<collection::CreateDataPlayerFood>("Cards/DataFood_", id).get());
  }
}

TEST_F(CardRecords, CardOpenListsThePrintedCardsInIdOrder) {
  auto list = engine::Resources::load<collection::DataCardOpen>("Cards/DataCardOpen");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->cardOpen.size(), static_cast<size_t>(kCards));
  for (int id = 0; id < kCards; ++id) {
    const auto& card = list->cardOpen[static_cast<size_t>(id)];
    // The position in the list is the card's id: index 7 must hold "Cards/Pictures/card_07". Two
    // swapped entries fail here even though both pictures load.
    EXPECT_EQ(card.path, numbered("Cards/Pictures/card_", id));
    ASSERT_TRUE(card && card->texture());
    // 6.5 x 9 cm at 300 dpi.
    EXPECT_EQ(card->texture()->width(), 768);
    // 9 / 2.54 * 300 = 1062.99, rounded to 1063; the width is 6.5 / 2.54 * 300 = 767.7, rounded to
    // 768.
    EXPECT_EQ(card->texture()->height(), 1063);
  }
}

// Reads a record with a single field twice per case, once under the saved key and once under the
// tidied one. Changing a key in describe() to the tidied spelling makes both expectations fail.
// The four fields are strings, so "x" is a valid value and only the key decides the outcome.
TEST_F(CardRecords, FieldsKeepTheirSavedSpellings) {
  struct Case {
    const char* type;
    const char* goodField;
    const char* corrected;
  };
  for (Case c : {Case{"CreateDataPlayerInfo", "countruName", "countryName"}, Case{"CreateDataPlayerInfo", "favoruiteDish", "favouriteDish"},
                 Case{"CreateDataPlayerFact", "Interview", "interview"}, Case{"CreateDataPlayerFood", "Preparation", "preparation"}}) {
    SCOPED_TRACE(c.corrected);
    EXPECT_NO_THROW(engine::readDataAsset({{"type", c.type}, {c.goodField, "x"}}, "good.json"));
    EXPECT_THROW(engine::readDataAsset({{"type", c.type}, {c.corrected, "x"}}, "corrected.json"), engine::LoadError);
  }
}

}  // namespace
