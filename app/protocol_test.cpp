// The automation protocol, end to end through the real program.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/e2e_support.h"

namespace {

using tavi::e2e::Json;

TEST(Protocol, AnswersEveryLineAndGoesOnAfterBadOnes) {
  tavi::e2e::DataDir data;
  auto run = tavi::e2e::runTavi(data.path, {
      Json{{"op", "scene"}},
      Json("not an object"),
      Json{{"op", "nope"}},
      Json{{"op", "frames"}, {"n", 3}},
      Json{{"op", "run"}, {"seconds", 0.5}},
      Json{{"op", "get"}, {"path", "/Nowhere"}, {"component", "X"}, {"field", "y"}},
      Json{{"op", "quit"}},
  });
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.replies.size(), 7u) << run.stderrText;
  EXPECT_EQ(run.at(0)["ok"], true);
  EXPECT_EQ(run.at(0)["index"], 0);
  EXPECT_EQ(run.at(1)["ok"], false);
  EXPECT_EQ(run.at(2)["ok"], false);
  EXPECT_NE(run.at(2)["error"].get<std::string>().find("unknown op"), std::string::npos);
  EXPECT_EQ(run.at(3)["frame"], 3);
  // 0.5 s at 60 frames a second is 30 more frames.
  EXPECT_EQ(run.at(4)["frame"], 33);
  EXPECT_NEAR(run.at(4)["unscaledTime"].get<double>(), 33.0 / 60, 1e-9);
  EXPECT_EQ(run.at(5)["ok"], false);
  EXPECT_NE(run.at(5)["error"].get<std::string>().find("/Nowhere"), std::string::npos);
}

TEST(Protocol, StoreOperationsAndValuesSurviveTheNextRun) {
  tavi::e2e::DataDir data;
  auto first = tavi::e2e::runTavi(data.path, {
      Json{{"op", "store.set"}, {"key", "CardOpen"}, {"type", "int"}, {"value", 3}},
      Json{{"op", "store.set"}, {"key", "Aurel Dumas"}, {"type", "string"}, {"value", "true"}},
      Json{{"op", "store.set"}, {"key", "Games"}, {"type", "string"}, {"value", "true"}},
      Json{{"op", "store.delete"}, {"key", "Games"}},
      Json{{"op", "store.set"}, {"key", "x"}, {"type", "int"}, {"value", "three"}},
  });
  ASSERT_EQ(first.exitCode, 0) << first.stderrText;
  EXPECT_EQ(first.at(4)["ok"], false);

  auto second = tavi::e2e::runTavi(data.path, {
      Json{{"op", "store.get"}, {"key", "CardOpen"}, {"type", "int"}},
      Json{{"op", "store.get"}, {"key", "CardOpen"}, {"type", "string"}},
      Json{{"op", "store.get"}, {"key", "Games"}, {"type", "string"}},
      Json{{"op", "store.keys"}},
  });
  ASSERT_EQ(second.exitCode, 0) << second.stderrText;
  EXPECT_EQ(second.at(0)["value"], 3);
  EXPECT_TRUE(second.at(1)["value"].is_null());
  EXPECT_TRUE(second.at(2)["value"].is_null());
  Json keys = second.at(3)["keys"];
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0]["key"], "Aurel Dumas");
  EXPECT_EQ(keys[1]["key"], "CardOpen");
}

TEST(Protocol, WrongCommandLinesAndAnUnusableDataFolderGiveClearExits) {
  tavi::e2e::DataDir data;
  auto bad = tavi::e2e::runTavi(data.path, {}, {"--no-such-flag"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.stderrText.find("--no-such-flag"), std::string::npos) << bad.stderrText;

  auto unusable = tavi::e2e::runTavi("/etc/passwd/inside", {});
  EXPECT_EQ(unusable.exitCode, 3);
  EXPECT_NE(unusable.stderrText.find("--data-dir"), std::string::npos) << unusable.stderrText;
}

}  // namespace

namespace {

TEST(Commands, CardsWritesEveryCardAndTheA4SheetsAndRefusesAMissingFolder) {
  tavi::e2e::DataDir out;
  std::string cmd = std::string(TAVI_EXE) + " cards --out " + (out.path / "print").string() + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512];
  std::string said;
  while (std::fgets(buf, sizeof buf, p)) said += buf;
  EXPECT_EQ(::pclose(p), 0) << said;
  int cards = 0, sheets = 0;
  for (auto& e : std::filesystem::directory_iterator(out.path / "print")) {
    auto name = e.path().filename().string();
    cards += name.rfind("card_sheet_", 0) != 0 && name.rfind("card_", 0) == 0;
    sheets += name.rfind("card_sheet_", 0) == 0;
  }
  EXPECT_EQ(cards, 35);
  EXPECT_EQ(sheets, 4);  // nine cards at their real size per A4 sheet

  EXPECT_NE(std::system((std::string(TAVI_EXE) + " cards > /dev/null 2>&1").c_str()), 0) << "--out is required";
}

}  // namespace

// The help of the program and of its commands is French, as the app is,
// the words of the command-line library included.
TEST(CommandLine, TheHelpSpeaksFrenchThroughout) {
  for (const char* args : {"--help", "scan --help", "cards --help"}) {
    SCOPED_TRACE(args);
    std::string command = std::string(TAVI_EXE) + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_NE(out.find("Utilisation"), std::string::npos) << out;
    EXPECT_NE(out.find("Affiche cette aide"), std::string::npos) << out;
    for (const char* english : {"Usage", "Print this help", "Subcommands", "SUBCOMMAND", "REQUIRED", "TEXT", "FILE", "Folder",
                                "Run without", "Display program version", "Positionals"})
      EXPECT_EQ(out.find(english), std::string::npos) << english << " in:\n" << out;
  }
}

namespace {

// Hostile and out-of-range requests: each gets an error reply naming what is
// wrong, nothing of it is carried out, and the session goes on.
TEST(Protocol, RefusesHostileAndOutOfRangeRequestsAndGoesOn) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<const char*> says;
  };
  const std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
  const Case cases[] = {
      {"a number beyond a double", R"({"op": "frames", "n": 1e400})", {"1e400", "line 1, column 23"}},
      {"the same, nested", R"({"op": "scene", "x": [1, {"y": -1e400}]})", {"-1e400", "column 32"}},
      {"nesting a million deep", R"({"op": "scene", "x": )" + deep + "}", {"nest more than 256 levels"}},
      {"an int past 32 bits", R"({"op": "store.set", "key": "Wrapped", "type": "int", "value": 4294967297})",
       {"\"value\"", "from -2147483648 to 2147483647", "4294967297"}},
      {"a float past a float", R"({"op": "store.set", "key": "Wrapped", "type": "float", "value": 1e300})",
       {"\"value\"", "1e+300"}},
      {"ten billion seconds", R"({"op": "run", "seconds": 1e10})", {"\"seconds\"", "from 0 to 86400"}},
      {"three billion frames", R"({"op": "frames", "n": 3e9})", {"\"n\"", "from 0 to 10000000"}},
      {"part of a frame", R"({"op": "frames", "n": 2.5})", {"\"n\"", "whole number"}},
      {"a scene index past 32 bits", R"({"op": "load", "scene": 4294967298})", {"\"scene\"", "from 0 to"}},
      {"a drag of ten billion seconds", R"({"op": "drag", "from": [0, 0], "to": [1, 1], "seconds": 1e10})",
       {"\"seconds\""}},
      {"a tap far off any screen", R"({"op": "tap", "x": 1e300, "y": 0})", {"\"x\""}},
      {"find with a yes", R"({"op": "find", "name": "Canvas", "active": "yes"})",
       {"\"active\" must be true or false", "\"yes\""}},
      {"camera with a yes", R"({"op": "camera", "clear": "yes"})", {"\"clear\" must be true or false"}},
      {"camera given a folder", R"({"op": "camera", "files": ["/tmp"]})", {"/tmp is a folder, not a picture file"}},
      {"a line over 1 MiB", R"({"op": "scene", "pad": ")" + std::string(2 << 20, 'x') + "\"}",
       {"longer than 1048576 bytes"}},
  };
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  input += R"({"op": "store.get", "key": "Wrapped", "type": "int"})" "\n";
  input += R"({"op": "scene"})";  // the last line has no newline and is answered all the same
  tavi::e2e::DataDir data;
  auto run = tavi::e2e::runTaviWithInput(data.path, input);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  const size_t n = std::size(cases);
  ASSERT_EQ(run.replies.size(), n + 2) << run.stderrText;
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(run.at(i)["ok"], false) << run.at(i);
    const std::string error = run.at(i).value("error", "");
    for (const char* part : cases[i].says) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
  EXPECT_TRUE(run.at(n)["value"].is_null()) << "nothing was stored: " << run.at(n);
  EXPECT_EQ(run.at(n + 1)["ok"], true);
  EXPECT_EQ(run.at(n + 1)["index"], 0) << "no frame ran and no scene was loaded";
}

// The press of a click runs two frames; when the first of them carries out a
// scene load, the pressed button is destroyed before the click answers.
TEST(Protocol, AClickWhoseObjectGoesWithTheSceneAnswersWithItsPath) {
  tavi::e2e::DataDir data;
  const Json click = Json{{"op", "click"}, {"path", "/Canvas/LevelPanel/BackButton"}};
  auto run = tavi::e2e::runTavi(data.path, {
      Json{{"op", "store.set"}, {"key", "Plicity"}, {"type", "string"}, {"value", "true"}},
      Json{{"op", "store.set"}, {"key", "Tutorial"}, {"type", "string"}, {"value", "true"}},
      Json{{"op", "load"}, {"scene", "MainMenu"}},
      Json{{"op", "frames"}, {"n", 2}},
      Json{{"op", "load"}, {"scene", "Football"}},
      Json{{"op", "frames"}, {"n", 2}},
      click,  // 6: asks for the main menu, loaded at the next frame
      click,  // 7: that frame destroys the button it pressed
      Json{{"op", "frames"}, {"n", 2}},
      Json{{"op", "scene"}},  // 9
  });
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  const char* caption = "/Canvas/LevelPanel/BackButton/Caption";
  EXPECT_EQ(run.at(6)["hit"], caption);
  EXPECT_EQ(run.at(7)["ok"], true) << run.at(7);
  EXPECT_EQ(run.at(7)["hit"], caption);
  EXPECT_NE(run.at(9)["name"], "Football") << "the scene changed under the second press";
}

}  // namespace
