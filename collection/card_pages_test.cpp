// The shared detail pages show the records of the card they were opened for,
// and the player page's buttons open that same player's other pages.

#include "collection/card_pages.h"

#include "collection/album_entries.h"
#include "collection/album_sorting.h"
#include "collection/album_test_support.h"
#include "collection/scene_checks.h"
#include "engine/ui/button.h"

namespace collection::album_test {
namespace {

// Covers no space, one space, two spaces and the empty string; the last two show that later spaces
// stay and that nothing is added when there is no space to replace.
TEST(TwoLineName, TheFirstSpaceAloneBecomesALineBreak) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"Yanis", "Yanis"},
      {"Malo Bréhaut", "Malo\nBréhaut"},
      {"Jean Paul Nkemba", "Jean\nPaul Nkemba"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(twoLineName(c.name), c.shown) << c.name;
}

// The three shared pages and their parts.
struct PlayerPage {
  // The fixture fills these structs by position, so the order here matters: two labels or two
  // images swapped would still compile and only show up as wrong texts or pictures.
  engine::Label *name, *country, *dish;
  engine::Image *avatar, *flag, *panel, *dishPicture;
  OpenFactFromPlayerInf* factButton;
  OpenFoodFromCard* recipeButton;
};
struct FactPage {
  engine::Label *name, *personal, *statistics, *interview;
  engine::Image* picture;
};
struct RecipePage {
  engine::Label *name, *time, *preparation;
  engine::Image *picture, *panel;
  std::vector<engine::SceneObject*> rows;
  // Reads child 0 as the name and, below, child 1 as the quantity, the same layout FoodOpen::open
  // expects. The index is unchecked and must be below the number of rows.
  std::string rowName(size_t i) const { return rows[i]->child(0).getComponent<engine::Label>()->text; }
  std::string rowQuantity(size_t i) const { return rows[i]->child(1).getComponent<engine::Label>()->text; }
};

// Builds one player page, one fact page and one recipe page under the canvas, then hands out
// openers that all write to them. Opening two cards in turn therefore shows what the second leaves
// of the first.
class PagesTest : public AlbumTest {
 protected:
  PlayerPage playerPage;
  FactPage factPage;
  RecipePage recipePage;

  // Leaves both buttons' card arrays empty; tests that follow a button have to fill them first.
  PagesTest() {
    engine::SceneObject& p = object("PlayerPage");
    playerPage = {&label("Name", &p),  &label("Country", &p), &label("Dish", &p),
                  &image("Avatar", &p), &image("Flag", &p),   &image("Panel", &p), &image("DishPicture", &p),
                  object("FactButton", &p).addComponent<OpenFactFromPlayerInf>(),
                  object("RecipeButton", &p).addComponent<OpenFoodFromCard>()};
    engine::SceneObject& f = object("FactPage");
    factPage = {&label("Name", &f), &label("Personal", &f), &label("Statistics", &f), &label("Interview", &f), &image("Picture", &f)};
    engine::SceneObject& r = object("RecipePage");
    recipePage = {&label("Name", &r), &label("Time", &r), &label("Preparation", &r), &image("Picture", &r), &image("Panel", &r), {}};
    engine::SceneObject& rows = object("Rows", &r);
    // Rows start hidden, so a row seen active was activated by open. The name label is created
    // before the quantity label because FoodOpen finds them by child position.
    for (int i = 0; i < 8; ++i) {
      engine::SceneObject& row = object("Row" + std::to_string(i), &rows);
      row.setActive(false);
      label("Ingredient", &row);
      label("Quantity", &row);
      recipePage.rows.push_back(&row);
    }
  }

  // A player entry bound to the shared player page.
  PlayerInfoOpen& playerEntry(const Card& card, const std::string& name, engine::SceneObject* list) {
    // The object's name ends up in the paths of expected log lines, such as /Canvas/Players/P3. A
    // null list puts the entry directly under the canvas.
    engine::SceneObject& e = object(name, list);
    auto* info = e.addComponent<PlayerInfoOpen>();
    info->playerData = card.infoRef();
    info->foodData = card.foodRef();
    info->playerName = playerPage.name;
    info->cantru = playerPage.country;
    info->foodName = playerPage.dish;
    info->avatar = playerPage.avatar;
    info->flag = playerPage.flag;
    info->panel = playerPage.panel;
    info->food = playerPage.dishPicture;
    info->factNum = playerPage.factButton;
    info->foodNum = playerPage.recipeButton;
    return *info;
  }
  // Named after the player, which the expected error texts repeat. The record's path also carries
  // that name, but pageOf compares the playerName inside the record.
  FactOpen& factOpener(const Card& card, engine::SceneObject* list) {
    auto* f = object("Fact " + card.info->playerName, list).addComponent<FactOpen>();
    f->data = card.factRef();
    f->name = factPage.name;
    f->icon = factPage.picture;
    f->param = factPage.personal;
    f->stat = factPage.statistics;
    f->interview = factPage.interview;
    return *f;
  }
  // Gets the rows in page order, so ingredient i lands in rows[i] and shownRows can be read by
  // ingredient index.
  FoodOpen& recipeOpener(const Card& card, engine::SceneObject* list = nullptr) {
    auto* f = object("Recipe " + card.food->foodName, list).addComponent<FoodOpen>();
    f->data = card.foodRef();
    f->name = recipePage.name;
    f->icon = recipePage.picture;
    f->panel = recipePage.panel;
    f->person = recipePage.time;
    f->recept = recipePage.preparation;
    for (auto* row : recipePage.rows) f->ingridients.emplace_back(row);
    return *f;
  }

  // Reads each row's own active flag, the one FoodOpen::open sets, whatever the state of its
  // parents.
  std::vector<bool> shownRows() const {
    std::vector<bool> out;
    for (auto* row : recipePage.rows) out.push_back(row->activeSelf());
    return out;
  }
};

// Calls the method by its described name, as a scene binding would, so the registration is tested
// too. The buttons' arrays are empty here, which only makes pageOf warn and fall back to the
// place.
TEST_F(PagesTest, ThePlayerPageShowsThePlayersRecord) {
  Card card = makeCard("Malo Bréhaut", "Crêpes au sucre");
  PlayerInfoOpen& entry = playerEntry(card, "Malo", nullptr);
  engine::callMethod(entry, "openPlayerInfo");
  EXPECT_EQ(playerPage.name->text, "Malo\nBréhaut");
  EXPECT_EQ(playerPage.country->text, "Pays de Malo Bréhaut");
  EXPECT_EQ(playerPage.dish->text, "Crêpes au sucre");
  // Sprites are told apart by path, since picture gives each one the same plain 2 by 2 texture.
  EXPECT_EQ(playerPage.avatar->sprite.path, "Avatars/Malo Bréhaut");
  EXPECT_EQ(playerPage.flag->sprite.path, "Flags/Malo Bréhaut");
  EXPECT_EQ(playerPage.panel->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(playerPage.dishPicture->sprite.path, "Food/Crêpes au sucre");
}

// The name has two spaces and breaks only at the first; the other texts keep the player's name
// unbroken.
TEST_F(PagesTest, TheFactPageShowsTheFactRecord) {
  Card card = makeCard("Jean Paul Nkemba", "Ndolé");
  factOpener(card, nullptr).open();
  EXPECT_EQ(factPage.name->text, "Jean\nPaul Nkemba");
  EXPECT_EQ(factPage.picture->sprite.path, "Facts/Jean Paul Nkemba");
  EXPECT_EQ(factPage.personal->text, "<b>Né</b> à Lisière, Jean Paul Nkemba");
  EXPECT_EQ(factPage.statistics->text, "Buts : 12, Jean Paul Nkemba");
  EXPECT_EQ(factPage.interview->text, "« J'aime le ballon », Jean Paul Nkemba");
}

TEST_F(PagesTest, TheRecipePageShowsTheDishAndOneRowPerIngredient) {
  Card card = makeCard("Malo Bréhaut", "Crêpes au sucre", 3);
  recipeOpener(card).open();
  EXPECT_EQ(recipePage.name->text, "Crêpes au sucre");
  EXPECT_EQ(recipePage.picture->sprite.path, "Food/Crêpes au sucre");
  EXPECT_EQ(recipePage.panel->color, (engine::Color{0.9f, 0.8f, 0.7f, 1}));
  EXPECT_EQ(recipePage.time->text, "20 min · 2 personnes, Crêpes au sucre");
  EXPECT_EQ(recipePage.preparation->text, "Mélanger, Crêpes au sucre");
  EXPECT_EQ(shownRows(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
  // makeCard numbers its ingredients from 1, so row 0 holds "Crêpes au sucre 1" with "10 g" and
  // row 2 ends in 3 with "30 g".
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(recipePage.rowName(i), "Crêpes au sucre " + std::to_string(i + 1));
    EXPECT_EQ(recipePage.rowQuantity(i), std::to_string((i + 1) * 10) + " g");
  }
}

// The second opening has to hide rows 2 to 6, which the first one showed; row 7 was never shown.
TEST_F(PagesTest, AShortRecipeAfterALongOneShowsNoStaleRows) {
  Card longer = makeCard("Malo Bréhaut", "Crêpes au sucre", 7);
  Card shorter = makeCard("Yanis", "Ndolé", 2);
  recipeOpener(longer).open();
  EXPECT_EQ(shownRows(), (std::vector<bool>{true, true, true, true, true, true, true, false}));
  recipeOpener(shorter).open();
  EXPECT_EQ(shownRows(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
  EXPECT_EQ(recipePage.rowName(1), "Ndolé 2");
}

// Ten ingredients meet eight rows: row 7 takes the eighth ingredient, and the last two appear only
// in the log. Nothing is thrown, so the page stays usable.
TEST_F(PagesTest, MoreIngredientsThanRowsFillEveryRowAndAreReported) {
  Card card = makeCard("Malo Bréhaut", "Couscous", 10);
  recipeOpener(card).open();
  EXPECT_EQ(shownRows(), std::vector<bool>(8, true));
  EXPECT_EQ(recipePage.rowName(7), "Couscous 8");
  EXPECT_TRUE(logged({"FoodOpen on /Canvas/Recipe Couscous", "8 ingredient rows", "\"Couscous\" has 10 ingredients"}));
}

// The name label is resolved before the missing one, so an open that wrote as it went would
// already have replaced "before".
TEST_F(PagesTest, APageWithAMissingPartIsReportedAndLeftAsItWas) {
  Card card = makeCard("Malo Bréhaut", "Crêpes au sucre");
  FactOpen& opener = factOpener(card, nullptr);
  opener.stat = nullptr;
  factPage.name->text = "before";
  try {
    opener.open();
    FAIL() << "expected a SceneDataError";
  } catch (const SceneDataError& e) {
    EXPECT_STREQ(e.what(), "FactOpen on /Canvas/Fact Malo Bréhaut: the field \"stat\" is not set");
  }
  EXPECT_EQ(factPage.name->text, "before");
}

// Adds the lists and the buttons' arrays, so that an entry's place in the player list can differ
// from its card's index in the arrays.
class PageButtonsTest : public PagesTest {
 protected:
  // Keep this at ten or fewer: the sorting test takes the last character of a player's name as the
  // card's number.
  static constexpr int kCards = 5;
  std::vector<Card> cards = [] {
    std::vector<Card> out;
    for (int i = 0; i < kCards; ++i) out.push_back(makeCard("Joueur " + std::to_string(i), "Plat " + std::to_string(i)));
    return out;
  }();
  // Null until album has run, so openFromPlace must come after it.
  engine::SceneObject* players = nullptr;

  // The three lists, with the page buttons' arrays in the scene's list
  // order; the player list is sorted as it is created.
  void album() {
    engine::SceneObject& facts = object("Facts");
    engine::SceneObject& recipes = object("Recipes");
    players = &object("Players");
    // Inactive while it is filled and activated last, so that sorting finds its entries and their
    // components in place.
    players->setActive(false);
    std::vector<engine::Ref<engine::SceneObject>> entries;
    for (int i = 0; i < kCards; ++i) {
      const Card& c = cards[static_cast<size_t>(i)];
      PlayerInfoOpen& entry = playerEntry(c, "P" + std::to_string(i), players);
      object("Cover", &entry.object());
      entry.object().addComponent<engine::Button>();
      entry.object().addComponent<CardCheak>();
      entries.emplace_back(&entry.object());
      // The arrays keep card order, entry i for card i, however the player list is sorted later.
      playerPage.factButton->card.emplace_back(&factOpener(c, &facts));
      playerPage.recipeButton->card.emplace_back(&recipeOpener(c, &recipes));
    }
    players->addComponent<CardSorting>()->card = entries;
    players->setActive(true);
  }

  void openFromPlace(int place) {
    players->child(static_cast<size_t>(place)).getComponent<PlayerInfoOpen>()->openPlayerInfo();
  }
};

// Nothing is collected, so the list keeps its order and P2 stands at place 2. Place and array
// index agree here; the sorting test covers the case where they differ.
TEST_F(PageButtonsTest, InAnUnsortedListTheThirdEntryOpensEntryTwoOfTheArrays) {
  album();
  openFromPlace(2);
  EXPECT_EQ(playerPage.factButton->number, 2);
  EXPECT_EQ(playerPage.recipeButton->number, 2);
  engine::callMethod(*playerPage.factButton, "openCard");
  EXPECT_EQ(factPage.name->text, "Joueur\n2");
}

// Cards are collected before album runs, because the list is sorted while it is being built.
TEST_F(PageButtonsTest, AfterSortingEachPlayerPageOpensThatPlayersFactsAndRecipe) {
  collect("Joueur 3");
  collect("Joueur 1");
  album();
  // An ASSERT, as the loop proves little without this order: place 0 is card 1, place 1 is card 3,
  // place 2 is card 0 and place 3 is card 2. A button following the place would open the wrong
  // page in those four cases.
  ASSERT_EQ(childNames(*players), (std::vector<std::string>{"P1", "P3", "P0", "P2", "P4"}));
  for (int place = 0; place < kCards; ++place) {
    openFromPlace(place);
    const std::string player = players->child(static_cast<size_t>(place)).getComponent<PlayerInfoOpen>()->playerData->playerName;
    SCOPED_TRACE(player);
    playerPage.factButton->openCard();
    EXPECT_EQ(factPage.name->text, twoLineName(player));
    playerPage.recipeButton->openCard();
    // "Joueur 3" ends in 3, and the same card's dish is "Plat 3". The next check ties the recipe
    // to the dish named on the player page.
    EXPECT_EQ(recipePage.name->text, "Plat " + player.substr(player.size() - 1));
    EXPECT_EQ(playerPage.dish->text, recipePage.name->text);
  }
}

TEST_F(PageButtonsTest, ArraysWithoutThisPlayersPagesFallBackToTheEntrysPlace) {
  album();
  // The pages stay in the array but lose their records, so the name comparison has nothing to
  // match and pageOf returns place 3, where P3 stands unsorted.
  for (auto& page : playerPage.factButton->card) page->data = {};
  openFromPlace(3);
  EXPECT_EQ(playerPage.factButton->number, 3);
  EXPECT_EQ(playerPage.recipeButton->number, 3) << "the recipes are still found by their record";
  EXPECT_TRUE(logged({"PlayerInfoOpen on /Canvas/Players/P3", "no entry of the facts button's card array"}));
}

// Sets number directly, bypassing openPlayerInfo. With five entries the last valid index is 4, so
// 5 is the first value past the end and -1 the first below the start.
TEST_F(PageButtonsTest, ANumberOutsideTheArrayIsRefused) {
  album();
  playerPage.recipeButton->number = 5;
  EXPECT_THROW(playerPage.recipeButton->openCard(), SceneDataError);
  playerPage.factButton->number = -1;
  try {
    playerPage.factButton->openCard();
    FAIL() << "expected a SceneDataError";
  } catch (const SceneDataError& e) {
    EXPECT_STREQ(e.what(), "OpenFactFromPlayerInf on /Canvas/PlayerPage/FactButton: number -1 is outside the card array, which has 5 entries");
  }
}

}  // namespace
}  // namespace collection::album_test
