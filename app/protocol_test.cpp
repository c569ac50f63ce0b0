// The automation protocol, end to end through the real program.

#include <gtest/gtest.h>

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
