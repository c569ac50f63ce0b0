// The album's components by name, as scene files use them.

#include "collection/collection_types.h"

#include <fstream>

#include "collection/album_entries.h"
#include "collection/album_sorting.h"
#include "collection/album_test_support.h"
#include "collection/card_pages.h"
#include "engine/core/reflect.h"
#include "engine/files/object_reader.h"
#include "engine/files/resources.h"
#include "engine/ui/button.h"

namespace collection::album_test {
namespace {

// Looks each name up as a string, as reading a scene does, so a registration dropped or respelled
// fails here with the name it concerns.
TEST(CollectionTypes, EveryAlbumComponentIsKnownByItsName) {
  registerCollectionTypes();
  registerCollectionTypes();  // twice is harmless
  for (const char* name : {"CardOpen", "RecettesOpen", "CarOpen", "CardCheak", "FactCheak", "FoodCheck", "CardSorting",
                           "FoodSorting", "PlayerInfoOpen", "FactOpen", "FoodOpen", "OpenFactFromPlayerInf",
                           "OpenFoodFromCard", "SearchPlayer", "SearchFact", "SearchFood", "TransformSearchPanel"}) {
    const engine::TypeInfo* type = engine::TypeRegistry::global().find(name);
    ASSERT_NE(type, nullptr) << name;
    // Records and components share one registry, so finding the name is not enough: it must also
    // have been added as a component.
    EXPECT_EQ(type->kind, engine::TypeInfo::Kind::Component) << name;
  }
  const engine::TypeInfo* search = engine::TypeRegistry::global().find("SearchFood");
  for (const char* field : {"foodCard", "playerCard", "scrollRect", "contentPanel", "targets"})
    EXPECT_NE(search->field(field), nullptr) << field;
}

// Two cards' records in an assets folder, and an album scene that uses them:
// the player list (sorted), the shared player and fact pages, and the
// player page's fact button bound in the file.
class SceneFileTest : public AlbumTest {
 protected:
  TempDir assets;
  // Member initialisers run before the constructor's body, so this holds the root in force before
  // setRoot() replaces it.
  std::filesystem::path previousRoot = engine::Resources::root();

  // The records carry only the fields the test looks at; the picture references are left out, so
  // no image files are needed. The two cards differ in every value, so a page filled from the
  // wrong record shows the wrong text.
  SceneFileTest() {
    write("Cards/DataInfo_00.json", R"({"type": "CreateDataPlayerInfo", "playerName": "Malo Bréhaut", "countruName": "France",
                                       "panelColor": "#8CC6EA", "favoruiteDish": "Crêpes au sucre"})");
    write("Cards/DataInfo_01.json", R"({"type": "CreateDataPlayerInfo", "playerName": "Adama Koné", "countruName": "Mali",
                                       "panelColor": "#F0C040", "favoruiteDish": "Tiguadèguè"})");
    write("Cards/DataFood_00.json", R"({"type": "CreateDataPlayerFood", "foodName": "Crêpes au sucre",
                                       "ingredients": [{"name": "Farine", "quantity": "250 g"}]})");
    write("Cards/DataFood_01.json", R"({"type": "CreateDataPlayerFood", "foodName": "Tiguadèguè",
                                       "ingredients": [{"name": "Arachide", "quantity": "200 g"}]})");
    write("Cards/DataFact_00.json", R"({"type": "CreateDataPlayerFact", "playerName": "Malo Bréhaut", "statistic": "12 buts"})");
    write("Cards/DataFact_01.json", R"({"type": "CreateDataPlayerFact", "playerName": "Adama Koné", "statistic": "7 buts"})");
    engine::Resources::setRoot(assets.path());
  }
  // The root is shared by the whole program, so it is put back for the tests that follow. This
  // body runs before `assets` is destroyed, so the root never points at a folder that is already
  // gone.
  ~SceneFileTest() override { engine::Resources::setRoot(previousRoot); }

  // Creates the parent folder first, since ofstream does not make missing folders. The stream is a
  // temporary that closes at the end of the statement, so the text is on disk when write()
  // returns.
  void write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((assets.path() / file).parent_path());
    std::ofstream(assets.path() / file) << text;
  }

  // The JSON of one list entry, with its number spliced in: 1 gives the object P1, which reads
  // DataInfo_01 and DataFood_01. The button starts out not interactable, so only unlocking can
  // enable it. The entries point at the same /Album/PlayerPage objects, so opening one overwrites
  // what another showed.
  static std::string playerEntry(int i) {
    // The fixed "0" fits one digit only: 1 gives "01", but 10 would give "010", which does not
    // match the files' two-digit numbering.
    const std::string id = "0" + std::to_string(i);
    return R"({"name": "P)" + std::to_string(i) + R"(", "components": [
        {"type": "Button", "interactable": false,
         "onClick": [{"target": "/Album/Players/P)" + std::to_string(i) + R"(", "component": "PlayerInfoOpen", "method": "openPlayerInfo"}]},
        {"type": "PlayerInfoOpen", "playerData": "Cards/DataInfo_)" + id + R"(", "foodData": "Cards/DataFood_)" + id + R"(",
         "playerName": "/Album/PlayerPage/Name", "cantru": "/Album/PlayerPage/Country", "foodName": "/Album/PlayerPage/Dish",
         "foodNum": "/Album/PlayerPage/RecipeButton", "factNum": "/Album/PlayerPage/FactButton",
         "avatar": "/Album/PlayerPage/Avatar", "flag": "/Album/PlayerPage/Flag", "panel": "/Album/PlayerPage/Panel",
         "food": "/Album/PlayerPage/DishPicture"},
        {"type": "CardCheak"}],
      "children": [{"name": "Cover"}, {"name": "Portrait"}]})";
  }
  // One object per fact record, without a button of its own: it is reached through the card array
  // of the player page's fact button. As with the entries, the openers fill one shared page.
  static std::string factOpener(int i) {
    const std::string id = "0" + std::to_string(i);
    return R"({"name": "F)" + std::to_string(i) + R"(", "components": [{"type": "FactOpen", "data": "Cards/DataFact_)" + id + R"(",
        "name": "/Album/FactPage/Name", "icon": "/Album/FactPage/Picture", "param": "/Album/FactPage/Personal",
        "stat": "/Album/FactPage/Statistics", "interview": "/Album/FactPage/Interview"}]})";
  }

  // The paths inside start with /Album, so renaming the root or moving an object means changing
  // each path that names it. F0 and F1 are listed in the same order as P0 and P1, and the recipe
  // button's card array is left empty, which the test expects to see logged.
  std::string scene() const {
    return R"({"objects": [{"name": "Album", "components": [{"type": "CardOpen", "count": "/Album/Count"}], "children": [
      {"name": "Count", "components": [{"type": "Label"}]},
      {"name": "Players", "components": [{"type": "CardSorting", "card": ["/Album/Players/P0", "/Album/Players/P1"]}],
       "children": [)" + playerEntry(0) + ", " + playerEntry(1) + R"(]},
      {"name": "Facts", "children": [)" + factOpener(0) + ", " + factOpener(1) + R"(]},
      {"name": "PlayerPage", "children": [
        {"name": "Name", "components": [{"type": "Label"}]}, {"name": "Country", "components": [{"type": "Label"}]},
        {"name": "Dish", "components": [{"type": "Label"}]}, {"name": "Avatar", "components": [{"type": "Image"}]},
        {"name": "Flag", "components": [{"type": "Image"}]}, {"name": "Panel", "components": [{"type": "Image"}]},
        {"name": "DishPicture", "components": [{"type": "Image"}]},
        {"name": "FactButton", "components": [{"type": "Button",
           "onClick": [{"target": "/Album/PlayerPage/FactButton", "component": "OpenFactFromPlayerInf", "method": "openCard"}]},
          {"type": "OpenFactFromPlayerInf", "card": ["/Album/Facts/F0", "/Album/Facts/F1"]}]},
        {"name": "RecipeButton", "components": [{"type": "OpenFoodFromCard", "card": []}]}]},
      {"name": "FactPage", "children": [
        {"name": "Name", "components": [{"type": "Label"}]}, {"name": "Picture", "components": [{"type": "Image"}]},
        {"name": "Personal", "components": [{"type": "Label"}]}, {"name": "Statistics", "components": [{"type": "Label"}]},
        {"name": "Interview", "components": [{"type": "Label"}]}]}]}]})";
  }
};

// Follows one collected card, Adama Koné (number 1), from the file to the pages, while Malo
// Bréhaut (number 0) stays locked. Using the second card matters: code that took the first entry
// regardless would show Malo's data and fail.
TEST_F(SceneFileTest, AGeneratedAlbumSceneUnlocksSortsAndOpensTheRightPages) {
  collect("Adama Koné");
  // The count is a value of its own in the store, apart from the card's key; the label checked
  // below has to show this 1.
  store->setInt("CardOpen", 1);
  auto roots = engine::readObjects(engine::Json::parse(scene())["objects"], "album.json");
  ASSERT_EQ(roots.size(), 1u);
  engine::SceneObject& album = world.attach(roots[0]);
  frames();

  engine::SceneObject& players = *album.findChild("Players");
  // The file lists P0 first, so this order comes from the sorting: Adama is the collected card,
  // and also precedes Malo by name.
  EXPECT_EQ(childNames(players), (std::vector<std::string>{"P1", "P0"}));
  engine::SceneObject& adama = *players.findChild("P1");
  // Child 0 is "Cover", the first child in the entry's JSON; it is hidden once the card is
  // collected.
  EXPECT_FALSE(adama.child(0).activeSelf());
  EXPECT_TRUE(adama.getComponent<engine::Button>()->interactable);
  EXPECT_FALSE(players.findChild("P0")->getComponent<engine::Button>()->interactable);
  EXPECT_EQ(album.findChild("Count")->getComponent<engine::Label>()->text, "Nombre de cartes scanés : 1<color=#8C8C8C>/35</color>");

  // Clicks, as the file binds them: the entry, then the page's fact button.
  adama.getComponent<engine::Button>()->onClick.invoke();
  // The name is split at its first space, with the surname on the second line.
  EXPECT_EQ(album.findChild("PlayerPage/Name")->getComponent<engine::Label>()->text, "Adama\nKoné");
  EXPECT_EQ(album.findChild("PlayerPage/Country")->getComponent<engine::Label>()->text, "Mali");
  album.findChild("PlayerPage/FactButton")->getComponent<engine::Button>()->onClick.invoke();
  // "7 buts" is only in DataFact_01; had the button opened F0, the page would read "12 buts".
  EXPECT_EQ(album.findChild("FactPage/Statistics")->getComponent<engine::Label>()->text, "7 buts");
  // Both pieces of text are looked for: the entry whose click led to the message, and the array it
  // is about.
  EXPECT_TRUE(logged({"PlayerInfoOpen on /Album/Players/P1", "recipe button's card array"}))
      << "the empty recipe array is reported";
}

}  // namespace
}  // namespace collection::album_test
