// The start-up flow of the real app, driven through the automation protocol:
// splash, privacy gate, first panel of the main menu, returns from a game and
// the analytics events of the tabs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;

using namespace tavi::e2e::req;
// The object's state, to read whether it is active.
Json active(const std::string& path) { return object(path); }

// Passes the splash (1 s in, 2 s held, 1 s out) and lands in the privacy scene.
std::vector<Json> throughSplash() { return {run(4.1), op("scene")}; }

// The data folder is fresh, so neither "Plicity" nor "Tutorial" is stored at the start. The
// numbers beside the steps are reply indexes: a step added in the middle shifts every check after
// it.
TEST(StartFlow, FirstRunShowsThePrivacyGateThenTheTutorial) {
  tavi::e2e::DataDir data;
  std::vector<Json> steps = {
      op("scene"),            // 0: the splash
      run(3.9), op("scene"),  // 1, 2: still the splash just before the fade-out ends
      run(0.2), op("scene"),  // 3, 4: the privacy scene
      run(0.1),
      active("/Canvas/PrivacyPanel"),                  // 6
      active("/Canvas/Loader"),                        // 7
      click("/Canvas/PrivacyPanel/AcceptButton"),      // 8
      storeGet("Plicity"),                             // 9
      run(1.0), op("scene"),                           // 10, 11: the main menu
      active("/Canvas/Tutorial"),                      // 12
      active("/Canvas/Player"),                        // 13
      active("/Canvas/Header"),                        // 14
      storeGet("Tutorial"),                            // 15
      op("analytics"),                                 // 16
  };
  auto r = tavi::e2e::runTavi(data.path, steps);
  // Checked first and fatally, because a crash or a timeout would otherwise show up only as a
  // missing reply; the program's stderr says more.
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(0)["name"], "Splash");
  // The two checks bracket the change of scene: 3.9 s is just short of the splash's 4 s, and 3.9 +
  // 0.2 = 4.1 s is just past it.
  EXPECT_EQ(r.at(2)["name"], "Splash");
  EXPECT_EQ(r.at(4)["name"], "Privacy");
  EXPECT_EQ(r.at(6)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(7)["activeInHierarchy"], false);
  // "hit" names the object the click landed on, so this fails if something else covers the button.
  EXPECT_EQ(r.at(8)["hit"], "/Canvas/PrivacyPanel/AcceptButton");
  EXPECT_EQ(r.at(9)["value"], "true");
  EXPECT_EQ(r.at(11)["name"], "MainMenu");
  EXPECT_EQ(r.at(12)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(13)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(14)["activeInHierarchy"], false);
  // Nothing in the tutorial has been clicked yet: the key is stored once the menu has shown it,
  // not when the user finishes it.
  EXPECT_EQ(r.at(15)["value"], "true");
  // The whole list is compared, so an extra event fails the test as well as a missing one.
  EXPECT_EQ(r.at(16)["events"], Json::array({"Privacy_Accept"}));
}

// Two processes share one data folder, so what the second run skips shows that the first run's
// keys reached the disk.
TEST(StartFlow, ASecondRunSkipsTheGateAndOpensThePlayerAndHeader) {
  tavi::e2e::DataDir data;
  auto first = tavi::e2e::runTavi(data.path, {run(4.2), click("/Canvas/PrivacyPanel/AcceptButton"), run(1.0), op("scene")});
  ASSERT_EQ(first.at(3)["name"], "MainMenu") << first.stderrText;

  // Takes up replies 0 and 1, so the checks added below start at reply 2.
  auto steps = throughSplash();
  steps.insert(steps.end(), {active("/Canvas/PrivacyPanel"), active("/Canvas/Loader"), run(0.7), op("scene"),
                             active("/Canvas/Tutorial"), active("/Canvas/Player"), active("/Canvas/Header")});
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(1)["name"], "Privacy");
  // The privacy scene is still passed through, but with its loader up in place of the panel; 0.7 s
  // later the main menu has taken over.
  EXPECT_EQ(r.at(2)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(3)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(5)["name"], "MainMenu");
  EXPECT_EQ(r.at(6)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(7)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(8)["activeInHierarchy"], true);
}

// A user who has been through the gate and the tutorial, in the main menu.
std::vector<Json> returningUserInMenu() {
  // The keys are set before the load so that the menu finds them when it picks its first panel.
  // Loading the scene directly also skips the splash. These are four requests, so a caller's own
  // steps start at reply 4.
  return {Json{{"op", "store.set"}, {"key", "Plicity"}, {"type", "string"}, {"value", "true"}},
          Json{{"op", "store.set"}, {"key", "Tutorial"}, {"type", "string"}, {"value", "true"}},
          Json{{"op", "load"}, {"scene", "MainMenu"}}, Json{{"op", "frames"}, {"n", 2}}};
}

// Leaving a game stores a key that the menu uses up when it opens, so the special panel shows for
// one visit only.
TEST(StartFlow, ComingBackFromAGameOpensTheGamesTabOnceAndThePuzzleReturnThePuzzlePanel) {
  tavi::e2e::DataDir data;
  auto steps = returningUserInMenu();  // 0..3
  // The offsets in the comments below count from here: base is 4, so "+3" is reply 7.
  auto base = steps.size();
  steps.insert(steps.end(), {
      // The football game's back button leaves through backFromGame.
      Json{{"op", "load"}, {"scene", "Football"}}, Json{{"op", "frames"}, {"n", 2}},
      click("/Canvas/LevelPanel/BackButton"),
      storeGet("Games"),                                                             // +3
      Json{{"op", "frames"}, {"n", 2}},
      active("/Canvas/Header"), active("/Canvas/GamesPanel"), active("/Canvas/Player"),  // +5..+7
      Json{{"op", "get"}, {"path", "/Canvas/Header/GamesTab"}, {"component", "Toggle"}, {"field", "isOn"}},  // +8
      storeGet("Games"),                                                             // +9
      // A second visit without a new return shows the normal panel.
      Json{{"op", "load"}, {"scene", "MainMenu"}}, Json{{"op", "frames"}, {"n", 2}},
      active("/Canvas/Player"), active("/Canvas/GamesPanel"),                        // +12, +13
      // Back from the jigsaw game.
      Json{{"op", "load"}, {"scene", "Football"}}, Json{{"op", "frames"}, {"n", 2}},
      Json{{"op", "call"}, {"path", "/Canvas/LevelPanel/BackButton"}, {"component", "SceneChange"}, {"method", "backFromGamePuzzle"}, {"arg", "MainMenu"}},
      Json{{"op", "frames"}, {"n", 2}},
      active("/Canvas/Header"), active("/Canvas/PuzzlePanel"),                       // +18, +19
      storeGet("Games"), storeGet("Puzzle"),                                         // +20, +21
  });
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  // Read straight after the click and before any further frames, while the key is still waiting
  // for the menu.
  EXPECT_EQ(r.at(base + 3)["value"], "true");
  EXPECT_EQ(r.at(base + 5)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(base + 6)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(base + 7)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(base + 8)["value"], true);
  // The menu has removed the key rather than set it to "false": a key that is not there reads as
  // null.
  EXPECT_TRUE(r.at(base + 9)["value"].is_null());
  // The same scene loaded again, now without the key, opens the player instead of the games panel.
  EXPECT_EQ(r.at(base + 12)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(base + 13)["activeInHierarchy"], false);
  // Unlike the return to the games tab, the return to the puzzle hides the header.
  EXPECT_EQ(r.at(base + 18)["activeInHierarchy"], false);
  // Reached by calling backFromGamePuzzle by name on the football game's button, so this covers
  // the method and the menu's response, not a button in the jigsaw game.
  EXPECT_EQ(r.at(base + 19)["activeInHierarchy"], true);
  EXPECT_TRUE(r.at(base + 20)["value"].is_null());
  EXPECT_TRUE(r.at(base + 21)["value"].is_null());
}

// The menu takes replies 0 to 3 and the three clicks 4 to 6, so the panels are replies 7 and 8,
// the events 9 and the log 10.
TEST(StartFlow, TabsSendTheirAnalyticsEventsAndTheOutboxListsThem) {
  tavi::e2e::DataDir data;
  auto steps = returningUserInMenu();
  steps.insert(steps.end(), {click("/Canvas/Header/AlbumTab"), click("/Canvas/Header/GamesTab"),
                             click("/Canvas/Header/GamesTab"), active("/Canvas/AlbumPanel"), active("/Canvas/GamesPanel"),
                             op("analytics"), op("log")});
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(7)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(8)["activeInHierarchy"], true);
  // Clicking the tab that is already on changes nothing and sends nothing.
  EXPECT_EQ(r.at(9)["events"], Json::array({"Tab_Album", "Tab_Games"}));
  int lines = 0;
  // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
  // Three clicks must give two lines, as the third changes nothing.
  for (auto& l : r.at(10)["lines"]) lines += l.get<std::string>().rfind("Analytic trigger: ", 0) == 0;
  EXPECT_EQ(lines, 2);

  // `tavi events` prints the outbox, oldest first.
  std::string cmd = std::string(TAVI_EXE) + " events --data-dir " + data.path.string();
  // The program that sent the events has already ended, so this second one can only know them from
  // the data folder.
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  // pclose gives the command's wait status, and 0 means that it ended normally with exit code 0.
  EXPECT_EQ(::pclose(p), 0);
  auto album = out.find("Tab_Album"), games = out.find("Tab_Games");
  // Both must be found before their places are compared: npos is the largest value, so a missing
  // Tab_Games would pass as coming after Tab_Album.
  ASSERT_NE(album, std::string::npos) << out;
  ASSERT_NE(games, std::string::npos) << out;
  EXPECT_LT(album, games);
}

TEST(StartFlow, ScreenshotsOfTheSplashAndMenuAreWritten) {
  tavi::e2e::DataDir data;
  auto splash = (data.path / "splash.png").string(), menu = (data.path / "menu.png").string();
  // 1.5 s falls in the 2 s during which the splash is held, after its 1 s fade-in, so the picture
  // is not caught half faded.
  auto steps = std::vector<Json>{run(1.5), Json{{"op", "screenshot"}, {"file", splash}}};
  auto rest = returningUserInMenu();
  steps.insert(steps.end(), rest.begin(), rest.end());
  steps.push_back(Json{{"op", "screenshot"}, {"file", menu}});
  steps.push_back(Json{{"op", "screenshot"}, {"file", "/nonexistent-folder/x.png"}});
  // On Linux this device opens normally and then fails every write as a full disk does, so the
  // error shows up only while writing. The path before it fails sooner, for want of a folder.
  steps.push_back(Json{{"op", "screenshot"}, {"file", "/dev/full"}});
  auto r = tavi::e2e::runTavi(data.path, steps, {"--screen", "540x960"});
  // Two of the requests are meant to fail, yet the exit code stays 0: a failed request is answered
  // with ok false and does not stop the program.
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(1)["ok"], true);
  EXPECT_EQ(r.at(6)["ok"], true);
  EXPECT_EQ(r.at(7)["ok"], false);
  EXPECT_EQ(r.at(8)["ok"], false) << "a full disk is not a screenshot written";
  EXPECT_NE(r.at(8)["error"].get<std::string>().find("No space left on device"), std::string::npos) << r.at(8);
  // A rough lower bound that catches an empty or barely started file; what the picture shows is
  // not checked.
  EXPECT_GT(std::filesystem::file_size(splash), 1000u);
  EXPECT_GT(std::filesystem::file_size(menu), 1000u);
}

}  // namespace

// The tutorial shows which page is up and its last page's button leads on
// to the main menu.
TEST(StartFlow, TheTutorialShowsItsPageAndItsLastButtonLeadsOn) {
  // Only "Plicity" gets stored below. With "Tutorial" left unset, the menu opens on the tutorial.
  tavi::e2e::DataDir data;
  const std::string t = "/Canvas/Tutorial";
  // Dots are numbered from 1, and the reply's value is the colour of the dot's image.
  auto dot = [&](int n) { return get(t + "/Dots/Dot" + std::to_string(n), "Image", "color"); };
  std::vector<Json> steps = {
      storeString("Plicity", "true"), load("MainMenu"), frames(2),
      active(t + "/NextButton"), active(t + "/SkipButton"), active(t + "/StartButton"),  // 3, 4, 5
      dot(1), dot(2),                                                                     // 6, 7
      click(t + "/NextButton"), run(0.5), click(t + "/NextButton"), run(0.5),
      active(t + "/NextButton"), active(t + "/SkipButton"), active(t + "/StartButton"),  // 12, 13, 14
      dot(1), dot(3),                                                                     // 15, 16
      click(t + "/StartButton"), frames(2),                                               // 17
      active(t), active("/Canvas/Player"), op("analytics"),                               // 19, 20, 21
  };
  auto r = tavi::e2e::runTavi(data.path, steps);
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.at(3)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(4)["activeInHierarchy"], true);
  EXPECT_EQ(r.at(5)["activeInHierarchy"], false);
  // Colours are compared with each other and not with fixed values, so a new colour scheme does
  // not break the test.
  EXPECT_NE(r.at(6)["value"], r.at(7)["value"]) << "the first dot stands out on the first page";
  // Two clicks on Next lead from the first page to the third and last, where Next and Skip give
  // way to Start.
  EXPECT_EQ(r.at(12)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(13)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(14)["activeInHierarchy"], true);
  // Reply 7 is the second dot as seen from the first page, which serves as the sample of a plain
  // dot; reply 6 is the sample of one that stands out.
  EXPECT_EQ(r.at(15)["value"], r.at(7)["value"]) << "the first dot is plain on the last page";
  EXPECT_EQ(r.at(16)["value"], r.at(6)["value"]) << "the last dot stands out";
  EXPECT_EQ(r.at(17)["hit"], t + "/StartButton");
  EXPECT_EQ(r.at(19)["activeInHierarchy"], false);
  EXPECT_EQ(r.at(20)["activeInHierarchy"], true);
  // The two clicks on Next send no event; only finishing does.
  EXPECT_EQ(r.at(21)["events"], Json::array({"Tutorial_Done"}));
}
