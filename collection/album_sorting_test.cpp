// Collected entries move to the top of their list; the others keep their order.

#include "collection/album_sorting.h"

#include "collection/album_entries.h"
#include "collection/album_test_support.h"
#include "collection/card_pages.h"
#include "engine/ui/button.h"

namespace collection::album_test {
namespace {

constexpr int kEntries = 10;

// The same key names the card in the store, in makeCard and in a recipe entry's FoodCheck, so
// collecting key(i) marks entry i in either list.
std::string key(int i) { return "Joueur " + std::to_string(i); }

std::vector<std::string> names(std::initializer_list<int> order, const std::string& prefix) {
  std::vector<std::string> out;
  for (int i : order) out.push_back(prefix + std::to_string(i));
  return out;
}

class SortingTest : public AlbumTest {
 protected:
  std::vector<Card> cards = [] {
    std::vector<Card> out;
    for (int i = 0; i < kEntries; ++i) out.push_back(makeCard(key(i), "Plat " + std::to_string(i)));
    return out;
  }();

  // A player list as a scene holds it: the list object with its sorting,
  // created before its entries (parents come alive first).
  engine::SceneObject& playerList() {
    // Built detached so that onCreate waits for the attach below and finds `card` filled; the
    // sorting runs only there, as nothing calls it by hand.
    auto root = engine::SceneObject::createDetached("Players");
    auto* sorting = root->addComponent<CardSorting>();
    for (int i = 0; i < kEntries; ++i) {
      auto entry = engine::SceneObject::createDetached("P" + std::to_string(i));
      entry->addComponent<engine::Button>()->interactable = false;
      entry->addComponent<PlayerInfoOpen>()->playerData = cards[static_cast<size_t>(i)].infoRef();
      entry->addComponent<CardCheak>();
      entry->setParent(root.get(), false);
      // Becomes child 0 of the entry, which the first test expects to be inactive once the card is
      // collected.
      engine::SceneObject::createDetached("Cover")->setParent(entry.get(), false);
      sorting->card.emplace_back(entry.get());
    }
    return world.attach(root, canvasObject);
  }

  engine::SceneObject& recipeList() {
    engine::SceneObject& list = object("Recipes");
    std::vector<engine::Ref<engine::SceneObject>> entries;
    for (int i = 0; i < kEntries; ++i) {
      engine::SceneObject& e = object("R" + std::to_string(i), &list);
      e.addComponent<FoodCheck>()->name = key(i);
      entries.emplace_back(&e);
    }
    // The list is already in the world here, so `card` is filled only after the component is
    // added, and sorting() is called explicitly to work on the full list.
    auto* sorting = list.addComponent<FoodSorting>();
    sorting->card = entries;
    sorting->sorting();
    return list;
  }
};

// The case {9, 0} tells list order from collecting order: 9 is collected first, yet 0 leads
// because it comes first in `card`. The empty and the full case must both leave the order
// unchanged, with n at 0 and 10.
TEST_F(SortingTest, CollectedPlayersComeFirstInListOrder) {
  struct Case {
    std::vector<int> collected;
    std::initializer_list<int> order;
    int n;
  } cases[] = {
      {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
      {{3, 7}, {3, 7, 0, 1, 2, 4, 5, 6, 8, 9}, 2},
      {{9, 0}, {0, 9, 1, 2, 3, 4, 5, 6, 7, 8}, 2},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.collected));
    // The store outlives each case, so the keys collected by the previous one are cleared before
    // the new list is created and sorted.
    for (int i = 0; i < kEntries; ++i) store->deleteKey(key(i));
    for (int i : c.collected) collect(key(i));
    engine::SceneObject& list = playerList();
    EXPECT_EQ(childNames(list), names(c.order, "P"));
    EXPECT_EQ(list.getComponent<CardSorting>()->n, c.n);
    for (int i : c.collected) EXPECT_FALSE(list.findChild("P" + std::to_string(i))->child(0).activeSelf());
    world.destroyImmediate(list);
  }
}

// The stored text is compared with its case: "True" does not count as collected, so entry 3 keeps
// its place among the others and only 7 moves up.
TEST_F(SortingTest, AnotherValueThanTrueIsNotSortedUp) {
  collect(key(7));
  store->setString(key(3), "True");
  engine::SceneObject& list = playerList();
  EXPECT_EQ(childNames(list), names({7, 0, 1, 2, 3, 4, 5, 6, 8, 9}, "P"));
}

TEST_F(SortingTest, CollectedRecipesComeFirstAndSortingAgainChangesNothing) {
  collect(key(3));
  collect(key(7));
  engine::SceneObject& list = recipeList();
  EXPECT_EQ(childNames(list), names({3, 7, 0, 1, 2, 4, 5, 6, 8, 9}, "R"));
  // 3 and 7 already stand at 0 and 1, so moving them there again shifts nothing, and n is counted
  // afresh instead of growing to 4.
  list.getComponent<FoodSorting>()->sorting();
  EXPECT_EQ(childNames(list), names({3, 7, 0, 1, 2, 4, 5, 6, 8, 9}, "R"));
  EXPECT_EQ(list.getComponent<FoodSorting>()->n, 2);
}

TEST_F(SortingTest, BrokenEntriesAreReportedAndLeftInPlace) {
  collect(key(1));
  collect(key(2));
  engine::SceneObject& list = object("Recipes");
  engine::SceneObject& plain = object("Plain", &list);  // no FoodCheck
  engine::SceneObject& first = object("R1", &list);
  first.addComponent<FoodCheck>()->name = key(1);
  engine::SceneObject& second = object("R2", &list);
  second.addComponent<FoodCheck>()->name = key(2);
  auto* sorting = list.addComponent<FoodSorting>();
  // R2 is listed before R1, the reverse of their sibling order. From Plain, R1, R2 the first move
  // gives R2, Plain, R1 and the second R2, R1, Plain: Plain ends last only because the others pass
  // it.
  sorting->card = {engine::Ref<engine::SceneObject>(), &plain, &second, &first};
  sorting->sorting();
  EXPECT_EQ(childNames(list), (std::vector<std::string>{"R2", "R1", "Plain"}));
  EXPECT_EQ(sorting->n, 2);
  EXPECT_TRUE(logged({"FoodSorting on /Canvas/Recipes", "entry 0 of \"card\" is not set"}));
  // The logged number is the index in `card`, unset entries included, so Plain is entry 1 although
  // it is the first child.
  EXPECT_TRUE(logged({"FoodSorting on /Canvas/Recipes", "entry 1 (/Canvas/Recipes/Plain) has no FoodCheck"}));
}

}  // namespace
}  // namespace collection::album_test
