// Progress that cannot be saved, end to end: each write is answered with its
// cause, the player is told once, and the run goes on.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/e2e_support.h"
#include "engine/store/progress_store.h"

namespace {

using tavi::e2e::Json;
namespace req = tavi::e2e::req;

// The search resumes one character after each match, not past its end, so overlapping matches
// count too: "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SaveFailure, AWriteLockHeldByAnotherProgramIsAnsweredAsSuch) {
  tavi::e2e::DataDir data;
  // The handle is dropped at the end of this statement, before the second connection opens. The 3
  // is what must survive the refused writes.
  engine::ProgressStore::open(data.path)->setInt("CardOpen", 3);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data.path / "progress.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for a first
  // write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  auto run = tavi::e2e::runTavi(data.path, {
      req::storeInt("CardOpen", 4),
      Json{{"op", "store.delete"}, {"key", "CardOpen"}},
      req::storeGet("CardOpen", "int"),
      req::frames(2),
  });
  // The lock is given up only after the whole run, so both writes meet it.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  for (size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run.at(i)["ok"], false);
    const std::string error = run.at(i)["error"].get<std::string>();
    EXPECT_NE(error.find("another program has held its write lock"), std::string::npos) << error;
    EXPECT_NE(error.find("close the other tavi"), std::string::npos) << error;
  }
  EXPECT_EQ(run.at(2)["value"], 3);
  EXPECT_EQ(run.at(3)["ok"], true) << "the app goes on";
  // Two writes were refused, yet the player's message appears once.
  EXPECT_EQ(count(run.stderrText, "progress can no longer be saved"), 1u) << run.stderrText;
}

}  // namespace
