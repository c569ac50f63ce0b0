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
