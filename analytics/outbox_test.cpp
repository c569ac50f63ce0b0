/*
 * Covers the outbox file from opening to printing, along with the format of times and session ids.
 * Files are prepared by a short client run, by raw bytes or by SQL from a separate connection.
 * Writing and reading treat a damaged file differently, so each has its own cases: opening for
 * writing moves the file aside and starts afresh, while reading reports the problem and changes
 * nothing. The remaining tests fix the printed line and its escaping.
 */
#include "analytics/outbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/analytics_test_support.h"
#include "analytics/client.h"
#include "analytics/fields.h"
#include "engine/base/log.h"

namespace analytics {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

// The client is destroyed before this returns, so callers can inspect or alter the file without
// its connection still open.
void logOneRun(const fs::path& dataDir, const std::vector<std::string>& names) {
  Client client(dataDir);
  for (const auto& n : names) client.logEvent(n);
}

TEST(Outbox, DamagedFileIsSetAsideAndAFreshOneStarted) {
  struct Case {
    const char* what;
    void (*damage)(const fs::path& file);
  };
  // The first two are not usable databases; the last two are valid SQLite files without a proper
  // outbox table. The header's length is given as 16 to keep its final zero byte, and 4080 bytes
  // of filler bring the file to 4096.
  const Case cases[] = {
      {"not a database", [](const fs::path& f) { test::writeBytes(f, "ceci n'est pas une base de données"); }},
      {"a database header over garbage",
       [](const fs::path& f) { test::writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')); }},
      {"an outbox table of another shape",
       [](const fs::path& f) { test::execute(f, "CREATE TABLE outbox(x INTEGER, y TEXT)"); }},
      {"another program's database", [](const fs::path& f) { test::execute(f, "CREATE TABLE notes(x TEXT)"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = outboxFile(dir.path());
    c.damage(file);
    // Read before the run, so that the copy set aside can be compared with it byte for byte.
    const std::string original = test::readBytes(file);
    engine::clearLoggedLines();

    logOneRun(dir.path(), {"After_Repair"});

    const auto aside = [&] {
      std::vector<fs::path> found;
      for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // A search limited to position 0 can match only at the start, so this tests for a prefix.
        if (name.rfind("analytics.db.damaged-", 0) == 0) found.push_back(e.path());
      }
      return found;
    }();
    ASSERT_THAT(aside, SizeIs(1));
    // The whole name has to match, so a numbered copy ending in -2 would fail here.
    EXPECT_THAT(aside[0].filename().string(), MatchesRegex("analytics\\.db\\.damaged-[0-9]{8}-[0-9]{6}"));
    EXPECT_EQ(test::readBytes(aside[0]), original);
    EXPECT_THAT(test::logLinesMentioning(aside[0]), SizeIs(1));
    // The run that found the damage also stores its own event, in the fresh file.
    const auto events = readOutbox(dir.path());
    ASSERT_THAT(events, SizeIs(1));
    EXPECT_EQ(events[0].name, "After_Repair");
  }
}

TEST(Outbox, HealthyOutboxWithOtherTablesIsKept) {
  TempDir dir;
  logOneRun(dir.path(), {"First_Run"});
  // Tables beside a well-formed outbox are no damage. The database of notes alone in the test
  // above is set aside because it has no outbox table.
  test::execute(outboxFile(dir.path()), "CREATE TABLE notes(text TEXT)");
  logOneRun(dir.path(), {"Second_Run"});
  const auto events = readOutbox(dir.path());
  ASSERT_THAT(events, SizeIs(2));
  EXPECT_EQ(events[0].name, "First_Run");
  EXPECT_EQ(events[1].name, "Second_Run");
}

TEST(Outbox, DamagedCopyNeverReplacesAnEarlierOne) {
  // Shared by both calls below, so their names can differ only in the suffix and not in the
  // second.
  const std::time_t when = std::time(nullptr);
  struct Case {
    std::vector<std::string> taken;  // suffixes of base already present
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{""}, "-2"},
      {{"", "-2"}, "-3"},
      {{"-wal"}, "-2"},  // a leftover companion counts as taken too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TempDir scratch;
    const fs::path f = scratch.path() / "analytics.db";
    // Asked while the folder is empty, this gives the plain name the suffixes are added to. Once
    // that name and its -2 form exist, the next call must give -3.
    const fs::path b = damagedCopyPath(f, when);
    ASSERT_EQ(b.parent_path(), scratch.path());
    for (const auto& suffix : c.taken) test::writeBytes(b.string() + suffix, "earlier");
    EXPECT_EQ(damagedCopyPath(f, when), fs::path(b.string() + c.expected));
  }
}

TEST(ReadOutbox, AbsentOutboxHasNoEvents) {
  TempDir dir;
  EXPECT_TRUE(readOutbox(dir.path()).empty());
  // A missing folder counts like a missing file: the status is not_found for both, and readOutbox
  // returns before it opens a connection.
  EXPECT_TRUE(readOutbox(dir.path() / "never-made").empty());
  std::ostringstream out;
  EXPECT_EQ(printOutbox(dir.path(), out), 0u);
  EXPECT_EQ(out.str(), "");
}

TEST(ReadOutbox, UnreadableOutboxThrowsNamingTheFileAndLeavesItAlone) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"not a database", [](const fs::path& f) { test::writeBytes(f, "pas une base"); }},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = outboxFile(dir.path());
    c.make(file);
    // A folder has no bytes to read, so the empty text only fills the variable and the comparison
    // below is skipped.
    const auto before = fs::is_regular_file(file) ? test::readBytes(file) : "";
    // Caught by hand instead of with EXPECT_THROW, because the message has to be checked as well.
    try {
      readOutbox(dir.path());
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(file.string()));
    }
    std::ostringstream out;
    EXPECT_THROW(printOutbox(dir.path(), out), std::runtime_error);
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(test::readBytes(file), before);
    }
    std::vector<fs::path> entries{fs::directory_iterator(dir.path()), fs::directory_iterator()};
    // The file must be the only entry, which rules out a set-aside copy as well as an index or
    // journal left behind.
    EXPECT_THAT(entries, ElementsAre(file));
  }
}

// Reading an outbox kept with a write-ahead log makes an index file beside
// it, so a folder that cannot be written must be named, with what to do.
TEST(ReadOutbox, InAFolderThatCannotBeWrittenSaysWhatIsWrongAndWhatToDo) {
  TempDir dir;
  logOneRun(dir.path(), {"Kept"});
  // Leaves read and search permission but no write, so the outbox can be opened while nothing can
  // be created beside it. SQLite removes the shared index when the last connection closes, so a
  // reader has to make it again.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The reading is done in a child because root, once given up through setuid, cannot be regained
  // by the test process. The group is changed first, since an unprivileged user could no longer do
  // it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // Root writes anywhere; the unprivileged account meets the folder's permissions.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    // Sent as it stands if printing succeeds, so the parent's check then fails with a readable
    // text.
    std::string message = "no error";
    try {
      std::ostringstream out;
      printOutbox(dir.path(), out);
    } catch (const std::exception& e) {
      message = e.what();
    }
    ::_exit(::write(fds[1], message.data(), message.size()) < 0 ? 1 : 0);
  }
  ::close(fds[1]);
  std::string message;
  char buffer[512];
  // Loops until the child's exit closes the last write end, as a message longer than 512 bytes
  // arrives in pieces.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Restored before the check, because files in a folder without write permission could not be
  // deleted afterwards.
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);

  EXPECT_THAT(message, ::testing::AllOf(HasSubstr("cannot read the analytics outbox " + outboxFile(dir.path()).string()),
                                        HasSubstr(dir.path().string() + " cannot be written"),
                                        HasSubstr("make it writable, or copy the folder"),
                                        HasSubstr("tavi events --data-dir")));
}

TEST(PrintOutbox, OneLinePerEventWithTimeShortSessionAndName) {
  TempDir dir;
  logOneRun(dir.path(), {"User_Open_10_Card", "Bouton « Scanner »"});
  logOneRun(dir.path(), {"User_Open_10_Card"});
  const auto events = readOutbox(dir.path());
  ASSERT_THAT(events, SizeIs(3));

  std::ostringstream out;
  EXPECT_EQ(printOutbox(dir.path(), out), 3u);
  std::string expected;
  // Raw names can serve as the expected text because these hold no control bytes; the accents and
  // quotation marks must print unchanged.
  for (const auto& e : events) expected += e.time + "  " + e.session.substr(0, 8) + "  " + e.name + "\n";
  EXPECT_EQ(out.str(), expected);
  // A timestamp is 24 characters wide: 10 for the date, 1 for the T, 12 for the time with
  // milliseconds and 1 for the Z.
  EXPECT_THAT(out.str(),
              MatchesRegex("([0-9T:.Z-]{24}  [0-9a-f]{8}  [^\n]+\n){3}"));
}

// Event names come from scene files; printed, they must not drive the terminal.
TEST(PrintOutbox, ControlBytesInANamePrintEscaped) {
  TempDir dir;
  // The length 8 counts a, ESC, [, 2, J, NUL, b and DEL; without it the string would stop at the
  // NUL.
  logOneRun(dir.path(), {std::string("a\x1b[2J\0b\x7f", 8)});
  std::ostringstream out;
  ASSERT_EQ(printOutbox(dir.path(), out), 1u);
  EXPECT_THAT(out.str(), HasSubstr("  a\\x1b[2J\\x00b\\x7f\n"));
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

TEST(Fields, UtcTimestampIsIsoWithMilliseconds) {
  using namespace std::chrono;
  struct Case {
    sys_time<milliseconds> when;
    const char* expected;
  };
  // The last case lies 1 ms before the epoch: rounding down gives second -1 with 999 ms left over,
  // where a cast would give second 0 and -1 ms. The 7 ms case checks the padding to 007.
  const Case cases[] = {
      {sys_days{year{1970} / 1 / 1} + milliseconds{0}, "1970-01-01T00:00:00.000Z"},
      {sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{7},
       "2024-02-29T23:59:59.007Z"},
      {sys_days{year{1969} / 12 / 31} + hours{23} + minutes{59} + seconds{59} + milliseconds{999},
       "1969-12-31T23:59:59.999Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(utcTimestamp(c.when), c.expected);
  // Sub-millisecond parts are cut, never rounded up into the next millisecond.
  EXPECT_EQ(utcTimestamp(sys_days{year{2024} / 1 / 1} + microseconds{999}), "2024-01-01T00:00:00.000Z");
}

TEST(Fields, SessionIdsAreHexAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = newSessionId();
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
    seen.insert(id);
  }
  // The set drops duplicates, so two equal ids would leave fewer than 100.
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace analytics
