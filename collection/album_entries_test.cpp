// The album entries unlock when their card is collected, and only then.

#include "collection/album_entries.h"

#include "collection/album_test_support.h"
#include "collection/card_pages.h"
#include "engine/ui/button.h"

namespace collection::album_test {
namespace {

class EntriesTest : public AlbumTest {
 protected:
  // The record behind the player entries. Its player name is also the key under which the tests
  // mark the card collected.
  Card malo = makeCard("Malo Bréhaut", "Crêpes au sucre");

  // A player entry as the scene prepares it: a locked button, the lock cover
  // as child 0, the portrait behind it. Built inactive so the CardCheak can
  // be switched off before its creation step; activate() brings it alive.
  engine::SceneObject& playerEntry(const Card& card, bool checkEnabled = true) {
    engine::SceneObject& e = object("Player");
    e.setActive(false);
    // Starts unclickable, so a clickable button later proves that the entry was unlocked.
    e.addComponent<engine::Button>()->interactable = false;
    e.addComponent<PlayerInfoOpen>()->playerData = card.infoRef();
    object("Cover", &e);
    object("Portrait", &e);
    e.addComponent<CardCheak>()->setEnabled(checkEnabled);
    return e;
  }

  // A fact entry: a grey picture (child 0) with its hidden content, the
  // locked look (child 1) and two parts shown once collected (2, 3).
  engine::SceneObject& factEntry(const std::string& cardKey, engine::RectTransform& content) {
    engine::SceneObject& e = object("Fact", &content.object());
    // FactCheak needs its name and content at its creation step, so the entry stays inactive while
    // they are set below. The caller activates it.
    e.setActive(false);
    e.addComponent<engine::Button>()->interactable = false;
    // Differs from the locked size of 375 by 150 in both directions, so a test can tell whether
    // the entry was shrunk.
    e.addComponent<engine::RectTransform>()->sizeDelta = {1000, 300};
    engine::Image& picture = image("Picture", &e);
    picture.color = {0.5f, 0.5f, 0.5f, 0.4f};
    object("PictureContent", &picture.object()).setActive(false);
    object("Locked", &e);
    object("Name", &e).setActive(false);
    object("Arrow", &e).setActive(false);
    auto* check = e.addComponent<FactCheak>();
    check->name = cardKey;
    check->content = &content;
    return e;
  }

  // A recipe entry: child 0 shown once collected, child 4 hidden then; its
  // own picture starts disabled.
  engine::SceneObject& recipeEntry(const std::string& cardKey) {
    // Left active, unlike the other two entries: FoodCheck does its work at its start step, so the
    // name set below is in place before the first frame.
    engine::SceneObject& e = object("Recipe");
    e.addComponent<engine::Button>()->interactable = false;
    e.addComponent<engine::Image>()->setEnabled(false);
    object("Unlocked", &e).setActive(false);
    // Three fillers put "Locked" at index 4, the child FoodCheck hides.
    for (int i = 1; i <= 3; ++i) object("Part" + std::to_string(i), &e);
    object("Locked", &e);
    e.addComponent<FoodCheck>()->name = cardKey;
    return e;
  }

  // A list anchored to its parent's top edge with its pivot there too. The tests read its bottom
  // edge before activating an entry and compare it afterwards.
  engine::RectTransform& scrollContent() {
    auto* content = object("Content").addComponent<engine::RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 12000};
    return *content;
  }

  // The entry must have a Button; the result is read without a null check.
  static bool clickable(const engine::SceneObject& e) { return e.getComponent<engine::Button>()->interactable; }
};

TEST_F(EntriesTest, ACollectedPlayerEntryHidesItsCoverAndBecomesClickable) {
  // The card is marked before the entry is activated, because the entry asks only once, at its
  // creation step.
  collect("Malo Bréhaut");
  engine::SceneObject& e = playerEntry(malo);
  e.setActive(true);
  auto* check = e.getComponent<CardCheak>();
  EXPECT_EQ(check->playerName, "Malo Bréhaut") << "the key comes from the entry's player record";
  EXPECT_EQ(check->activ.get(), e.getComponent<engine::Button>());
  EXPECT_EQ(check->card.get(), &e);
  EXPECT_FALSE(e.child(0).activeSelf());
  // Child 1 is the portrait, which the unlock must leave alone.
  EXPECT_TRUE(e.child(1).activeSelf());
  EXPECT_TRUE(clickable(e));
}

TEST_F(EntriesTest, ADisabledPlayerEntryHidesItsCoverButStaysUnclickable) {
  collect("Malo Bréhaut");
  // The disabled component still runs its creation step, which is why the cover goes; only the
  // button depends on the switch.
  engine::SceneObject& e = playerEntry(malo, false);
  e.setActive(true);
  EXPECT_FALSE(e.child(0).activeSelf());
  EXPECT_FALSE(clickable(e));
}

TEST_F(EntriesTest, OnlyTheTextTrueUnlocksAnEntry) {
  // Missing key, empty, other spellings: all stay locked.
  for (const char* value : {static_cast<const char*>(nullptr), "", "True", "TRUE", "true ", "1", "yes", "false"}) {
    SCOPED_TRACE(value ? value : "(missing)");
    // The null value stands for a key that is absent, which differs from the stored empty text
    // tried next.
    if (value)
      store->setString("Malo Bréhaut", value);
    else
      store->deleteKey("Malo Bréhaut");
    engine::SceneObject& player = playerEntry(malo);
    player.setActive(true);
    EXPECT_TRUE(player.child(0).activeSelf());
    EXPECT_FALSE(clickable(player));

    // Each pass needs a fresh list, because the locked fact entry shortens the one it is given.
    engine::RectTransform& content = scrollContent();
    engine::SceneObject& fact = factEntry("Malo Bréhaut", content);
    fact.setActive(true);
    EXPECT_TRUE(fact.child(1).activeSelf());
    EXPECT_FALSE(clickable(fact));

    engine::SceneObject& recipe = recipeEntry("Malo Bréhaut");
    // The player and fact entries are settled as soon as they are activated; the recipe needs a
    // frame for its start step.
    frames();
    EXPECT_FALSE(recipe.child(0).activeSelf());
    EXPECT_TRUE(recipe.child(4).activeSelf());
    EXPECT_FALSE(clickable(recipe));
    // The fact entry is a child of content, so it is not listed by itself.
    for (auto* o : {&player, &content.object(), &recipe}) world.destroyImmediate(*o);
  }
}

TEST_F(EntriesTest, APlayerEntryWithoutItsRecordOrItsCoverIsReported) {
  collect("Malo Bréhaut");
  engine::SceneObject& noRecord = object("NoRecord");
  noRecord.addComponent<engine::Button>();
  // The object is already active, so the creation step runs as the component is added and finds no
  // PlayerInfoOpen.
  noRecord.addComponent<CardCheak>();
  EXPECT_TRUE(logged({"CardCheak on /Canvas/NoRecord", "PlayerInfoOpen"}));

  engine::SceneObject& noCover = object("NoCover");
  noCover.setActive(false);
  noCover.addComponent<engine::Button>()->interactable = false;
  // With the record present the creation step gets as far as chaeck, and the collected card leads
  // it on to the missing cover.
  noCover.addComponent<PlayerInfoOpen>()->playerData = malo.infoRef();
  noCover.addComponent<CardCheak>();
  noCover.setActive(true);
  EXPECT_TRUE(logged({"CardCheak on /Canvas/NoCover", "needs child 0 (the lock cover)"}));
  EXPECT_FALSE(clickable(noCover)) << "a faulty entry is left as the scene made it";
}

TEST_F(EntriesTest, ACollectedFactEntryShowsItsUnlockedLook) {
  collect("Malo Bréhaut");
  engine::RectTransform& content = scrollContent();
  // Taken before the entry exists, to show that a collected fact does not shorten the list.
  const engine::Vec2 bottom = content.offsetMin();
  engine::SceneObject& e = factEntry("Malo Bréhaut", content);
  e.setActive(true);
  engine::SceneObject& picture = e.child(0);
  EXPECT_EQ(picture.getComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_TRUE(picture.child(0).activeSelf());
  EXPECT_FALSE(e.child(1).activeSelf());
  EXPECT_TRUE(e.child(2).activeSelf());
  EXPECT_TRUE(e.child(3).activeSelf());
  EXPECT_TRUE(clickable(e));
  EXPECT_EQ(e.getComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{1000, 300})) << "full size";
  EXPECT_EQ(content.offsetMin(), bottom);
}

TEST_F(EntriesTest, ALockedFactEntryIsShownSmallAndShortensTheList) {
  engine::RectTransform& content = scrollContent();
  // A left offset other than 0, so the check below can see that locking an entry resets it.
  content.setOffsetMin({25, content.offsetMin().y});
  const float bottom = content.offsetMin().y;
  engine::SceneObject& e = factEntry("Malo Bréhaut", content);
  e.setActive(true);
  EXPECT_EQ(e.getComponent<FactCheak>()->position.get(), e.getComponent<engine::RectTransform>());
  EXPECT_EQ(e.getComponent<engine::RectTransform>()->sizeDelta, (engine::Vec2{375, 150}));
  EXPECT_NEAR(content.offsetMin().y, bottom + 48, 1e-3);
  EXPECT_NEAR(content.offsetMin().x, 0, 1e-3) << "the horizontal offset is set to 0";
  // The grey, half-faded colour from factEntry is kept: the locked branch returns before it
  // reaches the picture.
  EXPECT_EQ(e.child(0).getComponent<engine::Image>()->color, (engine::Color{0.5f, 0.5f, 0.5f, 0.4f}));
  EXPECT_TRUE(e.child(1).activeSelf());
  EXPECT_FALSE(e.child(2).activeSelf());
}

TEST_F(EntriesTest, ThirtyLockedFactsOfThirtyFiveRaiseTheListBottomBy1440) {
  engine::RectTransform& content = scrollContent();
  const float bottom = content.offsetMin().y;
  for (int i = 0; i < 35; ++i) {
    const std::string key = "Joueur " + std::to_string(i);
    // Five of the 35 keys are collected, which leaves 30 locked entries, and 30 * 48 = 1440. The
    // collected ones are spread among the locked ones and must add nothing.
    if (i % 7 == 0) collect(key);  // 0, 7, 14, 21, 28
    factEntry(key, content).setActive(true);
  }
  EXPECT_NEAR(content.offsetMin().y, bottom + 1440, 1e-2);
}

TEST_F(EntriesTest, ACollectedRecipeEntryUnlocksOnItsFirstFrame) {
  collect("Malo Bréhaut");
  engine::SceneObject& e = recipeEntry("Malo Bréhaut");
  // The entry is active and its card collected, yet nothing changes until a frame runs.
  EXPECT_FALSE(e.child(0).activeSelf()) << "recipes unlock at their start step";
  frames();
  auto* check = e.getComponent<FoodCheck>();
  EXPECT_EQ(check->foodIcon.get(), e.getComponent<engine::Image>());
  EXPECT_EQ(check->activFood.get(), e.getComponent<engine::Button>());
  EXPECT_EQ(check->food.get(), &e);
  EXPECT_TRUE(e.child(0).activeSelf());
  EXPECT_FALSE(e.child(4).activeSelf());
  // Child 1 is one of the fillers, which the unlock does not touch.
  EXPECT_TRUE(e.child(1).activeSelf());
  EXPECT_TRUE(e.getComponent<engine::Image>()->enabled());
  EXPECT_TRUE(clickable(e));
}

TEST_F(EntriesTest, ARecipeEntryWithTooFewChildrenIsReported) {
  collect("Malo Bréhaut");
  engine::SceneObject& e = object("Short");
  e.addComponent<engine::Button>()->interactable = false;
  e.addComponent<engine::Image>();
  // The only child. The lookup of child 0 succeeds and the one of child 4 fails.
  object("Unlocked", &e).setActive(false);
  e.addComponent<FoodCheck>()->name = "Malo Bréhaut";
  frames();
  EXPECT_TRUE(logged({"FoodCheck on /Canvas/Short", "has 1 child but needs child 4"}));
  // Child 0 was found but not yet shown when the lookup of child 4 failed, so the entry is not
  // left half unlocked.
  EXPECT_FALSE(e.child(0).activeSelf());
  EXPECT_FALSE(clickable(e));
}

}  // namespace
}  // namespace collection::album_test
