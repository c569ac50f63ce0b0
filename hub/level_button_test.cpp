// The star rule and the developer commands that set the card count.

#include "hub/level_button.h"

#include "engine/core/reflect.h"
#include "hub/hub_test_support.h"

namespace hub::test {
namespace {

using StarRule = HubTest;

// The counts lie on both sides of each threshold (9 and 10, 19 and 20, 29 and 30), so moving a
// bound by a single card fails a case.
TEST_F(StarRule, TierAndOpenLevelsFollowTheStoredCardCount) {
  struct Case {
    int cards;  // -1: never stored
    int stars, levels;
  } cases[] = {{-1, 0, 8}, {-3, 0, 8}, {0, 0, 8}, {9, 0, 8}, {10, 1, 16}, {19, 1, 16},
               {20, 2, 24}, {29, 2, 24}, {30, 3, 32}, {35, 3, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    if (c.cards < 0)
      store->deleteKey("CardOpen");
    else
      store->setInt("CardOpen", c.cards);
    EXPECT_EQ(LevelButton::GetStars(), c.stars);
    EXPECT_EQ(LevelButton::CountOfAvailableLevels(), c.levels);
  }
}

TEST_F(StarRule, DeveloperCommandsStoreTheirCountAndAreCallableByName) {
  auto& button = *object("Level1").addComponent<LevelButton>();
  struct Case {
    const char* method;
    int stored, stars;
  } cases[] = {{"setCardOpen15", 15, 1}, {"setCardOpen35", 35, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // Starts each round from a count that neither command stores, so a command that did nothing
    // would leave 2 and fail.
    store->setInt("CardOpen", 2);
    // Calls through the registered name instead of the C++ function, so the entry in describe() is
    // tested along with the effect.
    engine::callMethod(button, c.method);
    EXPECT_EQ(store->getInt("CardOpen"), c.stored);
    EXPECT_EQ(LevelButton::GetStars(), c.stars);
  }
}

}  // namespace
}  // namespace hub::test
