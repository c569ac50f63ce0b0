// Card keys of renamed players move to the new names when the store opens.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "collection/collected_cards.h"
#include "collection/collection_test_support.h"
#include "engine/files/resources.h"
#include "engine/store/progress_store.h"

namespace collection {
namespace {

// Passed in place of the default cardRenames(), so these cases stay valid when real renames are
// added.
constexpr CardRename kRename[] = {{"Old Name", "New-Name Player"}};

// Each row sets up a store, migrates it, then migrates again. The row with an empty string still
// counts as a move: the old key holds text, so the "-" fallback is not returned, and "" is carried
// over, leaving the card locked.
TEST(MigrateRenamedCards, MovesACollectedCardToItsNewNameAndKeepsTheCount) {
  struct Case {
    const char* what;
    const char* oldValue;  // nullptr: no old key
    const char* newValue;  // nullptr: no new key
    int moved;
    const char* newAfter;
  } cases[] = {
      {"collected under the old name", "true", nullptr, 1, "true"},
      {"a move cut short after the new key", "true", "true", 1, "true"},
      {"an old key that never said collected", "", nullptr, 1, ""},
      {"nothing under the old name", nullptr, nullptr, 0, nullptr},
      {"already moved", nullptr, "true", 0, "true"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    auto store = engine::ProgressStore::open(dir.path);
    if (c.oldValue) store->setString("Old Name", c.oldValue);
    if (c.newValue) store->setString("New-Name Player", c.newValue);
    // Neither 0 nor the number of keys in the row, so a migration that recounted or reset the
    // value would show.
    store->setInt("CardOpen", 7);
    EXPECT_EQ(migrateRenamedCards(*store, kRename), c.moved);
    EXPECT_FALSE(store->hasKey("Old Name"));
    EXPECT_EQ(store->hasKey("New-Name Player"), c.newAfter != nullptr);
    if (c.newAfter) {
      EXPECT_EQ(store->getString("New-Name Player"), c.newAfter);
    }
    EXPECT_EQ(store->getInt("CardOpen"), 7);
    EXPECT_EQ(migrateRenamedCards(*store, kRename), 0) << "a second run changes nothing";
  }
}

// Asked for a number as text, the store gives the fallback: "" by default and "-" when that is
// passed. This pair is how the migration tells a number from an empty string, and why it skips the
// key.
TEST(MigrateRenamedCards, ANumberUnderTheOldNameIsLeftAlone) {
  test::TempDir dir;
  auto store = engine::ProgressStore::open(dir.path);
  store->setInt("Old Name", 1);
  EXPECT_EQ(migrateRenamedCards(*store, kRename), 0);
  EXPECT_EQ(store->getInt("Old Name"), 1);
  EXPECT_FALSE(store->hasKey("New-Name Player"));
}

// The renames lead to names the cards have now, from names they no longer have.
TEST(MigrateRenamedCards, EveryRenameEndsOnTheNameOfACard) {
  std::set<std::string> names;
  for (int id = 0; id < 35; ++id) {
    const auto file = engine::Resources::root() / (test::numbered("Cards/DataInfo_", id) + ".json");
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    names.insert(nlohmann::json::parse(in).at("playerName").get<std::string>());
  }
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(cardRenames().empty());
  for (const auto& r : cardRenames()) {
    EXPECT_TRUE(names.count(std::string(r.to))) << r.to;
    // A card still using an old name would lose its key to the new name at the next migration.
    EXPECT_FALSE(names.count(std::string(r.from))) << r.from;
  }
}

}  // namespace
}  // namespace collection
