// The runner through the automation protocol of the real program: the
// vehicles a card count opens, a vehicle change stored, the crash and its
// end screen, and the record and the wallet kept across program runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;
using namespace tavi::e2e::req;

const std::string kMenu = "/Canvas/Screens/Menu";

// Calls the method on the first vehicle directly, so the crash comes at a known moment and does
// not depend on traffic.
Json crash() { return Json{{"op", "call"}, {"path", "/Traffic/Vehicle_0"}, {"component", "PlayerController"}, {"method", "Crash"}}; }

// One script covers all the cases: each stores a card count, reloads the scene so that the menu
// reads it, and asks for the four locks.
TEST(RunnerProgram, TheVehiclesOpenAtTenTwentyAndThirtyCards) {
  struct Case {
    // 9 and 10 lie on either side of the first threshold, 29 and 30 of the last.
    int cards;
    bool second, third, fourth;
  } cases[] = {{0, false, false, false}, {9, false, false, false}, {10, true, false, false}, {29, true, true, false}, {30, true, true, true}};
  std::vector<Json> steps;
  std::vector<size_t> first;
  for (const Case& c : cases) {
    steps.push_back(storeInt("CardOpen", c.cards));
    steps.push_back(load("ZoroReruTavi"));
    steps.push_back(frames(2));
    // Replies share the index of their step. Each case adds three steps and then four lock
    // queries, so its first lock is at 3, 10, 17 and so on.
    first.push_back(steps.size());
    for (int car = 1; car <= 4; ++car) steps.push_back(object(kMenu + "/Cars/Car" + std::to_string(car) + "/Lock"));
  }
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::to_string(c.cards) + " cards");
    const size_t i = first[k];
    EXPECT_EQ(r.at(i)["activeInHierarchy"], false) << "the first vehicle is always open";
    // The lock object is active while the vehicle is closed, hence the negation.
    EXPECT_EQ(r.at(i + 1)["activeInHierarchy"], !c.second);
    EXPECT_EQ(r.at(i + 2)["activeInHierarchy"], !c.third);
    EXPECT_EQ(r.at(i + 3)["activeInHierarchy"], !c.fourth);
  }
}

TEST(RunnerProgram, AnOpenVehicleChosenInTheMenuIsStored) {
  tavi::e2e::DataDir data;
  auto r = tavi::e2e::runTavi(data.path, {storeInt("CardOpen", 10), load("ZoroReruTavi"), frames(2),
                                          click(kMenu + "/Cars/Car2"),  // still driving in: refused
                                          storeGet("SelectedVehicle", "int"), run(1.2), click(kMenu + "/Cars/Car2"), frames(2),
                                          storeGet("SelectedVehicle", "int")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  // A key that was never stored gives a reply without a value, which value() turns into null.
  EXPECT_EQ(r.at(4).value("value", Json()), Json()) << "nothing stored during the drive-in: " << r.at(4).dump();
  // Vehicles are stored counting from 0, so Car2 is 1.
  EXPECT_EQ(r.at(8)["value"], 1);
}

TEST(RunnerProgram, ACrashShowsTheEndScreenWithTheScoreAndTheRecordAndTheyOutliveTheProgram) {
  tavi::e2e::DataDir data;
  // A run of its own seeds the record and the wallet, so the next one can only get them from the
  // data folder.
  auto first = tavi::e2e::runTavi(data.path, {storeInt("Highscore", 3), storeInt("Wallet", 40), op("quit")});
  ASSERT_EQ(first.exitCode, 0) << first.stderrText;

  auto r = tavi::e2e::runTavi(data.path, {load("ZoroReruTavi"), frames(2), text(kMenu + "/Record"), text(kMenu + "/Wallet"),  // 0..3
                                          run(1.2), click(kMenu + "/PlayButton"), run(1.5), crash(),                           // 4..7
                                          run(1.9), object("/Canvas/Screens/End"), run(0.2), object("/Canvas/Screens/End"),     // 8..11
                                          text("/Canvas/Screens/End/Panel/Score"), text("/Canvas/Screens/End/Panel/Best"),       // 12, 13
                                          op("quit")});
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(2)["value"], "3");
  EXPECT_EQ(r.at(3)["value"], "40");
  // Steps 8 and 10 put the two looks at 1.9 s and 2.1 s after the crash, on either side of the
  // delay.
  EXPECT_EQ(r.at(9)["activeInHierarchy"], false) << "not before 2 s";
  EXPECT_EQ(r.at(11)["activeInHierarchy"], true);
  const int score = std::stoi(r.at(12)["value"].get<std::string>());
  // The best score below stays at 3 only if this run does not beat it.
  EXPECT_LE(score, 3) << "a short run";
  EXPECT_EQ(r.at(13)["value"], "Best: 3");

  // A third run reads the store back after the game has ended and quit.
  auto again = tavi::e2e::runTavi(data.path, {storeGet("Highscore", "int"), storeGet("Wallet", "int")});
  ASSERT_EQ(again.exitCode, 0) << again.stderrText;
  EXPECT_EQ(again.at(0)["value"], 3) << "a lower run never overwrites the record";
  EXPECT_EQ(again.at(1)["value"], 40);
}

}  // namespace
