// The album tab of the real app, driven through the automation protocol:
// two cards collected as the scanning scene records them, then the
// counters, the order and look of the lists, the search and its bar, and
// the three detail pages of the second card after sorting.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;
using namespace tavi::e2e::req;

// These strings are built from one another, and globals of one file are initialised from top to
// bottom: kLists must stay above the three paths that append to it, and kFactPage above kFactText.
const std::string kLists = "/Canvas/AlbumPanel/Lists";
const std::string kPlayers = kLists + "/Players/View/Content/Entries";
const std::string kFacts = kLists + "/Facts/View/Content/Entries";
const std::string kRecipes = kLists + "/Recipes/View/Content/Entries";
const std::string kPlayerPage = "/Canvas/AlbumPanel/PlayerPage";
const std::string kFactPage = "/Canvas/AlbumPanel/FactPage";
const std::string kFactText = kFactPage + "/Body/Content";
const std::string kRecipePage = "/Canvas/AlbumPanel/RecipePage";


// A card's record as the cards generator wrote it.
Json record(const std::string& kind, int card) {
  // A card number below ten gets a leading zero, as in the scene's entry names: kind "DataFact"
  // and card 7 read DataFact_07.json. Expected texts thus come from the records and need no copy
  // in the tests.
  const std::string file = std::string(TAVI_SOURCE_ASSETS) + "/Cards/" + kind + "_" + (card < 10 ? "0" : "") + std::to_string(card) + ".json";
  std::ifstream in(file);
  // The exception fails the running test with the path in its message; going on would end in a
  // parse error that names no file.
  if (!in) throw std::runtime_error("cannot read " + file);
  return Json::parse(in);
}

// Records the run's requests by name, so checks read as what they ask.
struct Script {
  // A request's place in this list is also the place of its answer in the run's results, so steps
  // may be appended freely, but inserting or erasing one shifts every index handed out after it.
  std::vector<Json> steps;
  size_t add(Json request) {
    steps.push_back(std::move(request));
    return steps.size() - 1;
  }
};

// A returning user in the album tab, with the cards of `players` collected
// the way the scanning scene's SaveCard records them.
Script album(const std::vector<std::string>& players) {
  // The store is filled before the scene loads, so the album starts up with these cards already
  // collected. The frames after the load and after the click let the scene react before the
  // caller's own steps read from it.
  Script s;
  s.add(storeString("Plicity", "true"));
  s.add(storeString("Tutorial", "true"));
  for (auto& player : players) s.add(storeString(player, "true"));
  // Written even for an empty list, where it stores 0; the last test relies on this step's
  // position.
  s.add(storeInt("CardOpen", static_cast<int>(players.size())));
  s.add(Json{{"op", "load"}, {"scene", "MainMenu"}});
  s.add(frames(2));
  s.add(click("/Canvas/Header/AlbumTab"));
  s.add(frames(3));
  return s;
}

// Both arguments are arrays of x, y, width and height. Each edge may stick out by half a unit,
// which absorbs rounding: against an outer x of 0, an inner x of -0.4 passes and -0.6 does not.
bool inside(const Json& inner, const Json& outer) {
  const double x = inner[0], y = inner[1], w = inner[2], h = inner[3];
  const double ox = outer[0], oy = outer[1], ow = outer[2], oh = outer[3];
  return x >= ox - 0.5 && y >= oy - 0.5 && x + w <= ox + ow + 0.5 && y + h <= oy + oh + 0.5;
}

// Gives a name the look it has on the detail pages: the first space becomes a line break and later
// spaces stay. A name without a space comes back unchanged.
std::string twoLines(std::string name) {
  if (auto space = name.find(' '); space != std::string::npos) name[space] = '\n';
  return name;
}

Json field(const std::string& path, const std::string& component, const std::string& name) {
  return Json{{"op", "get"}, {"path", path}, {"component", component}, {"field", name}};
}

// Every entry of the three lists carries its own card's records and key,
// so the album and the scanning scene agree on which card is which.
TEST(AlbumFlow, EveryEntryIsBoundToItsOwnCardsRecords) {
  // No card is collected here: the bindings must hold whatever the player owns.
  Script s = album({});
  s.add(click("/Canvas/AlbumPanel/Tabs/RecipesTab"));
  s.add(Json{{"op", "run"}, {"seconds", 0.5}});
  // Holds, for each card, the index of the first of its seven requests; the other six are found by
  // counting on from it.
  std::vector<size_t> first;
  for (int i = 0; i < 35; ++i) {
    const std::string id = std::string(i < 10 ? "0" : "") + std::to_string(i);
    // The seven requests from here on are read back below as k to k + 6, so their order and number
    // must match the expectations. Nine steps come before the loop, so card 2 starts at 9 + 2 * 7
    // = 23 and its last answer is at 29.
    first.push_back(s.add(field(kPlayers + "/Player_" + id, "PlayerInfoOpen", "playerData")));
    s.add(field(kPlayers + "/Player_" + id, "PlayerInfoOpen", "foodData"));
    s.add(field(kPlayers + "/Player_" + id, "CardCheak", "playerName"));
    s.add(field(kFacts + "/Fact_" + id, "FactCheak", "name"));
    s.add(field(kFacts + "/Fact_" + id, "FactOpen", "data"));
    s.add(field(kRecipes + "/Recipe_" + id, "FoodCheck", "name"));
    s.add(field(kRecipes + "/Recipe_" + id, "FoodOpen", "data"));
  }
  const size_t rows = s.add(field(kRecipes + "/Recipe_00", "FoodOpen", "ingridients"));

  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, s.steps);
  // A fatal check, because the answers read below mean nothing if the run itself failed.
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  size_t longest = 0;
  for (int i = 0; i < 35; ++i) {
    const std::string id = std::string(i < 10 ? "0" : "") + std::to_string(i);
    SCOPED_TRACE("card " + id);
    const Json player = record("DataInfo", i)["playerName"];
    const size_t k = first[static_cast<size_t>(i)];
    EXPECT_EQ(r.at(k)["value"], "Cards/DataInfo_" + id);
    EXPECT_EQ(r.at(k + 1)["value"], "Cards/DataFood_" + id);
    // The player's name is the key a card is collected under, so the components of the three lists
    // must agree on it letter for letter; a single difference would leave a collected card locked
    // in one of them.
    EXPECT_EQ(r.at(k + 2)["value"], player);
    EXPECT_EQ(r.at(k + 3)["value"], player);
    EXPECT_EQ(r.at(k + 4)["value"], "Cards/DataFact_" + id);
    EXPECT_EQ(r.at(k + 5)["value"], player);
    EXPECT_EQ(r.at(k + 6)["value"], "Cards/DataFood_" + id);
    longest = std::max(longest, record("DataFood", i)["ingredients"].size());
  }
  // One entry's rows stand for the recipe page's capacity: a recipe with more ingredients than
  // rows could not be shown whole.
  EXPECT_GE(r.at(rows)["value"].size(), longest) << "a row for every ingredient of the longest recipe";
}

// Each request reads the state at its own point in the script, so the clicks between the readings
// matter: the lists are inspected tab by tab, and the checks run together once the program has
// ended.
TEST(AlbumFlow, CollectedCardsAreCountedUnlockedAndFirstInTheirLists) {
  const std::string player3 = record("DataInfo", 3)["playerName"], player7 = record("DataInfo", 7)["playerName"];
  Script s = album({player3, player7});
  const size_t playersCount = s.add(text(kLists + "/Players/View/Content/Home/Counter/Text"));
  const size_t players = s.add(object(kPlayers));
  const size_t lock3 = s.add(object(kPlayers + "/Player_03/Lock"));
  const size_t lock0 = s.add(object(kPlayers + "/Player_00/Lock"));
  const size_t button7 = s.add(Json{{"op", "get"}, {"path", kPlayers + "/Player_07"}, {"component", "Button"}, {"field", "interactable"}});
  const size_t button0 = s.add(Json{{"op", "get"}, {"path", kPlayers + "/Player_00"}, {"component", "Button"}, {"field", "interactable"}});
  // Card 0 is not collected, so this click should do nothing; the page is read one frame later,
  // when it would have had time to open.
  s.add(click(kPlayers + "/Player_00"));
  s.add(frames(1));
  const size_t lockedClick = s.add(object(kPlayerPage));
  s.add(click("/Canvas/AlbumPanel/Tabs/FactsTab"));
  s.add(Json{{"op", "run"}, {"seconds", 0.5}});
  const size_t facts = s.add(object(kFacts));
  const size_t factName7 = s.add(object(kFacts + "/Fact_07/Name"));
  const size_t factLock0 = s.add(object(kFacts + "/Fact_00/Lock"));
  s.add(click("/Canvas/AlbumPanel/Tabs/RecipesTab"));
  s.add(Json{{"op", "run"}, {"seconds", 0.5}});
  const size_t recipesCount = s.add(text(kLists + "/Recipes/View/Content/Home/Counter/Text"));
  const size_t recipes = s.add(object(kRecipes));
  const size_t dish3 = s.add(object(kRecipes + "/Recipe_03/Dish"));
  const size_t recipeLock7 = s.add(object(kRecipes + "/Recipe_07/Lock"));
  const size_t recipeLock8 = s.add(object(kRecipes + "/Recipe_08/Lock"));

  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, s.steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(playersCount)["value"], "Nombre de cartes scanés : 2<color=#8C8C8C>/35</color>");
  EXPECT_EQ(r.at(recipesCount)["value"], "Collectionné : 2<color=#8C8C8C>/35</color>");

  // Collected first in card order, the others behind them in theirs.
  auto expectOrder = [](const Json& list, const std::string& prefix) {
    // The expected list is 03, 07, 00, 01, 02, 04, 05, 06, 08 and so on up to 34. The whole list
    // is compared, so a missing, doubled or misplaced entry fails too.
    std::vector<std::string> expected = {prefix + "03", prefix + "07"};
    for (int i = 0; i < 35; ++i)
      if (i != 3 && i != 7) expected.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_EQ(list["children"].get<std::vector<std::string>>(), expected) << prefix;
  };
  expectOrder(r.at(players), "Player_");
  expectOrder(r.at(recipes), "Recipe_");
  // The fact list is not sorted: it keeps the card order.
  EXPECT_EQ(r.at(facts)["children"][7], "Fact_07");

  EXPECT_EQ(r.at(lock3)["active"], false);
  EXPECT_EQ(r.at(lock0)["active"], true);
  EXPECT_EQ(r.at(button7)["value"], true);
  EXPECT_EQ(r.at(button0)["value"], false);
  EXPECT_EQ(r.at(lockedClick)["activeInHierarchy"], false) << "a locked player opens no page";
  EXPECT_EQ(r.at(factName7)["active"], true);
  EXPECT_EQ(r.at(factLock0)["active"], true);
  EXPECT_EQ(r.at(dish3)["active"], true);
  EXPECT_EQ(r.at(recipeLock7)["active"], false);
  EXPECT_EQ(r.at(recipeLock8)["active"], true);
}

// Card 7 is the useful case because sorting moves it from eighth place to second: a page that
// picked its record by position in the list would show another card's texts.
TEST(AlbumFlow, TheSecondCollectedPlayerOpensItsOwnPagesAfterSorting) {
  const Json info = record("DataInfo", 7), fact = record("DataFact", 7), food = record("DataFood", 7), food3 = record("DataFood", 3);
  Script s = album({record("DataInfo", 3)["playerName"], info["playerName"]});
  // Read before any page opens; the check on it below confirms that sorting really moved the
  // entry.
  const size_t place = s.add(object(kPlayers + "/Player_07"));
  // A longer recipe first, so the shorter one has rows to hide.
  s.add(click("/Canvas/AlbumPanel/Tabs/RecipesTab"));
  s.add(Json{{"op", "run"}, {"seconds", 0.5}});
  s.add(click(kRecipes + "/Recipe_03"));
  s.add(frames(1));
  s.add(click(kRecipePage + "/BackButton"));
  s.add(click("/Canvas/AlbumPanel/Tabs/PlayersTab"));
  s.add(Json{{"op", "run"}, {"seconds", 0.5}});

  s.add(click(kPlayers + "/Player_07"));
  s.add(frames(1));
  const size_t page = s.add(object(kPlayerPage));
  const size_t name = s.add(text(kPlayerPage + "/Panel/Name"));
  const size_t country = s.add(text(kPlayerPage + "/Country/Text"));
  const size_t dish = s.add(text(kPlayerPage + "/Dish/Name"));

  // From here the script goes from the player page to the fact page, back, and on to the recipe
  // page. Texts are read while their page is open, before the next click changes it.
  s.add(click(kPlayerPage + "/FactButton"));
  s.add(frames(1));
  const size_t factPage = s.add(object(kFactPage));
  const size_t factName = s.add(text(kFactText + "/Name"));
  const size_t personal = s.add(text(kFactText + "/Personal/Text"));
  const size_t statistics = s.add(text(kFactText + "/Statistics/Text"));
  const size_t interview = s.add(text(kFactText + "/Interview/Text"));
  s.add(click(kFactPage + "/BackButton"));
  s.add(frames(1));
  const size_t backOnPlayer = s.add(object(kPlayerPage));

  s.add(click(kPlayerPage + "/RecipeButton"));
  s.add(frames(1));
  const size_t recipeName = s.add(text(kRecipePage + "/Name"));
  const size_t time = s.add(text(kRecipePage + "/Time"));
  const size_t preparation = s.add(text(kRecipePage + "/Preparation/Text"));
  std::vector<size_t> rows, rowNames, rowQuantities;
  // The path has a fixed zero before the digit, so this loop works for Row_00 to Row_09; an
  // eleventh row would need another way to build the name.
  for (int i = 0; i < 10; ++i) {
    const std::string row = kRecipePage + "/Ingredients/Row_0" + std::to_string(i);
    rows.push_back(s.add(object(row)));
    rowNames.push_back(s.add(text(row + "/Name")));
    rowQuantities.push_back(s.add(text(row + "/Quantity")));
  }

  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, s.steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  // Fatal, since the rest of the test is about an entry that has changed place.
  ASSERT_EQ(r.at(place)["siblingIndex"], 1) << "card 7 is second after sorting";
  EXPECT_EQ(r.at(page)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(name)["value"], twoLines(info["playerName"]));
  EXPECT_EQ(r.at(country)["value"], info["countruName"]);
  EXPECT_EQ(r.at(dish)["value"], info["favoruiteDish"]);

  EXPECT_EQ(r.at(factPage)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(factName)["value"], twoLines(fact["playerName"]));
  EXPECT_EQ(r.at(personal)["value"], fact["personalInfo"]);
  EXPECT_EQ(r.at(statistics)["value"], fact["statistic"]);
  EXPECT_EQ(r.at(interview)["value"], fact["Interview"]);
  EXPECT_EQ(r.at(backOnPlayer)["activeInHierarchy"], true) << "closing the fact page shows the player page again";

  EXPECT_EQ(r.at(recipeName)["value"], food["foodName"]);
  EXPECT_EQ(r.at(time)["value"], food["timePerson"]);
  EXPECT_EQ(r.at(preparation)["value"], food["Preparation"]);
  const Json& items = food["ingredients"];
  // Guards the test's own premise: recipe 3, opened first, must have more ingredients than recipe
  // 7. Otherwise no row would be left over from it and the hidden-row check would prove nothing.
  ASSERT_LT(items.size(), food3["ingredients"].size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const bool used = i < items.size();
    EXPECT_EQ(r.at(rows[i])["active"], used);
    // Past the last ingredient there is no record to compare with, and indexing the constant array
    // there would be undefined. With six ingredients, rows 0 to 5 are compared and rows 6 to 9
    // need only be inactive.
    if (used) {
      EXPECT_EQ(r.at(rowNames[i])["value"], items[i]["name"]);
      EXPECT_EQ(r.at(rowQuantities[i])["value"], items[i]["quantity"]);
    }
  }
}

// Card 30 is not collected and both collected cards have lower numbers, so after sorting it still
// has 30 entries before it, far enough down that the search has to scroll to reach it.
TEST(AlbumFlow, TypingANameScrollsToItsEntryAndTheBarDocksWhileScrolled) {
  const Json late = record("DataInfo", 30);
  const std::string name = late["playerName"];
  Script s = album({record("DataInfo", 3)["playerName"], record("DataInfo", 7)["playerName"]});
  const std::string list = kLists + "/Players", bar = list + "/View/Content/Home/SearchBar";
  const size_t view = s.add(object(list + "/View"));
  const size_t before = s.add(object(kPlayers + "/Player_30"));
  // Part of the surname, upper-cased: the search ignores the case.
  std::string query = name.substr(name.find(' ') + 1, 4);
  // toupper is undefined for negative values, which a plain char can hold for the bytes of an
  // accented letter; hence the cast to unsigned char.
  for (auto& c : query) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  s.add(Json{{"op", "call"}, {"path", bar}, {"component", "InputField"}, {"method", "setText"}, {"arg", query}});
  s.add(frames(2));
  const size_t after = s.add(object(kPlayers + "/Player_30"));
  const size_t docked = s.add(object(list + "/Dock"));
  // This path exists once the bar has moved under the dock, so the request depends on the frames
  // run after typing.
  const size_t dockedBar = s.add(object(list + "/Dock/SearchBar"));
  const size_t canvas = s.add(object("/Canvas"));
  // The field is typed into where it now is.
  const size_t cleared =
      s.add(Json{{"op", "call"}, {"path", list + "/Dock/SearchBar"}, {"component", "InputField"}, {"method", "setText"}, {"arg", ""}});
  s.add(frames(2));
  const size_t home = s.add(object(list + "/View/Content/Home"));
  const size_t homeBar = s.add(object(bar));
  const size_t top = s.add(object(kPlayers + "/Player_03"));

  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, s.steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  // Read once, before the search, and used for every later comparison: the list's content scrolls
  // while its view stays in place.
  const Json& viewRect = r.at(view)["screenRect"];
  // The entry must start out of view, or finding it in view afterwards would not show that the
  // search scrolled.
  EXPECT_FALSE(inside(r.at(before)["screenRect"], viewRect)) << query;
  EXPECT_TRUE(inside(r.at(after)["screenRect"], viewRect)) << query;
  // The search scrolled the list down: the bar waits in the dock.
  EXPECT_EQ(r.at(docked)["children"], Json::array({"SearchBar"}));
  // ... and it is drawn there, at the top of the list, not carried off screen.
  const Json& canvasRect = r.at(canvas)["screenRect"];
  auto nearTheTop = [&](const Json& barRect) {
    // Rectangles start at their lower edge and y grows upwards, so y plus height is the top. In a
    // view 1000 high, the bar's top must lie less than 100 below the view's top.
    const double top = barRect[1].get<double>() + barRect[3].get<double>();
    const double viewTop = viewRect[1].get<double>() + viewRect[3].get<double>();
    return inside(barRect, canvasRect) && inside(barRect, viewRect) && viewTop - top < 0.1 * viewRect[3].get<double>();
  };
  EXPECT_TRUE(nearTheTop(r.at(dockedBar)["screenRect"])) << r.at(dockedBar)["screenRect"] << " in " << viewRect;
  EXPECT_EQ(r.at(cleared)["ok"], true) << r.at(cleared).dump();
  // Clearing the field goes back to the top, and the bar home.
  EXPECT_EQ(r.at(home)["children"], Json::array({"Counter", "SearchBar"}));
  EXPECT_TRUE(nearTheTop(r.at(homeBar)["screenRect"])) << r.at(homeBar)["screenRect"] << " in " << viewRect;
  // Card 3 leads the sorted list, so seeing its entry means the list is back at its start.
  EXPECT_TRUE(inside(r.at(top)["screenRect"], viewRect));
}

}  // namespace

// A card collected in an earlier run under a player's former name stays
// collected once the player is renamed: the next start moves its key.
TEST(AlbumFlow, ACardCollectedUnderAFormerNameStaysCollected) {
  const std::string former = "Pierre Louis Castagnol", now = record("DataInfo", 6)["playerName"];
  ASSERT_EQ(now, "Pierre-Louis Castagnol");
  // Both runs share this directory; the second one finds what the first one saved.
  tavi::e2e::DataDir data;
  // The earlier run, as the scanning scene recorded the card then.
  auto earlier = tavi::e2e::runTavi(data.path, {storeString(former, "true"), storeInt("CardOpen", 1)});
  // The migration runs at start-up, before any script step, so this run ends with the card still
  // under its former name and it is the next start that has to move it.
  ASSERT_EQ(earlier.exitCode, 0) << earlier.stderrText;

  Script s = album({});
  // With no players given, index 2 is the step that sets CardOpen to 0, which would overwrite the
  // saved 1. It must go before further steps are added, or the indexes kept below would be off by
  // one.
  s.steps.erase(s.steps.begin() + 2);  // keep the count the earlier run left
  const size_t oldKey = s.add(storeGet(former));
  const size_t newKey = s.add(storeGet(now));
  const size_t count = s.add(storeGet("CardOpen", "int"));
  const size_t lock = s.add(object(kPlayers + "/Player_06/Lock"));
  const size_t players = s.add(object(kPlayers));
  auto r = tavi::e2e::runTavi(data.path, s.steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_TRUE(r.at(oldKey)["value"].is_null()) << r.at(oldKey);
  EXPECT_EQ(r.at(newKey)["value"], "true");
  // Moving the key must not count the card a second time.
  EXPECT_EQ(r.at(count)["value"], 1);
  EXPECT_EQ(r.at(lock)["active"], false);
  EXPECT_EQ(r.at(players)["children"][0], "Player_06");
}
