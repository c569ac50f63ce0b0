// Writes the album and games tabs of the main menu, and the placeholder
// scene of the games still to come.
//
// The album: three lists (players, facts, recipes) of the 35 cards, each
// with its counter, its search bar that docks over the list while it is
// scrolled, and the three shared detail pages. Every entry's names, records
// and pictures come from the card records, so the album and the scanning
// scene use the same card keys. The games tab: the difficulty tier, and per
// game what the card count opens, with buttons into the games.
//
// The avatar tab and the avatar on the home panel come from
// tools/avatar/avatar_panel.cpp.
//
// The rest of the main menu is hand-written: the tool reads
// scenes/MainMenu.json, replaces its AlbumPanel, GamesPanel, AvatarPanel and
// HomeAvatar and writes it back (running it again gives the same bytes), and writes scenes/Soon.json.
// Usage: make_album_scene ASSETS_DIR

#include <cstdio>
#include <exception>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/avatar/avatar_panel.h"
#include "tools/support/scene_json.h"

namespace {

using namespace scene;

// Turns the card records into JSON scene objects and splices them into the text of an existing
// scene. readCards loads and checks the records first; small builders then make entries, lists and
// pages, and main hands each finished panel to replaceObject, which swaps it in by name. Objects
// refer to each other by absolute path strings, made from the constants and path functions below,
// so an object's name and the paths that mention it must change together. The menu is edited in
// memory and its file is opened for writing after the replacements have succeeded and the result
// parses as JSON.
constexpr int kCards = 35;
// The rows of the recipe page: as many as the longest recipe has ingredients.
constexpr int kIngredientRows = 10;

// The builders extend these roots to fill call targets and component fields. The last part of each
// must equal the name given to object() in albumPanel, gamesPanel and puzzlePanel; both are plain
// strings, so the compiler can't notice a mismatch.
const std::string kAlbum = "/Canvas/AlbumPanel";
const std::string kGames = "/Canvas/GamesPanel";
const std::string kPuzzle = "/Canvas/PuzzlePanel";
// kGreen and kGrey also go to SwitchLayouts as the selected and unselected colours, so the tab
// captions are written in the same colours they later switch between.
const std::string kGreen = "#1E5C34", kInk = "#2B2B2B", kGrey = "#9A9A9A", kButton = "#2E9E56", kLocked = "#B9C2B5";

// ---------------------------------------------------------------- building blocks

// A rectangle hung from its parent's top edge: `top` units below it, centred at x.
Json fromTop(double width, double height, double top, double x = 0) {
  // Anchor and pivot both sit at the middle of the top edge, and y grows upwards, hence the minus.
  // For example fromTop(1000, 270, 130) covers 130 to 400 units below the parent's top.
  return rect({{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {width, height}},
               {"anchoredPosition", {x, -top}}});
}
// A rectangle with its top-left corner at (left, top) from the parent's top-left corner.
Json topLeft(double left, double top, double width, double height) {
  // Mind the argument order: here the position comes before the size, while fromTop takes the size
  // first. All are doubles, so swapped arguments compile without a word.
  return rect({{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}, {"sizeDelta", {width, height}},
               {"anchoredPosition", {left, -top}}});
}
// The argument is const and stays as it is; the returned object is the one to put into the tree.
Json inactive(const Json& o) { return withState(o, false); }
// A null arg means that the method takes none, and the key is left out. Zero is not null, so the
// first tab's Show still gets its "arg": 0.
Json call(const std::string& target, const std::string& component, const std::string& method, Json arg = nullptr) {
  Json c = {{"target", target}, {"component", component}, {"method", method}};
  if (!arg.is_null()) c["arg"] = std::move(arg);
  return c;
}
// The extra keys are merged into the component; locked entries use this to start with interactable
// false.
Json button(Json onClick, Json extra = Json::object()) { return merged({{"type", "Button"}, {"onClick", std::move(onClick)}}, extra); }
// A green button with a white caption.
Json textButton(const std::string& name, Json rt, const std::string& caption, Json onClick, double size = 50) {
  // The components are placed as rectangle, image, button, and the caption is a child stretched
  // over them. pageButton later appends one more component to the returned object, so the result
  // must keep its "components" array.
  return object(name, {std::move(rt), image({{"sprite", "Scanning/button"}, {"color", kButton}}), button(std::move(onClick))},
                Json::array({object("Caption", {stretch(), label(caption, size, "#FFFFFF", {{"bold", true}})})}));
}
// The page argument is the path of the page to hide, and that object must carry an ObjectSwitch,
// which page() gives it. The button covers 30 to 330 across and 30 to 140 down, and the page
// layouts keep clear of that corner.
Json backButton(const std::string& page) {
  return textButton("BackButton", topLeft(30, 30, 300, 110), "‹ Retour", Json::array({call(page, "ObjectSwitch", "Hide")}), 46);
}

// One card's records, as the cards generator wrote them.
struct Card {
  // Counted from 0, while people see index + 1: the card with index 3 has id "03" and is shown as
  // number 4. File and object names use the id.
  int index;
  std::string id;  // "03"
  // Parsed from DataInfo, DataFact and DataFood of the same id. The entry builders read their
  // fields with at(), relying on readCards having touched them first.
  Json info, fact, food;
  // Read from the record at each call instead of being stored, so the record stays the single
  // source of the name. A missing field or one that isn't text throws.
  std::string player() const { return info.at("playerName").get<std::string>(); }
  std::string dish() const { return food.at("foodName").get<std::string>(); }
  // Text over the card's colour: dark on the light colours, white on the others.
  std::string ink() const {
    // The check comes before the parsing because stoi would accept a partly valid pair such as
    // "1G" as 1. A search result of 7 or more, or npos, means that the six characters after # are
    // hex digits. Anything after them is ignored.
    const std::string c = info.at("panelColor").get<std::string>();
    if (c.size() < 7 || c[0] != '#' || c.find_first_not_of("0123456789abcdefABCDEF", 1) < 7)
      throw std::runtime_error("panelColor \"" + c + "\" is not a #RRGGBB colour");
    // Reads two hex digits at the given offset and scales them to 0..1: "FF" gives 255 / 255 = 1.
    auto channel = [&](size_t at) { return std::stoi(c.substr(at, 2), nullptr, 16) / 255.0; };
    // A weighted brightness in which green counts most and blue least. #6DA1E6 gives about 0.61,
    // which is under 0.72, so its text is white. #F5C832 gives about 0.78 and gets the dark ink.
    const double luminance = 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
    return luminance > 0.72 ? kInk : "#FFFFFF";
  }
};

// Returns exactly kCards cards in index order or throws; a partial list never comes back. Other
// code leans on this: factsList sizes its column with kCards, and the path arrays are matched up
// by card position.
std::vector<Card> readCards(const std::string& assets) {
  std::vector<Card> cards;
  for (int i = 0; i < kCards; ++i) {
    const std::string id = twoDigits(i), dir = assets + "/Cards/";
    Card c{i, id, {}, {}, {}};
    // Errors from reading and from the field checks don't say which card was being handled, so
    // they are all caught here and given the card's id.
    try {
      c.info = readJson(dir + "DataInfo_" + id + ".json");
      c.fact = readJson(dir + "DataFact_" + id + ".json");
      c.food = readJson(dir + "DataFood_" + id + ".json");
      // Every field the scene takes, so a broken record is named here.
      for (const Json* j : {&c.info.at("playerName"), &c.info.at("avatar"), &c.info.at("panelColor"), &c.fact.at("icon"),
                            &c.food.at("foodName"), &c.food.at("foodImage"), &c.food.at("ingredients")})
        if (j->is_null()) throw std::runtime_error("a field is empty");
      // Called for its check alone: the colour is thrown away, but a bad panelColor stops the run
      // here, where the catch can still name the card.
      c.ink();
    } catch (const std::exception& e) {
      // Keeps the first message and adds the card and what to do about it. main prints the text
      // and ends with code 1.
      throw std::runtime_error(std::string(e.what()) + " (card " + id + "; write the card records again with make_cards)");
    }
    // Stands outside the try, so this message, which already names the record, isn't wrapped a
    // second time. The recipe page has a fixed number of rows, and an ingredient beyond them would
    // have no place to appear.
    if (c.food.at("ingredients").size() > static_cast<size_t>(kIngredientRows))
      throw std::runtime_error("DataFood_" + id + " has more than " + std::to_string(kIngredientRows) +
                               " ingredients; raise kIngredientRows so the recipe page has a row for each");
    cards.push_back(std::move(c));
  }
  return cards;
}

// ---------------------------------------------------------------- the three lists

// Where each list and its parts live.
struct List {
  // Also the name of the list's object under Lists, since listObject uses it directly and path()
  // ends with it.
  std::string name;  // "Players"
  // The path functions mirror the nesting that listObject builds: list, View, Content, Entries.
  // For the players the last one gives /Canvas/AlbumPanel/Lists/Players/View/Content/Entries.
  // Moving or renaming a level there means changing it here.
  std::string path() const { return kAlbum + "/Lists/" + name; }
  std::string view() const { return path() + "/View"; }
  std::string content() const { return view() + "/Content"; }
  std::string entries() const { return content() + "/Entries"; }
};
// These use kAlbum through path(), at call time. They are passed by reference and by pointer, so
// they must live as long as the program, which they do at namespace scope.
const List kPlayers{"Players"}, kFacts{"Facts"}, kRecipes{"Recipes"};

// Full path of a card's entry; the last part must equal the object name given in
// playerEntryObject. The three functions share one signature, so that paths() can take any of them
// as a pointer.
std::string playerEntry(const Card& c) { return kPlayers.entries() + "/Player_" + c.id; }
std::string factEntry(const Card& c) { return kFacts.entries() + "/Fact_" + c.id; }
std::string recipeEntry(const Card& c) { return kRecipes.entries() + "/Recipe_" + c.id; }

// Built from kAlbum while the program starts. Constants of one source file are initialised from
// top to bottom, so these must stay below kAlbum, and kFactText after kFactBody.
const std::string kPlayerPage = kAlbum + "/PlayerPage", kFactPage = kAlbum + "/FactPage", kRecipePage = kAlbum + "/RecipePage";
// The fact page's texts scroll, so long interviews keep a readable size.
const std::string kFactBody = kFactPage + "/Body", kFactText = kFactBody + "/Content";

// The padlock of a locked entry, and the card's number under it where the
// entry shows it nowhere else.
Json lockLook(const std::string& name, Json rt, const Card& c, double lockSize, bool withNumber) {
  // The padlock sits higher when a number follows. At size 110 it covers 49.5 to 159.5 units from
  // the top and the number starts at 165, ending at 225, above the player card's name bar at 244.
  // Without a number, size 100 starts at 70. Nothing in the lock is a raycast target, so it
  // doesn't catch the taps meant for the entry.
  Json children = Json::array({object("Padlock", {fromTop(lockSize, lockSize, lockSize * (withNumber ? 0.45 : 0.7)),
                                                  image({{"sprite", "Album/lock"}, {"raycastTarget", false}})})});
  if (withNumber)
    children.push_back(object("Number", {fromTop(300, 60, lockSize * 1.5), label("n° " + std::to_string(c.index + 1), 40, "#FFFFFF", {{"bold", true}})}));
  return object(name, {std::move(rt), image({{"color", kLocked}, {"raycastTarget", false}})}, children);
}

// A square card: the portrait, covered by the lock until collected, and the
// name in the card's colour below.
Json playerEntryObject(const Card& c) {
  // The entry is written in its locked state: the lock is active and the button below is not
  // interactable. The name bar is 76 high along the bottom edge, and long names shrink to 20 at
  // the least, since wrapping is off.
  const Json& info = c.info;
  Json lock = lockLook("Lock", stretch(), c, 110, true);
  Json name = object("Name",
                     {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {0, 76}}}),
                      image({{"color", info.at("panelColor")}, {"raycastTarget", false}})},
                     Json::array({object("Text", {stretch({{"sizeDelta", {-16, 0}}}),
                                                  label(c.player(), 32, c.ink(),
                                                        {{"bold", true}, {"autoSize", true}, {"minFontSize", 20}, {"wordWrap", false}})})}));
  // The click fills the shared page first and shows it second, so the page doesn't appear with the
  // previous player's data. The component's targets all lie in the one PlayerPage, so a child
  // renamed in playerPage() must be renamed here too. foodNum and factNum point at that page's two
  // buttons, which lead on to the same player's recipe and facts.
  return object(
      "Player_" + c.id,
      {rect({{"sizeDelta", {320, 320}}}),
       image({{"sprite", info.at("avatar")}}),
       button(Json::array({call(playerEntry(c), "PlayerInfoOpen", "openPlayerInfo"), call(kPlayerPage, "ObjectSwitch", "Show")}),
              {{"interactable", false}}),
       {{"type", "PlayerInfoOpen"},
        {"playerData", "Cards/DataInfo_" + c.id},
        {"foodData", "Cards/DataFood_" + c.id},
        {"playerName", kPlayerPage + "/Panel/Name"},
        {"cantru", kPlayerPage + "/Country/Text"},
        {"foodName", kPlayerPage + "/Dish/Name"},
        {"foodNum", kPlayerPage + "/RecipeButton"},
        {"factNum", kPlayerPage + "/FactButton"},
        {"avatar", kPlayerPage + "/Panel/Avatar"},
        {"flag", kPlayerPage + "/Country/Flag"},
        {"panel", kPlayerPage + "/Panel"},
        {"food", kPlayerPage + "/Dish/Picture"}},
       {{"type", "CardCheak"}}},
      Json::array({lock, name}));
}

// A row: a badge that turns white with the fact picture in it, the lock
// (hidden once collected), and the player's name with what the page holds.
Json factEntryObject(const Card& c) {
  // The disc is 120 wide and starts at 20, so its centre is at 80. The icon is 24 smaller than the
  // disc and stays inactive while the entry is locked.
  Json badge = object("Badge",
                      {rect({{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"pivot", {0, 0.5}}, {"sizeDelta", {120, 120}},
                             {"anchoredPosition", {20, 0}}}),
                       image({{"sprite", "Album/disc"}, {"color", kLocked}, {"raycastTarget", false}})},
                      Json::array({inactive(object("Icon", {stretch({{"sizeDelta", {-24, -24}}}),
                                                            image({{"sprite", c.fact.at("icon")}, {"raycastTarget", false}})}))}));
  // The padlock's x of 80 is the centre of the badge (20 + 120 / 2), so it lies on the disc.
  // Moving or resizing the badge means changing this number as well.
  Json lock = object("Lock", {stretch()},
                     Json::array({object("Padlock", {rect({{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"sizeDelta", {64, 64}},
                                                           {"anchoredPosition", {80, 0}}}),
                                                     image({{"sprite", "Album/lock"}, {"raycastTarget", false}})}),
                                  object("Text", {stretch({{"sizeDelta", {-160, 0}}, {"anchoredPosition", {75, 0}}}),
                                                  label("Carte n° " + std::to_string(c.index + 1), 34, kGrey,
                                                        {{"bold", true}, {"autoSize", true}, {"minFontSize", 22}, {"wordWrap", false}})})}));
  // Name and hint share the row's height: the name is anchored to the upper half, the hint to the
  // lower. Both are 200 narrower than the row and moved 90 to the right, so in a row of 1000 they
  // start at 190, clear of the badge that ends at 140.
  Json name = object("Name", {stretch({{"anchorMin", {0, 0.5}}, {"sizeDelta", {-200, -20}}, {"anchoredPosition", {90, -10}}}),
                              label(c.player(), 48, kGreen, {{"bold", true}, {"alignment", "left"}, {"autoSize", true}, {"minFontSize", 28}})});
  Json hint = object("Hint", {stretch({{"anchorMax", {1, 0.5}}, {"sizeDelta", {-200, -20}}, {"anchoredPosition", {90, 10}}}),
                              label("Infos · Statistiques · Interview", 34, kGrey, {{"alignment", "left"}})});
  // The click loads the fact, shows the page and then resets the scroll position, because all
  // entries share one Body and it could still stand where the last reader left it. The lock is the
  // visible part at first; name and hint are added inactive. FactCheak gets the Entries path
  // because a locked row also changes its parent's height.
  return object("Fact_" + c.id,
                {rect({{"sizeDelta", {1000, 198}}}),
                 image({{"sprite", "Album/box"}, {"color", "#FFFFFF"}}),
                 button(Json::array({call(factEntry(c), "FactOpen", "open"), call(kFactPage, "ObjectSwitch", "Show"),
                                     call(kFactBody, "ScrollView", "setVerticalNormalizedPosition", 1)}),
                        {{"interactable", false}}),
                 {{"type", "FactCheak"}, {"name", c.player()}, {"content", kFacts.entries()}},
                 {{"type", "FactOpen"},
                  {"data", "Cards/DataFact_" + c.id},
                  {"name", kFactText + "/Name"},
                  {"icon", kFactText + "/Icon"},
                  {"param", kFactText + "/Personal/Text"},
                  {"stat", kFactText + "/Statistics/Text"},
                  {"interview", kFactText + "/Interview/Text"}}},
                Json::array({badge, lock, inactive(name), inactive(hint)}));
}

// A square card: the dish's picture (off until collected) under a top strip
// with the card's number and player, the dish's name below once collected,
// and the lock over the picture.
Json recipeEntryObject(const Card& c) {
  // The bar with the dish's name is added inactive, so a locked card doesn't give the dish away.
  Json dish = object("Dish",
                     {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {0, 84}}}),
                      image({{"color", "#000000A0"}, {"raycastTarget", false}})},
                     Json::array({object("Text", {stretch({{"sizeDelta", {-16, -8}}}),
                                                  label(c.dish(), 30, "#FFFFFF", {{"bold", true}, {"autoSize", true}, {"minFontSize", 18}})})}));
  Json strip = object("Strip", {rect({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 60}}}),
                                image({{"color", c.info.at("panelColor")}, {"raycastTarget", false}})});
  Json number = object("Number", {topLeft(10, 0, 70, 60), label(std::to_string(c.index + 1), 34, c.ink(), {{"bold", true}})});
  // In a card of 320 the player's name runs from 84 to 308: 96 narrower than the card and moved 36
  // to the right. That puts it just after the number, whose box ends at 80.
  Json player = object("Player", {rect({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {-96, 60}},
                                        {"anchoredPosition", {36, 0}}}),
                                  label(c.player(), 28, c.ink(), {{"autoSize", true}, {"minFontSize", 18}, {"wordWrap", false}})});
  // Shortened by 60 at the top, the height of the strip, so the number and player stay readable on
  // a locked card. That is why lockLook is told to leave out its own number.
  Json lock = lockLook("Lock", stretch({{"sizeDelta", {0, -60}}, {"anchoredPosition", {0, -30}}}), c, 100, false);
  // The picture is written into the image but disabled, and the button can't be pressed yet. As
  // with the players, the open call comes before the page is shown. Every path in FoodOpen points
  // into the shared RecipePage.
  return object("Recipe_" + c.id,
                {rect({{"sizeDelta", {320, 320}}}),
                 image({{"sprite", c.food.at("foodImage")}, {"enabled", false}}),
                 button(Json::array({call(recipeEntry(c), "FoodOpen", "open"), call(kRecipePage, "ObjectSwitch", "Show")}),
                        {{"interactable", false}}),
                 {{"type", "FoodCheck"}, {"name", c.player()}},
                 {{"type", "FoodOpen"},
                  {"data", "Cards/DataFood_" + c.id},
                  {"name", kRecipePage + "/Name"},
                  {"icon", kRecipePage + "/Picture"},
                  {"panel", kRecipePage},
                  {"person", kRecipePage + "/Time"},
                  {"recept", kRecipePage + "/Preparation/Text"},
                  {"ingridients", [] {
                     // Lists the recipe page's rows, Row_00 to Row_09, through a lambda called on
                     // the spot. The names and the count must match the loop in recipePage(); both
                     // use kIngredientRows, so raising the constant changes the two together.
                     Json rows = Json::array();
                     for (int r = 0; r < kIngredientRows; ++r) rows.push_back(kRecipePage + "/Ingredients/Row_" + twoDigits(r));
                     return rows;
                   }()}}},
                Json::array({inactive(dish), strip, number, player, lock}));
}

// The list's counter and its search bar, at the top of the scrolled content.
constexpr double kHomeHeight = 280, kBarY = -50;

// The counter argument is the type of the component that fills the counter's text, and differs
// between lists: the recipes use RecettesOpen. searchComponent and method name what runs at each
// change of the search text.
Json home(const List& list, const std::string& counter, const std::string& hint, const std::string& searchComponent,
          const std::string& method) {
  // The input field finds its own text and hint by path, so these must follow the list's nesting.
  // The change call is aimed at list.path(), so the search component has to sit on the list object
  // itself and not on the bar. Rich text is off for the typed text, which keeps markup characters
  // as they were typed.
  Json bar = object("SearchBar",
                    {rect({{"sizeDelta", {960, 110}}, {"anchoredPosition", {0, kBarY}}}),
                     image({{"sprite", "Scanning/button"}, {"color", "#FFFFFF"}}),
                     {{"type", "InputField"},
                      {"text", ""},
                      {"textLabel", list.content() + "/Home/SearchBar/Text"},
                      {"placeholder", list.content() + "/Home/SearchBar/Hint"},
                      {"characterLimit", 30},
                      {"onValueChanged", Json::array({call(list.path(), searchComponent, method)})}}},
                    Json::array({object("Magnifier", {rect({{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"sizeDelta", {60, 60}},
                                                            {"anchoredPosition", {60, 0}}}),
                                                      image({{"sprite", "Album/search"}, {"raycastTarget", false}})}),
                                 object("Hint", {stretch({{"sizeDelta", {-160, 0}}, {"anchoredPosition", {40, 0}}}),
                                                 label(hint, 42, kGrey, {{"alignment", "left"}})}),
                                 object("Text", {stretch({{"sizeDelta", {-160, 0}}, {"anchoredPosition", {40, 0}}}),
                                                 label("", 44, kInk, {{"alignment", "left"}, {"richText", false}, {"wordWrap", false}})})}));
  // Its height of kHomeHeight is also the offset that entriesRect gives the entries, so the
  // entries start where the home block ends. The counter covers 30 to 126 units from the top.
  return object("Home", {rect({{"sizeDelta", {1080, kHomeHeight}}})},
                Json::array({object("Counter",
                                    {fromTop(900, 96, 30), image({{"sprite", "Scanning/button"}, {"color", kGreen}, {"raycastTarget", false}}),
                                     {{"type", counter}, {"count", list.content() + "/Home/Counter/Text"}}},
                                    // White, so the grey of the total shows as it is written.
                                    Json::array({object("Text", {stretch({{"sizeDelta", {-60, 0}}}),
                                                                 label("", 44, "#FFFFFF", {{"bold", true}, {"autoSize", true}, {"minFontSize", 30}, {"wordWrap", false}})})})),
                             bar}));
}

// A scrolled list: the view with its content (home, then the entries), and
// the dock that holds the search bar while the list is scrolled down.
Json listObject(const List& list, Json entriesComponents, Json entries, Json listComponents, const std::string& counter,
                const std::string& hint, const std::string& searchComponent, const std::string& method) {
  // Home must be the first child and Entries the second: the vertical layout stacks them in this
  // order, and entriesRect already places the entries below a home block. The fitter takes the
  // content's height from what the layout needs, so no height is given here.
  Json content = object("Content",
                        {rect({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 0}}}),
                         {{"type", "VerticalLayout"}},
                         {{"type", "ContentSizeFitter"}, {"verticalFit", "PreferredSize"}}},
                        Json::array({home(list, counter, hint, searchComponent, method),
                                     object("Entries", std::move(entriesComponents), std::move(entries))}));
  // The transparent image gives the view a surface of its own. Each scroll change calls
  // changePosition on the list object, where the TransformSearchPanel added below decides where
  // the bar belongs.
  Json view = object("View",
                     {stretch(), image({{"color", "#00000000"}}),
                      {{"type", "ScrollView"},
                       {"content", list.content()},
                       {"horizontal", false},
                       {"movementType", "Clamped"},
                       {"onValueChanged", Json::array({call(list.path(), "TransformSearchPanel", "changePosition")})}},
                      {{"type", "RectMask"}}},
                     Json::array({content}));
  // Written empty. It is named to TransformSearchPanel as upPanel and is a sibling of the view,
  // not part of the scrolled content, so it stays put while the list moves.
  Json dock = object("Dock", {stretch()});
  // The list object carries its rectangle, then the components the caller passes, then
  // TransformSearchPanel. The caller's array must include the component named by searchComponent,
  // or the call wired up in home() has nothing to reach.
  Json comps = Json::array({stretch()});
  for (auto& c : listComponents) comps.push_back(c);
  // Home and the offset (0, kBarY) describe the bar's place in the content, the same offset home()
  // used to build it. With one constant for both, the bar goes back to where it started.
  comps.push_back({{"type", "TransformSearchPanel"},
                   {"searchPanel", list.content() + "/Home/SearchBar"},
                   {"lastPosition", list.content() + "/Home"},
                   {"upPanel", list.path() + "/Dock"},
                   {"x", 0},
                   {"y", kBarY}});
  return object(list.name, comps, Json::array({view, dock}));
}

// Keeps the order of the cards, so position i means the same card in every array made here. The
// search components rely on that when they are given several arrays.
Json paths(const std::vector<Card>& cards, std::string (*pathOf)(const Card&)) {
  Json out = Json::array();
  for (auto& c : cards) out.push_back(pathOf(c));
  return out;
}

// The entries' parent, anchored as the content's column places it: a locked
// fact moves its bottom edge as soon as it is created, before any layout.
Json entriesRect(double height) {
  // The y offset is minus kHomeHeight, so the top edge lies 280 below the content's top, right
  // under the home block. The grids pass a height of 0 because their fitter sets it; the facts
  // pass their full height.
  return rect({{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}, {"sizeDelta", {1080, height}},
               {"anchoredPosition", {0, -kHomeHeight}}});
}

// Three cards a row; entries are 320 x 320.
Json grid() {
  // The columns fill the width exactly: 40 + 3 × 320 + 2 × 20 + 40 = 1080. The 35 cards take 12
  // rows, so the fitted height is 12 × 320 + 11 × 24 + 60 = 4164. A wider cell or gap would
  // overrun the 1080 given by entriesRect.
  return Json::array({entriesRect(0),
                      {{"type", "GridLayout"},
                       {"cellSize", {320, 320}},
                       {"spacing", {20, 24}},
                       {"constraint", "FixedColumnCount"},
                       {"constraintCount", 3},
                       {"padding", {{"left", 40}, {"right", 40}, {"top", 0}, {"bottom", 60}}}},
                      {{"type", "ContentSizeFitter"}, {"verticalFit", "PreferredSize"}}});
}

// Builds the entries in card order and puts two components on the list object, one for sorting and
// one for searching. Both get the entries by path, so they don't depend on the children staying in
// this order.
Json playersList(const std::vector<Card>& cards) {
  Json entries = Json::array();
  for (auto& c : cards) entries.push_back(playerEntryObject(c));
  Json sorting = {{"type", "CardSorting"}, {"card", paths(cards, playerEntry)}};
  // What is searched and what is scrolled to are the same entries here. In the other two lists the
  // arrays differ.
  Json search = {{"type", "SearchPlayer"},
                 {"playerCard", paths(cards, playerEntry)},
                 {"scrollRect", kPlayers.view()},
                 {"contentPanel", kPlayers.content()},
                 {"targets", paths(cards, playerEntry)}};
  return listObject(kPlayers, grid(), entries, Json::array({sorting, search}), "CardOpen", "Rechercher un joueur",
                    "SearchPlayer", "searchPlayer");
}

// The fact list has no fitter: each locked fact shortens it itself, by the
// height it loses (198 to 150).
constexpr double kFactHeight = 198, kFactSpacing = 20, kFactPadding = 60;

// Unlike the two grids, this list has no sorting component; its entries are full-width rows in a
// vertical layout.
Json factsList(const std::vector<Card>& cards) {
  Json entries = Json::array();
  for (auto& c : cards) entries.push_back(factEntryObject(c));
  // The height with every row at full size: 35 × 198 + 34 × 20 + 60 = 7670. There is one gap fewer
  // than there are rows. Each row's own height in factEntryObject must stay equal to kFactHeight,
  // or the column is too long or too short.
  const double height = kCards * kFactHeight + (kCards - 1) * kFactSpacing + kFactPadding;
  Json layout = Json::array({entriesRect(height),
                             {{"type", "VerticalLayout"},
                              {"spacing", kFactSpacing},
                              {"childAlignment", "UpperCenter"},
                              {"padding", {{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", kFactPadding}}}}});
  // The names come from the player entries while the targets are the fact entries. The two arrays
  // are both in card order, so a match at position i leads to the fact at position i.
  Json search = {{"type", "SearchFact"},
                 {"playerName", paths(cards, playerEntry)},
                 {"scrollRect", kFacts.view()},
                 {"contentPanel", kFacts.content()},
                 {"targets", paths(cards, factEntry)}};
  return listObject(kFacts, layout, entries, Json::array({search}), "CardOpen", "Rechercher un joueur", "SearchFact",
                    "searchFact");
}

// Same shape as the players' list, with FoodSorting, its own counter type and a wider search.
Json recipesList(const std::vector<Card>& cards) {
  Json entries = Json::array();
  for (auto& c : cards) entries.push_back(recipeEntryObject(c));
  Json sorting = {{"type", "FoodSorting"}, {"card", paths(cards, recipeEntry)}};
  // Takes two arrays, the recipe entries for the dish and the player entries for the name, since
  // the hint offers a search by either. Both are in card order, so the same position is the same
  // card.
  Json search = {{"type", "SearchFood"},
                 {"foodCard", paths(cards, recipeEntry)},
                 {"playerCard", paths(cards, playerEntry)},
                 {"scrollRect", kRecipes.view()},
                 {"contentPanel", kRecipes.content()},
                 {"targets", paths(cards, recipeEntry)}};
  return listObject(kRecipes, grid(), entries, Json::array({sorting, search}), "RecettesOpen",
                    "Rechercher une recette ou un joueur", "SearchFood", "searchFood");
}

// The captions over the lists; SwitchLayouts slides between them.
Json tabs() {
  // captions, names and lists are read side by side with one index, so a new or moved tab must
  // change in all three.
  const char* captions[] = {"Joueurs", "Infos", "Recettes"};
  const std::string names[] = {"PlayersTab", "FactsTab", "RecipesTab"};
  const List* lists[] = {&kPlayers, &kFacts, &kRecipes};
  Json children = Json::array(), layouts = Json::array();
  for (int i = 0; i < 3; ++i) {
    const std::string tab = kAlbum + "/Tabs/" + names[i];
    // The place in this array is the number that the tab's button passes to Show, so the tabs and
    // the layouts must be pushed in the same order.
    layouts.push_back({{"LayoutTransform", lists[i]->path()}, {"Text", tab + "/Caption"}});
    // The first tab starts out selected: it gets the green caption and, just below, the only
    // underline. This agrees with albumPanel, where the players' list is the one left active.
    Json caption = object("Caption", {rect({{"sizeDelta", {300, 80}}}), label(captions[i], 48, i == 0 ? kGreen : kGrey, {{"bold", true}})});
    if (i == 0)
      caption["children"] = Json::array({object("Line", {rect({{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"pivot", {0.5, 1}},
                                                                 {"sizeDelta", {220, 8}}, {"anchoredPosition", {-8.4, -3.67}}}),
                                                           image({{"color", kButton}, {"raycastTarget", false}})})});
    // The division must be in floating point. Tab 1 spans 1 / 3.0 to 2 / 3.0 of the bar; with
    // whole numbers both would be 0 and the tab would have no width.
    children.push_back(object(names[i],
                              {rect({{"anchorMin", {i / 3.0, 0}}, {"anchorMax", {(i + 1) / 3.0, 1}}, {"sizeDelta", {0, 0}}}),
                               image({{"color", "#FFFFFF00"}}), button(Json::array({call(kAlbum + "/Tabs", "SwitchLayouts", "Show", i)}))},
                              Json::array({caption})));
  }
  // The bar is 150 high, the same amount that albumPanel takes off the top of the lists. The line
  // is named by its path under the first caption and handed over as a single object shared by the
  // three tabs.
  return object("Tabs",
                {rect({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 150}}}),
                 image({{"color", "#FFFFFF"}}),
                 {{"type", "SwitchLayouts"},
                  {"layouts", layouts},
                  {"line", kAlbum + "/Tabs/PlayersTab/Caption/Line"},
                  {"selected", kGreen},
                  {"unselected", kGrey},
                  {"duration", 0.3}}},
                children);
}

// ---------------------------------------------------------------- the detail pages

Json page(const std::string& name, Json background, Json children) {
  // Every detail page starts inactive and carries the ObjectSwitch that the entries' Show calls
  // and the back button's Hide are aimed at. Without it neither could open or close the page.
  return inactive(object(name, {stretch(), std::move(background), {{"type", "ObjectSwitch"}}}, std::move(children)));
}

// Makes a white box with a fixed title and an empty Text child that the entry components fill by
// path. The text may shrink from fontSize down to minFontSize when it doesn't fit.
Json section(const std::string& name, double top, double height, const std::string& title, double fontSize, double minFontSize) {
  return object(name, {fromTop(1000, height, top), image({{"sprite", "Album/box"}, {"color", "#FFFFFF"}, {"raycastTarget", false}})},
                Json::array({object("Title", {topLeft(30, 16, 940, 56), label(title, 40, kGreen, {{"bold", true}, {"alignment", "left"}})}),
                             object("Text", {stretch({{"sizeDelta", {-60, -100}}, {"anchoredPosition", {0, -36}}}),
                                             label("", fontSize, kInk,
                                                   {{"alignment", "left"}, {"verticalAlignment", "top"}, {"autoSize", true},
                                                    {"minFontSize", minFontSize}, {"lineSpacing", 1.05}})})}));
}

// The page buttons find this player's pages in their arrays by record, so
// the arrays stay in card order whatever the sorting did to the list.
Json playerPage(const std::vector<Card>& cards) {
  // The top block is 820 high and holds the avatar from 170 to 610 and the name from 620 to 810.
  // Its blue is a starting colour: the entry names this object as its panel and has the image at
  // hand to recolour.
  Json panel = object("Panel", {fromTop(1080, 820, 0), image({{"color", "#6DA1E6"}})},
                      Json::array({object("Avatar", {fromTop(440, 440, 170), image({{"raycastTarget", false}})}),
                                   object("Name", {fromTop(1000, 190, 620), label("", 64, "#FFFFFF", {{"bold", true}, {"lineSpacing", 1.0}})})}));
  Json country = object("Country", {fromTop(1000, 110, 860)},
                        Json::array({object("Flag", {topLeft(40, 5, 150, 100), image({{"raycastTarget", false}, {"preserveAspect", true}})}),
                                     object("Text", {topLeft(220, 0, 760, 110), label("", 56, kInk, {{"bold", true}, {"alignment", "left"}})})}));
  Json dish = object("Dish", {fromTop(1000, 420, 1000), image({{"sprite", "Album/box"}, {"color", "#FFFFFF"}, {"raycastTarget", false}})},
                     Json::array({object("Picture", {topLeft(30, 30, 360, 360), image({{"raycastTarget", false}})}),
                                  object("Title", {topLeft(420, 70, 560, 70), label("Plat préféré", 42, kGrey, {{"alignment", "left"}})}),
                                  object("Name", {topLeft(420, 150, 560, 200),
                                                  label("", 52, kGreen, {{"bold", true}, {"alignment", "left"}, {"autoSize", true}, {"minFontSize", 30}})})}));
  // Makes one of the two buttons that lead from a player to another page. The component that knows
  // the cards sits on the button itself, so the call's target is the button's own path.
  auto pageButton = [&](const std::string& name, double x, const std::string& caption, const std::string& component,
                        const std::string& pageToShow, std::string (*entryOf)(const Card&)) {
    // openCard picks the record before the page is shown. For the fact page a third call resets
    // the scroll position, as the fact entries do, since that page is the one with a scrolling
    // body.
    Json onClick = Json::array({call(kPlayerPage + "/" + name, component, "openCard"), call(pageToShow, "ObjectSwitch", "Show")});
    if (pageToShow == kFactPage) onClick.push_back(call(kFactBody, "ScrollView", "setVerticalNormalizedPosition", 1));
    Json b = textButton(name,
                        rect({{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {460, 150}},
                              {"anchoredPosition", {x, 60}}}),
                        caption, onClick);
    // Added after textButton has built the object, because that helper knows nothing of cards. The
    // array holds one entry path per card.
    b["components"].push_back({{"type", component}, {"card", paths(cards, entryOf)}});
    return b;
  };
  // The buttons are 460 wide and centred at -250 and 250, so they cover -480 to -20 and 20 to 480,
  // with 40 between them. Their names are also written in playerEntryObject.
  Json fact = pageButton("FactButton", -250, "Ses infos", "OpenFactFromPlayerInf", kFactPage, factEntry);
  Json recipe = pageButton("RecipeButton", 250, "Sa recette", "OpenFoodFromCard", kRecipePage, recipeEntry);
  return page("PlayerPage", image({{"color", "#F3F6EF"}}), Json::array({panel, backButton(kPlayerPage), country, dish, fact, recipe}));
}

// Under the back button, a scrolling column: the player, then the three
// sections, tall enough for the longest texts at 34 units (17 pixels on a
// 540 x 960 screen, never below 16).
Json factPage() {
  // The icon and name sit inside the scrolled content, not in a fixed header, so they move away as
  // the reader scrolls.
  Json icon = object("Icon", {topLeft(60, 20, 200, 200), image({{"raycastTarget", false}})});
  Json name = object("Name", {topLeft(300, 20, 720, 200),
                              label("", 62, kGreen, {{"bold", true}, {"alignment", "left"}, {"autoSize", true}, {"minFontSize", 40}})});
  // The height is fixed and adds up by hand: the sections cover 250 to 910, 930 to 1230 and 1250
  // to 1890, with 30 left at the bottom of 1920. No layout moves them, so a taller section means
  // shifting those below it and raising the 1920.
  Json content = object("Content", {rect({{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 1920}}})},
                        Json::array({icon, name, section("Personal", 250, 660, "Qui est-ce ?", 34, 32),
                                     section("Statistics", 930, 300, "Statistiques", 34, 32),
                                     section("Interview", 1250, 640, "Interview", 34, 32)}));
  // The view is 150 shorter than the page and moved down by 75, so its top lies 150 down, under
  // the back button that ends at 140, while its bottom stays on the page's edge. The mask cuts off
  // what scrolls beyond it.
  Json body = object("Body",
                     {stretch({{"sizeDelta", {0, -150}}, {"anchoredPosition", {0, -75}}}), image({{"color", "#00000000"}}),
                      {{"type", "ScrollView"}, {"content", kFactText}, {"horizontal", false}, {"movementType", "Clamped"}},
                      {{"type", "RectMask"}}},
                     Json::array({content}));
  return page("FactPage", image({{"color", "#F3F6EF"}}), Json::array({backButton(kFactPage), body}));
}

// Builds the empty page that all recipe entries share; the texts and pictures are blank until
// FoodOpen fills them by path.
Json recipePage() {
  Json ingredients = Json::array({object("Title", {topLeft(0, 0, 1000, 60), label("Ingrédients", 42, kGreen, {{"bold", true}, {"alignment", "left"}})})});
  // Row r starts at 64 + 45r, so the last of ten covers 469 to 514 and just fits the box of 520.
  // An eleventh would end at 559; with the box starting at 510 that is 1069 on the page, past the
  // Preparation section at 1045. Raising kIngredientRows therefore means moving these as well.
  for (int r = 0; r < kIngredientRows; ++r)
    ingredients.push_back(object(
        "Row_" + twoDigits(r), {topLeft(0, 64 + r * 45, 1000, 45)},
        Json::array({object("Name", {topLeft(20, 0, 600, 45),
                                     label("", 32, kInk, {{"alignment", "left"}, {"autoSize", true}, {"minFontSize", 22}, {"wordWrap", false}})}),
                     object("Quantity", {topLeft(630, 0, 350, 45),
                                         label("", 32, kGreen,
                                               {{"bold", true}, {"alignment", "right"}, {"autoSize", true}, {"minFontSize", 22}, {"wordWrap", false}})})})));
  // Centred 170 to the right of the middle. On a page 1080 wide it covers 360 to 1060, which keeps
  // it clear of the back button ending at 330.
  Json name = object("Name", {fromTop(700, 150, 20, 170), label("", 60, kGreen, {{"bold", true}, {"autoSize", true}, {"minFontSize", 32}})});
  Json picture = object("Picture", {topLeft(40, 170, 320, 320), image({{"raycastTarget", false}})});
  Json time = object("Time", {topLeft(400, 250, 640, 160),
                              label("", 44, kInk, {{"bold", true}, {"alignment", "left"}, {"autoSize", true}, {"minFontSize", 26}})});
  return page("RecipePage", image({{"color", "#FFF1B8"}}),
              Json::array({backButton(kRecipePage), name, picture, time, object("Ingredients", {topLeft(40, 510, 1000, 520)}, ingredients),
                           section("Preparation", 1045, 660, "Préparation", 34, 22)}));
}

// Puts the lists, the tab bar and the three shared pages under one parent, so the whole album can
// be shown or hidden with a single ObjectSwitch.
Json albumPanel(const std::vector<Card>& cards) {
  // Shorter by 150 and moved down by 75, which frees the top 150 for the tabs and leaves the
  // bottom edge in place. One list is active at the start, the one whose tab is drawn as selected.
  Json lists = object("Lists", {stretch({{"sizeDelta", {0, -150}}, {"anchoredPosition", {0, -75}}})},
                      Json::array({playersList(cards), inactive(factsList(cards)), inactive(recipesList(cards))}));
  // 200 shorter and 100 higher than the parent: the top edges meet and the lowest 200 units stay
  // free. gamesPanel uses the same rectangle, so the two tabs fill the same area.
  return inactive(object("AlbumPanel",
                         {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, -200}}, {"anchoredPosition", {0, 100}}}),
                          {{"type", "ObjectSwitch"}}},
                         Json::array({lists, tabs(), playerPage(cards), factPage(), recipePage()})));
}

// ---------------------------------------------------------------- the games tab

// The difficulty tier: its name and number, a star per tier reached, and
// the card counts still to reach.
Json levelPanel() {
  // The texts written here, "1" and "Niveau facile", are starting values: LevelInfo receives the
  // paths of both labels, along with the stars and marks.
  const std::string p = kGames + "/Level";
  Json stars = Json::array(), marks = Json::array(), children = Json::array();
  children.push_back(object("Title", {topLeft(40, 30, 600, 60), label("Ton niveau", 40, kGrey, {{"alignment", "left"}})}));
  children.push_back(object("Number", {topLeft(40, 100, 130, 130), image({{"sprite", "Album/disc"}, {"color", kButton}, {"raycastTarget", false}})},
                            Json::array({object("Text", {stretch(), label("1", 72, "#FFFFFF", {{"bold", true}})})})));
  children.push_back(object("Name", {topLeft(200, 120, 370, 90), label("Niveau facile", 50, kGreen, {{"bold", true}, {"alignment", "left"}, {"autoSize", true}, {"minFontSize", 26}, {"wordWrap", false}})}));
  // Each star's card count on two short lines under it, so neighbours never run together.
  const char* needs[] = {"10\ncartes", "20\ncartes", "30\ncartes"};
  // Star and count are made in pairs. The count's box is 120 wide against the star's 100 and
  // starts 10 further left, so both have the same centre, for example 650 for the first. stars and
  // marks are filled in step, so position i belongs to one tier in both.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    children.push_back(object("Star" + n, {topLeft(600 + i * 130, 60, 100, 100), image({{"sprite", "Scanning/star_empty"}, {"raycastTarget", false}})}));
    children.push_back(object("Need" + n, {topLeft(590 + i * 130, 165, 120, 80), label(needs[i], 28, kGrey, {{"wordWrap", false}, {"lineSpacing", 0.95}})}));
    stars.push_back(p + "/Star" + n);
    marks.push_back(p + "/Need" + n);
  }
  // The panel covers 130 to 400, and the first game's card starts at 430. The empty star is
  // written into each image, and the full one is given to LevelInfo to swap in.
  return object("Level",
                {fromTop(1000, 270, 130), image({{"sprite", "Album/box"}, {"color", "#FFFFFF"}, {"raycastTarget", false}}),
                 {{"type", "LevelInfo"},
                  {"star", stars},
                  {"level", marks},
                  {"levelName", p + "/Name"},
                  {"number", p + "/Number/Text"},
                  {"starOn", "Scanning/star_full"}}},
                children);
}

// A game's card: the whole card is its button.
Json gameCard(const std::string& name, double top, double height, const std::string& colour, const std::string& title,
              const std::string& gamesType, const std::string& text, Json onClick, const std::string& analyticEvent,
              Json extraChildren = Json::array()) {
  // The name becomes both the object's name and part of the paths inside it, so vehicles() has to
  // write the same "RunnerButton". The "Jouer" button is only drawn: it isn't a raycast target,
  // and the click belongs to the card around it.
  const std::string p = kGames + "/" + name;
  Json available = object("Available", {topLeft(40, 110, 620, 60), label(text, 40, "#FFFFFF", {{"alignment", "left"}})});
  // An empty gamesType means a game with nothing to unlock, such as Memory: its text then stays
  // exactly as written. Otherwise the label gets a component that points back at the label itself.
  if (!gamesType.empty()) available["components"].push_back({{"type", "LevelOpenInfo"}, {"levelInfo", p + "/Available"}, {"games", gamesType}});
  Json children = Json::array({object("Caption", {topLeft(40, 24, 700, 90), label(title, 62, "#FFFFFF", {{"bold", true}, {"alignment", "left"}})}),
                               available,
                               object("Play", {rect({{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"pivot", {1, 1}}, {"sizeDelta", {230, 90}},
                                                     {"anchoredPosition", {-30, -30}}}),
                                               image({{"sprite", "Scanning/button"}, {"color", "#FFFFFF"}, {"raycastTarget", false}})},
                                      Json::array({object("Caption", {stretch(), label("Jouer", 44, colour, {{"bold", true}})})}))});
  // Extra children are added after the card's own and place themselves. The caller must make the
  // card tall enough for them.
  for (auto& c : extraChildren) children.push_back(c);
  return object(name,
                {fromTop(1000, height, top), image({{"sprite", "Album/box"}, {"color", colour}}), button(std::move(onClick)),
                 {{"type", "AnalyticButtonTrigger"}, {"analyticEvent", analyticEvent}}},
                children);
}

// The runner's four vehicles; each opens at its card count.
Json vehicles() {
  // Card counts by vehicle, read side by side with the names Car1 to Car4. The pictures are
  // Hub/car_1 to car_4, which make_album_art writes, so a fifth vehicle needs a picture there and
  // a count here.
  const int needed[] = {0, 10, 20, 30};
  Json children = Json::array();
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1), p = kGames + "/RunnerButton/Cars/Car" + n;
    // The lock has a small tinted padlock and a line with the count needed. CarOpen gets this
    // object as its look and the same count as a number, so the text and the rule come from one
    // array.
    Json lock = object("Lock", {stretch()},
                       Json::array({object("Padlock", {rect({{"sizeDelta", {54, 54}}, {"anchoredPosition", {0, 8}}}),
                                                       image({{"sprite", "Album/lock"}, {"color", "#555C53"}, {"raycastTarget", false}})}),
                                    object("Need", {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {0, 34}}}),
                                                    label(std::to_string(needed[i]) + " cartes", 26, "#FFFFFF", {{"bold", true}})})}));
    // Four vehicles of 215 at steps of 235 start at 40, 275, 510 and 745. The last ends at 960,
    // leaving the same 40 at the right of the 1000 wide card. All are written dimmed and not
    // interactable, even the one that needs 0 cards, so CarOpen decides for each.
    children.push_back(object("Car" + n,
                              {topLeft(40 + i * 235, 0, 215, 132), image({{"sprite", "Hub/car_" + n}, {"color", "#FFFFFF59"}, {"preserveAspect", true}}),
                               button(Json::array({call("/Menu", "SceneChange", "Change", "ZoroReruTavi")}), {{"interactable", false}}),
                               {{"type", "CarOpen"}, {"car", p}, {"look", p + "/Lock"}, {"card", needed[i]}}},
                              Json::array({lock})));
  }
  // Covers 180 to 312 of the runner's card, which is why that card is 340 high and not 220 like
  // the others.
  return object("Cars", {topLeft(0, 180, 1000, 132)}, children);
}

// The positions are set by hand, with 20 between the cards: 430 to 650, 670 to 1010, 1030 to 1250
// and 1270 to 1490. Making one card taller means moving all those below it.
Json gamesPanel() {
  Json children = Json::array();
  children.push_back(object("Message", {fromTop(1000, 110, 20), label("Mini-jeux", 64, kGreen, {{"bold", true}})}));
  children.push_back(levelPanel());
  children.push_back(gameCard("FootballButton", 430, 220, "#2E9E56", "Baby-foot", "Football", "8 niveaux disponibles",
                              Json::array({call("/Menu", "SceneChange", "Change", "Football")}), "Game_Football"));
  // Both the card and the vehicles inside it lead to the same scene.
  children.push_back(gameCard("RunnerButton", 670, 340, "#3C78DC", "Zoro Reru", "Rush", "1 voiture disponible",
                              Json::array({call("/Menu", "SceneChange", "Change", "ZoroReruTavi")}), "Game_Runner", Json::array({vehicles()})));
  // Puzzle opens a panel of this same scene instead of changing scene. That panel lies directly
  // under the canvas and covers all of it, so the header is hidden first; the panel's back button
  // undoes both steps.
  children.push_back(gameCard("PuzzleButton", 1030, 220, "#EB9628", "Puzzle", "Puzzle", "5 puzzles disponibles",
                              Json::array({call("/Canvas/Header", "ObjectSwitch", "Hide"), call(kPuzzle, "ObjectSwitch", "Show")}),
                              "Game_Puzzle"));
  // The empty fourth text is the gamesType, which leaves this card without a LevelOpenInfo.
  children.push_back(gameCard("MemoryButton", 1270, 220, "#8E5CC8", "Mémoire", "", "Retrouve les paires de cartes",
                              Json::array({call("/Menu", "SceneChange", "Change", "Memory")}), "Game_Memory"));
  return inactive(object("GamesPanel",
                         {rect({{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, -200}}, {"anchoredPosition", {0, 100}}}),
                          {{"type", "ObjectSwitch"}}},
                         children));
}

// ---------------------------------------------------------------- the puzzle panel

// The 20 jigsaw levels in a grid, with the tier's text and stars. The first
// level's button is always open; the list of PuzzleLevelOpen holds the
// other 19, button i standing for level i + 1, so the list and the win
// panel's next buttons agree on what is open. Each listed button has its
// number as child 0 and its lock as child 1.
Json puzzlePanel() {
  const std::string stars = kPuzzle + "/Tier/Stars";
  // Two arrays describe the same three stars: the outer images go to PuzzleLevelOpen and the fills
  // inside them to StarFilling. Each fill starts at 0, so nothing shows over the empty star at
  // first.
  Json starImages = Json::array(), fills = Json::array(), starObjects = Json::array();
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    starObjects.push_back(object("Star" + n, {topLeft(560 + i * 130, 40, 110, 110), image({{"sprite", "Scanning/star_empty"}, {"raycastTarget", false}})},
                                 Json::array({object("Fill", {stretch(), image({{"sprite", "Scanning/star_full"}, {"imageType", "Filled"}, {"fillMethod", "Horizontal"},
                                                                               {"fillAmount", 0}, {"raycastTarget", false}})})})));
    starImages.push_back(stars + "/Star" + n);
    fills.push_back(stars + "/Star" + n + "/Fill");
  }
  Json tier = object("Tier", {fromTop(1000, 190, 160), image({{"sprite", "Album/box"}, {"color", "#FFFFFF"}, {"raycastTarget", false}})},
                     Json::array({object("Info", {topLeft(40, 30, 500, 130),
                                                  label("Niveau 1 : Tu as 5 puzzles disponibles", 40, kGreen,
                                                        {{"bold", true}, {"alignment", "left"}, {"autoSize", true}, {"minFontSize", 24}})}),
                                  object("Stars", {stretch(), {{"type", "StarFilling"}, {"star", fills}}}, starObjects)}));
  Json levels = Json::array(), listed = Json::array();
  // level counts from 0 and the names from 1: level 0 is Level_01 with icon_01 and the level file
  // Level_01, but its levelNum is 0. Keep the two apart when adding a path or a number.
  for (int level = 0; level < 20; ++level) {
    const std::string n = twoDigits(level + 1), name = "Level_" + n, path = kPuzzle + "/Levels/" + name;
    Json children = Json::array({object("Number", {topLeft(8, 8, 64, 64), image({{"sprite", "Album/disc"}, {"color", "#EB9628"}, {"raycastTarget", false}})},
                                        Json::array({object("Text", {stretch(), label(std::to_string(level + 1), 34, "#FFFFFF", {{"bold", true}})})}))});
    // Runs after the number has been put in as child 0, which makes the lock child 1. Anything
    // added between them would break the order that the buttons in the list must have.
    if (level > 0)
      children.push_back(object("Lock", {stretch(), image({{"sprite", "Album/box"}, {"color", "#3A3F38B0"}, {"raycastTarget", false}})},
                                Json::array({object("Padlock", {rect({{"sizeDelta", {80, 80}}}),
                                                                image({{"sprite", "Album/lock"}, {"color", "#FFFFFF"}, {"raycastTarget", false}})})})));
    // The level is set before the scene changes, so the choice is already made when the puzzle
    // scene loads.
    Json onClick = Json::array({call(path, "PuzzleLevelSetter", "SetCurrentLevel"), call("/Menu", "SceneChange", "Change", "Puzzle")});
    // Four to a row: level 7 is in column 3 and row 1, at left 34 + 3 × 250 = 784 and top 215. It
    // ends at 1016, which leaves 34 of the 1050 on the right, as on the left. The fifth row ends
    // at 4 × 215 + 174 = 1034, inside the 1200 high box.
    levels.push_back(object(name,
                            {topLeft(34 + (level % 4) * 250, (level / 4) * 215, 232, 174), image({{"sprite", "Puzzle/Icons/icon_" + n}}),
                             button(onClick, level > 0 ? Json{{"interactable", false}} : Json::object()),
                             {{"type", "PuzzleLevelSetter"}, {"level", "Puzzle/Levels/Level_" + n}, {"levelNum", level}}},
                            children));
    // Skips the first level, so place 0 in the list is Level_02 and the last, place 18, is
    // Level_20.
    if (level > 0) listed.push_back(path);
  }
  // backButton isn't used here because this button has to bring the header back as well, after the
  // games tab hid it. It also hangs from the bottom edge instead of the top left corner.
  Json back = textButton("BackButton", rect({{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"pivot", {0.5, 0}}, {"sizeDelta", {520, 130}},
                                             {"anchoredPosition", {0, 60}}}),
                         "Retour", Json::array({call(kPuzzle, "ObjectSwitch", "Hide"), call("/Canvas/Header", "ObjectSwitch", "Show")}), 52);
  // Stretched over the whole canvas with an opaque background, unlike the album and games panels,
  // which leave room at the bottom. It starts inactive and is shown by the Puzzle card.
  return inactive(object("PuzzlePanel",
                         {stretch(), image({{"color", "#F3F6EF"}}), {{"type", "ObjectSwitch"}},
                          {{"type", "PuzzleLevelOpen"}, {"level", listed}, {"levelInfo", kPuzzle + "/Tier/Info"}, {"stars", starImages},
                           {"starOn", "Scanning/star_full"}}},
                         Json::array({object("Title", {fromTop(1000, 110, 40), label("Puzzle", 72, kGreen, {{"bold", true}})}), tier,
                                      object("Levels", {fromTop(1050, 1200, 400)}, levels), back})));
}

// ---------------------------------------------------------------- the placeholder scene

Json soonScene() {
  // A single window with a fixed text; nothing here depends on the cards. The back button calls
  // backFromGame on /SceneFlow and passes the menu's scene name.
  Json window = object("Window", {rect({{"sizeDelta", {900, 1100}}, {"anchoredPosition", {0, 60}}}), image({{"sprite", "Scanning/panel"}})},
                       Json::array({object("Logo", {fromTop(360, 360, 80), image({{"sprite", "Splash/logo"}, {"preserveAspect", true}, {"raycastTarget", false}})}),
                                    object("Title", {fromTop(800, 120, 470), label("Bientôt !", 80, kGreen, {{"bold", true}})}),
                                    object("Text", {fromTop(780, 220, 590),
                                                    label("Ce mini-jeu arrive bientôt.\nEn attendant, scanne tes cartes pour ouvrir plus de niveaux.", 44, kInk)}),
                                    textButton("BackButton", rect({{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"pivot", {0.5, 0}},
                                                                   {"sizeDelta", {560, 150}}, {"anchoredPosition", {0, 60}}}),
                                               "Retour aux jeux", Json::array({call("/SceneFlow", "SceneChange", "backFromGame", "MainMenu")}))}));
  Json canvas = object("Canvas", {rect(), {{"type", "Canvas"}}},
                       Json::array({object("Background", {stretch(), image({{"color", "#F3F6EF"}})}), window}));
  // The scene has two roots, the canvas and SceneFlow. The second carries the SceneChange that the
  // back button calls, so its name and the path in that call must agree.
  return {{"objects", Json::array({canvas, object("SceneFlow", {{{"type", "SceneChange"}}, {{"type", "ChangeOrintation"}, {"portrait", true}}})})}};
}

// ---------------------------------------------------------------- writing

// Replaces, in the text of a scene, the object named like `replacement`
// with it, leaving every other byte as it was: the hand-written parts keep
// their own layout.
std::string replaceObject(const std::string& scene, const Json& replacement, const std::string& file) {
  // Works on the text and not on a parsed tree, because parsing and writing the whole scene again
  // would lose the layout of the hand-written parts. Returns a new string; the input is left
  // alone, and the file argument serves the error messages.
  const std::string name = replacement.at("name").get<std::string>();
  // Finds the name as written text, with exactly one space after the colon, and the first match
  // counts, so the name must be unique in the scene. The object is taken to start at the nearest
  // brace before it. This holds as long as "name" stands before any nested object, since otherwise
  // that brace could belong to a child.
  const size_t key = scene.find("\"name\": " + Json(name).dump());
  const size_t open = key == std::string::npos ? key : scene.rfind('{', key);
  if (open == std::string::npos)
    throw std::runtime_error(file + " has no object named " + name + " to replace; restore the main menu scene from version control");
  // The matching closing brace, skipping strings.
  size_t close = open;
  // Counts braces from the object's own opening one, so depth becomes 1 at the first character and
  // falls back to 0 at its matching end.
  int depth = 0;
  bool inString = false;
  for (size_t i = open; i < scene.size(); ++i) {
    // Braces inside a string are text, and counting them would end the object too early or too
    // late, so strings are skipped whole.
    const char c = scene[i];
    if (inString) {
      // Steps over the character after a backslash, so an escaped quote doesn't end the string and
      // "\\" isn't taken for the start of another escape.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{') ++depth;
    else if (c == '}' && --depth == 0) {
      close = i;
      break;
    }
  }
  // The text ran out before the braces balanced, which also happens when a string is never closed.
  // In that case close still equals open, and going on would cut the scene in the wrong place.
  if (depth != 0) throw std::runtime_error(file + ": the object " + name + " is not closed; the file is broken");
  // With no line break before the object, rfind gives npos, and adding 1 wraps it to 0, which is
  // the start of the text and the right answer.
  const size_t lineStart = scene.rfind('\n', open) + 1;
  std::ostringstream text;
  // The brace's column is used as the indent of the new object: a brace after six spaces gives 6.
  // The replacement then lines up with its neighbours, and a second run finds the same column
  // again.
  write(text, replacement, static_cast<int>(open - lineStart));
  // Joins what came before the opening brace, the new object, and what follows the closing one. A
  // comma after the old object is in that last part, so the list around it stays valid.
  return scene.substr(0, open) + text.str() + scene.substr(close + 1);
}

// Opened in binary so that line endings aren't translated, which matters because every byte
// outside the replaced objects has to come through unchanged. An empty file gives an empty string,
// and replaceObject then reports that it finds no object.
std::string readText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Ends with 2 for wrong arguments, 1 when something failed, with the reason on stderr, and 0 on
// success, so a build script can tell them apart.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_album_scene ASSETS_DIR\n");
    return 2;
  }
  try {
    const std::string assets = argv[1], menuFile = assets + "/scenes/MainMenu.json";
    // The records come first, so a broken card stops the run before the menu is even looked at.
    const std::vector<Card> cards = readCards(assets);
    // readText would also refuse a missing file, but with a shorter message; this one tells the
    // user where to get the scene back. The temporary stream is closed again at once.
    if (!std::ifstream(menuFile))
      throw std::runtime_error("cannot read " + menuFile +
                               "; the tool rewrites only the album and games tabs of the main menu, so restore the scene from version control");
    std::string menu = readText(menuFile);
    // Each call takes the text left by the one before, so the five changes add up. All five
    // objects, the puzzle panel among them, must already exist in the scene, since this replaces
    // and never inserts. A missing one throws while the file is still untouched.
    menu = replaceObject(menu, albumPanel(cards), menuFile);
    menu = replaceObject(menu, gamesPanel(), menuFile);
    menu = replaceObject(menu, puzzlePanel(), menuFile);
    menu = replaceObject(menu, avatar_scene::avatarPanel(), menuFile);
    menu = replaceObject(menu, avatar_scene::homeAvatar(), menuFile);
    // Has to come before the output stream is created, because opening the file for writing
    // empties it. A cut at the wrong brace would show up here.
    if (!Json::accept(menu)) throw std::runtime_error("the rewritten " + menuFile + " is not valid JSON; nothing was written");
    // From here on the old menu is gone from the disk. Binary again, to match readText.
    std::ofstream out(menuFile, std::ios::binary);
    out << menu;
    if (!out) throw std::runtime_error("cannot write " + menuFile);
    // Written whole, with no old content to keep, and after the menu: if this step fails, the menu
    // has already been replaced.
    writeFile(assets + "/scenes/Soon.json", soonScene());
    return 0;
  } catch (const std::exception& e) {
    // Every error thrown by the readers, the checks and replaceObject ends up here, so their
    // messages are written to be read by the person running the tool.
    std::fprintf(stderr, "make_album_scene: %s\n", e.what());
    return 1;
  }
}
