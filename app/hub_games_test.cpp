// The games tab of the real app, driven through the automation protocol:
// what each card count opens, the vehicles that unlock with it, and the
// placeholder of the games still to come with its way back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;
using namespace tavi::e2e::req;

// Each test builds one flat list of protocol requests, plays it in a single run of the app with
// its own data folder, and only then checks the replies. A reply is found by the index its request
// had in the list, so the order of the pushes and the offsets in the expectations must change
// together. The stored flags go in first, then gamesTabAt() sets the card count and opens the tab.
const std::string kGames = "/Canvas/GamesPanel";


// Past the gate and the tutorial, with every milestone notice already seen
// (they would cover the tabs).
std::vector<Json> returningUser() {
  return {storeString("Plicity", "true"), storeString("Tutorial", "true"), storeInt("Notif_10", 10), storeInt("Notif_20", 20),
          storeInt("Notif_30", 30), storeInt("Notif_35", 35)};
}

// Opens the games tab with `cards` collected.
std::vector<Json> gamesTabAt(int cards) {
  // The count is stored before the menu loads, so the scene comes up with it already in place.
  // Loading again on each call lets one run go through several counts.
  return {storeInt("CardOpen", cards), Json{{"op", "load"}, {"scene", "MainMenu"}}, frames(2), click("/Canvas/Header/GamesTab"),
          frames(2)};
}

// The counts sit on both sides of a change: 9 and 10 for the second vehicle, 29 and 30 for the
// last.
TEST(GamesTab, EachGameSaysWhatTheCardCountOpens) {
  struct Case {
    int cards;
    const char* football;
    const char* runner;
    const char* puzzle;
    const char* tierName;
    const char* tierNumber;
    bool secondCarOpen, lastCarOpen;
  } cases[] = {
      {9, "8 niveaux disponibles", "1 voiture disponible", "5 puzzles disponibles", "Niveau facile", "1", false, false},
      {10, "16 niveaux disponibles", "2 voitures disponibles", "10 puzzles disponibles", "Niveau moyen", "2", true, false},
      {29, "24 niveaux disponibles", "3 voitures disponibles", "15 puzzles disponibles", "Niveau difficile", "3", true, false},
      {30, "32 niveaux disponibles", "4 voitures disponibles", "20 puzzles disponibles", "Niveau très difficile", "4", true, true},
  };
  std::vector<Json> steps = returningUser();
  std::vector<size_t> first;
  for (const Case& c : cases) {
    for (auto& step : gamesTabAt(c.cards)) steps.push_back(step);
    // Index of the case's first label request. Six stored flags and five opening steps put it at
    // 11 for the first case; each case adds 5 + 9 requests, so the next ones are 25, 39 and 53.
    first.push_back(steps.size());
    for (const char* label : {"/FootballButton/Available", "/RunnerButton/Available", "/PuzzleButton/Available", "/Level/Name",
                              "/Level/Number/Text"})
      steps.push_back(text(kGames + label));
    steps.push_back(object(kGames + "/RunnerButton/Cars/Car1/Lock"));
    steps.push_back(object(kGames + "/RunnerButton/Cars/Car2/Lock"));
    steps.push_back(object(kGames + "/RunnerButton/Cars/Car4/Lock"));
    steps.push_back(object(kGames + "/Level/Need1"));
  }
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::to_string(c.cards) + " cards");
    // From i on come the five labels in loop order, then the three locks at +5 to +7 and Need1 at
    // +8.
    const size_t i = first[k];
    EXPECT_EQ(r.at(i)["value"], c.football);
    EXPECT_EQ(r.at(i + 1)["value"], c.runner);
    EXPECT_EQ(r.at(i + 2)["value"], c.puzzle);
    EXPECT_EQ(r.at(i + 3)["value"], c.tierName);
    EXPECT_EQ(r.at(i + 4)["value"], c.tierNumber);
    EXPECT_EQ(r.at(i + 5)["active"], false) << "the first vehicle is always open";
    EXPECT_EQ(r.at(i + 6)["active"], !c.secondCarOpen);
    EXPECT_EQ(r.at(i + 7)["active"], !c.lastCarOpen);
    EXPECT_EQ(r.at(i + 8)["active"], c.cards < 10) << "the count still to reach goes once reached";
  }
}

TEST(GamesTab, ALockedVehicleDoesNothingAndAnOpenOneLeadsToTheRunner) {
  std::vector<Json> steps = returningUser();
  for (auto& step : gamesTabAt(0)) steps.push_back(step);
  const size_t base = steps.size();
  // The second click needs the menu still loaded, so it relies on the locked vehicle having done
  // nothing.
  steps.insert(steps.end(), {
      click(kGames + "/RunnerButton/Cars/Car2"),  // locked: nothing happens
      frames(2), Json{{"op", "scene"}},
      click(kGames + "/RunnerButton/Cars/Car1"), frames(2), Json{{"op", "scene"}},  // +3..+5
  });
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(base + 2)["name"], "MainMenu");
  EXPECT_EQ(r.at(base + 5)["name"], "ZoroReruTavi") << "an open vehicle leads to its game";
}

}  // namespace
