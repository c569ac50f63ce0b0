// Escape in the real app: it presses the screen's own way back, whichever
// screen is up (a page, a notice, a whole scene), and does nothing where
// there is none.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;
using namespace tavi::e2e::req;

Json escape() { return Json{{"op", "key"}, {"key", "Escape"}}; }

// Reads the name from the card's source file, with the number padded to two digits: card 7 is
// DataInfo_07.json. A file that cannot be opened throws and fails the test.
std::string playerName(int card) {
  const std::string file = std::string(TAVI_SOURCE_ASSETS) + "/Cards/DataInfo_" + (card < 10 ? "0" : "") + std::to_string(card) + ".json";
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  return Json::parse(in)["playerName"];
}

TEST(BackKey, EscapePressesTheWayBackOfWhatIsOnTop) {
  const std::string page = "/Canvas/AlbumPanel/PlayerPage", fact = "/Canvas/AlbumPanel/FactPage";
  const std::string player = "/Canvas/AlbumPanel/Lists/Players/View/Content/Entries/Player_07";
  // The path pointers borrow from the strings above, which must outlive the table. An empty path
  // means there is nothing to check on that side.
  struct Case {
    const char* what;
    std::vector<Json> open;
    const char* closed;  // shown before Escape, gone after (empty: the scene changes)
    const char* stays;   // shown before and after
    const char* scene;   // the scene after Escape
  } cases[] = {
      {"an album page", {click("/Canvas/Header/AlbumTab"), frames(3), click(player), frames(2)}, page.c_str(),
       "/Canvas/AlbumPanel/Lists", "MainMenu"},
      {"a page over a page",
       {click("/Canvas/Header/AlbumTab"), frames(3), click(player), frames(2), click(page + "/FactButton"), frames(2)},
       fact.c_str(), page.c_str(), "MainMenu"},
      {"a milestone notice", {storeInt("CardOpen", 10), load("MainMenu"), run(1.0)}, "/Notice/Panel", "/Canvas/Header",
       "MainMenu"},
      {"the football level list", {load("Football"), run(0.3)}, "", "", "MainMenu"},
      {"a football match: back to the level list",
       {load("Football"), run(0.3), click("/Canvas/LevelPanel/Pager/Viewport/Content/Page_1/Grid/Level_1"), run(1.0)}, "",
       "/Canvas/LevelPanel", "Football"},
      {"a game still to come", {load("Soon"), run(0.3)}, "", "", "MainMenu"},
      {"the main menu: no way back", {}, "", "/Canvas/Header", "MainMenu"},
  };
  // Each case gets its own program and data folder, so nothing stored by one reaches the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The common start: the stored entries come before the load, so the menu sees them, and the
    // case's own steps follow.
    std::vector<Json> steps = {storeString("Plicity", "true"), storeString("Tutorial", "true"), storeString(playerName(7), "true"),
                               storeInt("CardOpen", 1), load("MainMenu"), frames(2)};
    steps.insert(steps.end(), c.open.begin(), c.open.end());
    const size_t before = steps.size();
    // Without a path to check, /Canvas is asked for instead. The number of requests then stays the
    // same, and after + 1 and after + 2 fit every case.
    steps.push_back(object(*c.closed ? c.closed : "/Canvas"));
    steps.push_back(escape());
    // Gives the way back half a second of game time to finish before the screen is read.
    steps.push_back(run(0.5));
    const size_t after = steps.size();
    steps.push_back(op("scene"));
    steps.push_back(object(*c.closed ? c.closed : "/Canvas"));
    steps.push_back(object(*c.stays ? c.stays : "/Canvas"));
    tavi::e2e::DataDir data;
    auto r = tavi::e2e::runTavi(data.path, steps);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    // Checks every reply first, so a wrong path in the steps fails here with its number and error,
    // not later as a puzzling mismatch.
    for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(r.at(i)["ok"], true) << i << ": " << r.at(i).dump();
    // The match case expects "Football" still, since its way back leads to the level list within
    // the same scene.
    EXPECT_EQ(r.at(after)["name"], c.scene);
    if (*c.closed) {
      EXPECT_EQ(r.at(before)["activeInHierarchy"], true) << "open before Escape";
      EXPECT_EQ(r.at(after + 1)["activeInHierarchy"], false) << "closed by Escape";
    }
    if (*c.stays) {
      EXPECT_EQ(r.at(after + 2)["activeInHierarchy"], true) << c.stays << " stays";
    }
  }
}

}  // namespace
