// Search scrolls a list to the entry whose name contains the query; the
// search bar docks in the header while the list is scrolled down.

#include "collection/album_search.h"

#include <functional>

#include "collection/album_entries.h"
#include "collection/album_test_support.h"
#include "collection/card_pages.h"
#include "engine/text/input_field.h"
#include "engine/ui/scroll_view.h"

namespace collection::album_test {
namespace {

TEST(LowerCase, LowersAsciiAndTheLettersOfEuropeanNames) {
  EXPECT_EQ(lowerCase("MALO Bréhaut"), "malo bréhaut");
  EXPECT_EQ(lowerCase("ÉLODIE ÇA ÀÖØÞ ŒUF ŸVES ŁUKASZ ŽIVKO ĞÜL"), "élodie ça àöøþ œuf ÿves łukasz živko ğül");
  EXPECT_EQ(lowerCase("× 12 · « »"), "× 12 · « »") << "signs stay as they are";
  EXPECT_EQ(lowerCase(std::string("A\xC3")), std::string("a\xC3")) << "a cut letter is kept, not read past";
}

const std::vector<std::string> kPlayers = {
    "Malo Bréhaut", "Yanis Ferrant", "Inès Carvalho", "Lucas Moreau",  "ÉMILE DUCROS",  "Sacha Lindqvist",
    "Noé Girard",   "Adama Koné",    "Théo Marchal",  "Jean Paul Nkemba", "Hugo Sarrazin", "Rayan Belkacem",
};
const std::vector<std::string> kDishes = {
    "Crêpes au sucre", "Tajine", "Pastéis", "Ratatouille", "Tarte à la sarriette", "Köttbullar",
    "Galette",         "Thiéboudienne", "Cassoulet", "Ndolé", "Pot-au-feu", "Chorba",
};

constexpr float kRowHeight = 200;

// The list's layout: the view (1000 high) at the centre of the 1080 x 1920
// canvas, its content hung from the view's top edge, entry j hung 200 j below
// the content's top. With the content's anchored height a, the content sits
// at world height 1460 + a, entry j at 1460 + a - 200 j, and the view's
// origin at 960, so one move of the search gives
//   a' = (1460 + a - 960) - ((1 + f)(1460 + a - 200 j) - 960)
//      = -f (1460 + a) + (1 + f) 200 j.
float expectedHeight(int j, float f, int passes, float start = 0) {
  float a = start;
  for (int i = 0; i < passes; ++i) a = -f * (1460 + a) + (1 + f) * kRowHeight * static_cast<float>(j);
  return a;
}

class SearchTest : public AlbumTest {
 protected:
  engine::ScrollView* view = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<engine::RectTransform*> rows;
  std::vector<engine::Ref<engine::SceneObject>> players;  // player entries outside the view
  std::vector<engine::Ref<engine::SceneObject>> recipes;  // the rows' objects, with a FoodOpen
  std::vector<Card> cards;

  SearchTest() {
    engine::SceneObject& v = object("View");
    v.addComponent<engine::RectTransform>()->sizeDelta = {1080, 1000};
    view = v.addComponent<engine::ScrollView>();
    view->horizontal = false;
    content = object("Content", &v).addComponent<engine::RectTransform>();
    content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
    content->sizeDelta = {1080, 35 * kRowHeight};
    view->content = content;
    engine::SceneObject& list = object("Players");
    for (size_t j = 0; j < kPlayers.size(); ++j) {
      cards.push_back(makeCard(kPlayers[j], kDishes[j]));
      auto* row = object("Row" + std::to_string(j), &content->object()).addComponent<engine::RectTransform>();
      row->anchorMin = row->anchorMax = row->pivot = {0.5f, 1};
      row->sizeDelta = {1000, kRowHeight};
      row->setAnchoredPosition({0, -kRowHeight * static_cast<float>(j)});
      row->object().addComponent<FoodOpen>()->data = cards.back().foodRef();
      rows.push_back(row);
      recipes.emplace_back(&row->object());
      engine::SceneObject& player = object("P" + std::to_string(j), &list);
      player.addComponent<PlayerInfoOpen>()->playerData = cards.back().infoRef();
      player.addComponent<CardCheak>();
      players.emplace_back(&player);
    }
    frames();
  }

  template <class S>
  S& search() {
    auto* s = object("Search").addComponent<S>();
    s->scrollRect = view;
    s->contentPanel = content;
    for (auto* r : rows) s->targets.emplace_back(r);
    return *s;
  }
  SearchPlayer& playerSearch() {
    auto& s = search<SearchPlayer>();
    s.playerCard = players;
    return s;
  }

  float height() const { return content->anchoredPosition().y; }
};

TEST_F(SearchTest, ANameScrollsItsEntryIntoViewWhateverTheCase) {
  struct Case {
    std::string query;
    int entry;
  } cases[] = {{"nkemba", 9}, {"NKEMBA", 9}, {"NkEmBa", 9}, {"BRÉHAUT", 0}, {"bréhaut", 0}, {"émile", 4}, {"Noé", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    content->setAnchoredPosition({0, 0});
    playerSearch().searchPlayer(c.query);
    EXPECT_NEAR(height(), expectedHeight(c.entry, 0.5f, 5), 1e-2);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
    world.destroyImmediate(*world.findPath("/Canvas/Search"));
  }
  // The tenth player, worked out by hand: 1970, 985, 1477.5, 1231.25, 1354.375.
  EXPECT_NEAR(expectedHeight(9, 0.5f, 5), 1354.375f, 1e-3);
}

TEST_F(SearchTest, TheMatchEndsInsideTheView) {
  SearchPlayer& s = playerSearch();
  struct Case {
    std::string query;
    size_t row;
  } cases[] = {{"nkemba", 9}, {"belkacem", 11}, {"malo", 0}};
  for (const auto& c : cases) {
    s.searchPlayer(c.query);
    engine::UiSystem::layoutNow(world);
    const float y = rows[c.row]->object().position().y;  // the row's top edge
    EXPECT_GT(y, 460) << c.query;
    EXPECT_LT(y, 1460) << c.query;
  }
}

TEST_F(SearchTest, NoMatchLeavesTheListAndAnEmptyQueryScrollsToTheTop) {
  SearchPlayer& s = playerSearch();
  content->setAnchoredPosition({0, 250});
  s.searchPlayer("zzz");
  EXPECT_FLOAT_EQ(height(), 250);
  s.searchPlayer("");
  EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-4);
  EXPECT_NEAR(height(), 0, 1e-2);
}

TEST_F(SearchTest, OfSeveralMatchesTheLastIsBroughtIntoView) {
  // "ma": Malo (0), Adama (7), Marchal (8).
  playerSearch().searchPlayer("ma");
  EXPECT_NEAR(height(), expectedHeight(8, 0.5f, 5), 1e-2);
}

TEST_F(SearchTest, TheFactListComparesItsPlayersNamesInThreeMoves) {
  auto& s = search<SearchFact>();
  s.playerName = players;
  s.searchFact("sacha");
  EXPECT_NEAR(height(), expectedHeight(5, 0.5f, 3), 1e-2);
}

TEST_F(SearchTest, TheRecipeListFindsDishesAndPlayersAndStopsAtTheLaterOne) {
  auto& s = search<SearchFood>();
  s.foodCard = recipes;
  s.playerCard = players;
  struct Case {
    std::string query;
    int entry;
  } cases[] = {
      {"THIÉBOU", 7},  // a dish
      {"lindqvist", 5},  // a player
      {"sar", 10},  // the dish of 4 ("sarriette") and the player of 10 (Sarrazin)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    content->setAnchoredPosition({0, 0});
    s.searchFood(c.query);
    EXPECT_NEAR(height(), expectedHeight(c.entry, 0.4f, 5), 1e-2);
  }
}

TEST_F(SearchTest, EntriesWithoutTargetsOrNamesAreReportedAndSkipped) {
  SearchPlayer& s = playerSearch();
  s.targets.resize(9);              // none for Nkemba (9) and beyond
  s.playerCard[3] = engine::Ref<engine::SceneObject>(&object("Plain"));  // no CardCheak
  content->setAnchoredPosition({0, 250});
  s.searchPlayer("nkemba");
  EXPECT_FLOAT_EQ(height(), 250);
  EXPECT_TRUE(logged({"SearchPlayer on /Canvas/Search", "entry 9 matches but \"targets\" has only 9 entries"}));
  EXPECT_TRUE(logged({"SearchPlayer on /Canvas/Search", "/Canvas/Plain (entry 3 of \"playerCard\") has no CardCheak"}));
  s.searchPlayer("malo");
  EXPECT_NEAR(height(), expectedHeight(0, 0.5f, 5, 250), 1e-2) << "the others are still found";
}

TEST_F(SearchTest, TheSearchFieldDrivesTheSearchThroughItsBinding) {
  SearchPlayer& s = playerSearch();
  auto* field = object("Field").addComponent<engine::InputField>();
  field->onValueChanged.bound().push_back({engine::Ref<engine::SceneObject>(&s.object()), "SearchPlayer", "searchPlayer", nullptr});
  field->setText("nkemba");
  EXPECT_NEAR(height(), expectedHeight(9, 0.5f, 5), 1e-2);
  field->setText("");
  EXPECT_NEAR(height(), 0, 1e-2);
}

// The bar at home, under a panel in the list, and the header above the list.
class SearchBarTest : public SearchTest {
 protected:
  engine::SceneObject* home = nullptr;
  engine::SceneObject* header = nullptr;
  engine::SceneObject* bar = nullptr;
  TransformSearchPanel* dock = nullptr;

  SearchBarTest() {
    auto* homeRect = object("Home", &content->object()).addComponent<engine::RectTransform>();
    homeRect->sizeDelta = {1080, 150};
    homeRect->anchorMin = homeRect->anchorMax = homeRect->pivot = {0.5f, 1};
    home = &homeRect->object();
    auto* headerRect = object("Header").addComponent<engine::RectTransform>();
    headerRect->sizeDelta = {1080, 200};
    headerRect->setAnchoredPosition({0, 860});
    header = &headerRect->object();
    bar = &object("Bar", home);
    bar->addComponent<engine::RectTransform>()->sizeDelta = {900, 100};
    dock = object("Dock").addComponent<TransformSearchPanel>();
    dock->searchPanel = bar;
    dock->lastPosition = home;
    dock->upPanel = header;
    dock->x = 0;
    dock->y = -40;
    dock->discharge();
    // The scroll view tells the dock where it is, as the scene binds it.
    view->onValueChanged.bound().push_back({engine::Ref<engine::SceneObject>(&dock->object()), "TransformSearchPanel", "changePosition", nullptr});
    frames();
  }
};

TEST_F(SearchBarTest, TheBarDocksInTheHeaderPast97PercentAndReturnsHomeAboveIt) {
  struct Step {
    float position;
    bool docked;
  } steps[] = {{0.99f, false}, {0.969f, true}, {0.5f, true}, {0.0f, true}, {0.96f, true}, {0.975f, false}, {1.0f, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.position);
    view->setVerticalNormalizedPosition(step.position);
    ASSERT_NEAR(view->verticalNormalizedPosition(), step.position, 1e-4);
    if (step.docked) {
      EXPECT_EQ(bar->parent(), header);
    } else {
      EXPECT_EQ(bar->parent(), home);
      EXPECT_EQ(bar->localPosition(), (engine::Vec3{0, -40, 0}));
    }
  }
}

TEST_F(SearchBarTest, DockingKeepsThePlaceOnScreenAndDischargeGoesHome) {
  engine::UiSystem::layoutNow(world);
  const engine::Vec3 onScreen = bar->position();
  dock->changePosition({0, 0.5f});
  EXPECT_EQ(bar->parent(), header);
  EXPECT_NEAR(bar->position().y, onScreen.y, 1e-3);
  dock->discharge();
  EXPECT_EQ(bar->parent(), home);
  EXPECT_EQ(bar->localPosition(), (engine::Vec3{0, -40, 0}));
  dock->changePosition({0, 0.97f});
  EXPECT_EQ(bar->parent(), header) << "0.97 itself counts as scrolled down";
  dock->changePosition({0, 0.9701f});
  EXPECT_EQ(bar->parent(), home);
}

// A search moves the list in one step, carrying the bar off the screen
// before the scroll view tells the dock: the bar then rests in the header.
TEST_F(SearchBarTest, ABarCarriedOffTheScreenDocksInsideTheHeader) {
  content->setAnchoredPosition(content->anchoredPosition() + engine::Vec2(0, 2000));
  engine::UiSystem::layoutNow(world);
  frames();
  ASSERT_EQ(bar->parent(), header) << "the scroll view told the dock about the move";
  const engine::Rect b = bar->getComponent<engine::RectTransform>()->screenRect();
  const engine::Rect h = header->getComponent<engine::RectTransform>()->screenRect();
  EXPECT_GE(b.y, h.y - 0.5f);
  EXPECT_LE(b.max().y, h.max().y + 0.5f) << "drawn inside the header, at its top edge";
  EXPECT_NEAR(b.max().y, h.max().y, 0.5f);
}

}  // namespace
}  // namespace collection::album_test
