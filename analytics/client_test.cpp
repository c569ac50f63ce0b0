/*
 * Runs clients on temporary folders and checks three views of the result: the rows readOutbox
 * finds through its own connection, the names the client remembers, and the log lines that mention
 * the outbox path. The cases follow a client through opening, logging, failing writes, closing and
 * destruction, and one kills a whole process in the middle of logging. Log checks clear the
 * captured lines first, because that record is shared by the tests of a process.
 */
#include "analytics/client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "analytics/analytics_test_support.h"
#include "analytics/fields.h"
#include "analytics/outbox.h"
#include "engine/base/log.h"

namespace analytics {
namespace {

using test::TempDir;
using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

// Keeps the order and any duplicates, so comparing the result with a list of names also checks the
// order of the rows.
std::vector<std::string> names(const std::vector<OutboxEvent>& events) {
  std::vector<std::string> result;
  for (const auto& e : events) result.push_back(e.name);
  return result;
}

TEST(Client, ClosingWritesTheEventsInOrderWithSessionAndTime) {
  TempDir dir;
  const std::vector<std::string> logged = {"User_Open_10_Card", "Button_Album", "User_Open_10_Card"};
  Client client(dir.path());
  // Formatted like the stored times, so that before and after bracket each event without
  // converting anything back.
  const std::string before = utcTimestamp(std::chrono::system_clock::now());
  for (const auto& n : logged) client.logEvent(n);
  const std::string after = utcTimestamp(std::chrono::system_clock::now());
  client.close();

  EXPECT_THAT(client.sessionId(), MatchesRegex("[0-9a-f]{32}"));
  const auto events = readOutbox(dir.path());
  ASSERT_THAT(names(events), ElementsAreArray(logged));
  EXPECT_THAT(client.loggedThisRun(), ElementsAreArray(logged));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].session, client.sessionId());
    EXPECT_THAT(events[i].time, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z"));
    // The fixed-width form compares like the times themselves.
    EXPECT_LE(before, events[i].time);
    EXPECT_LE(events[i].time, after);
    if (i > 0) {
      // Ids must strictly grow, while times may be equal: two events logged within one millisecond
      // get the same timestamp.
      EXPECT_LT(events[i - 1].id, events[i].id);
      EXPECT_LE(events[i - 1].time, events[i].time);
    }
  }
}

TEST(Client, EventLoggedJustBeforeDestructionIsKept) {
  TempDir dir;
  {
    // No close() here: leaving the scope runs the destructor, and the outbox is read only after
    // that.
    Client client(dir.path());
    client.logEvent("User_Quit");
  }
  EXPECT_THAT(names(readOutbox(dir.path())), ElementsAreArray({"User_Quit"}));
}

TEST(Client, AnEventIsInTheOutboxWhenLogEventReturns) {
  TempDir dir;
  Client client(dir.path());
  for (const char* name : {"First", "Second"}) {
    client.logEvent(name);
    // The client is still open at this point, so the event has to be visible from its own commit
    // and not from anything closing does.
    EXPECT_EQ(names(readOutbox(dir.path())).back(), name) << "read by another connection, as another program would";
  }
}

// A forked child logs events and reports each one back once logEvent has
// returned; killed in the middle of it, it must have kept every reported one.
TEST(Client, EveryEventLoggedSurvivesTheProcessBeingKilled) {
  TempDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(60);
    // Opened after the fork, since an SQLite connection must not be carried from a parent into its
    // child. The alarm set above ends the endless loop below should the parent never get to kill
    // it.
    Client client(dir.path());
    for (int i = 1;; ++i) {
      client.logEvent(fmt::format("Tap_{}", i));
      // The number is sent only after logEvent has returned, which makes it a receipt for that
      // event. An int is far smaller than PIPE_BUF, so it enters the pipe whole.
      if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(fds[1]);
  int acknowledged = 0;
  while (acknowledged < 300) {
    // Each read takes the next receipt, so the value climbs 1, 2, 3 up to 300. If the child stops
    // early, read gives 0 bytes and the loop ends; that works only because the parent has closed
    // its own write end.
    if (::read(fds[0], &acknowledged, sizeof acknowledged) != sizeof acknowledged) break;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(fds[0]);

  ASSERT_EQ(acknowledged, 300) << "the child stopped logging";
  const auto events = readOutbox(dir.path());
  // More than 300 rows is fine: the child goes on logging between its 300th receipt and the kill.
  ASSERT_GE(events.size(), static_cast<size_t>(acknowledged)) << "an event logged before the kill was lost";
  for (int i = 0; i < acknowledged; ++i) EXPECT_EQ(events[static_cast<size_t>(i)].name, fmt::format("Tap_{}", i + 1));
}

TEST(Client, NamesAreStoredExactlyAsGiven) {
  // Names reach SQLite as bound values with an explicit length, so quotes and SQL text remain
  // data. The empty name must still produce a row, and the long one must not be cut.
  const std::vector<std::string> logged = {
      "Bouton_\"Jouer\"",
      "L'équipe_Été",
      "'); DROP TABLE outbox; --",
      "Carte ⚽ n°10 — Ça marche",
      "",
      std::string(5000, 'x'),
  };
  TempDir dir;
  {
    Client client(dir.path());
    for (const auto& n : logged) client.logEvent(n);
  }
  EXPECT_THAT(names(readOutbox(dir.path())), ElementsAreArray(logged));
}

TEST(Client, RunsAppendToOneOutboxEachWithItsOwnSession) {
  TempDir dir;
  std::string first, second;
  {
    Client run(dir.path());
    first = run.sessionId();
    run.logEvent("A1");
    run.logEvent("A2");
  }
  {
    Client run(dir.path());
    second = run.sessionId();
    run.logEvent("B1");
  }
  EXPECT_NE(first, second);
  // The second run opens the existing file and its ids continue after the first run's, so reading
  // by id gives the runs one after the other.
  const auto events = readOutbox(dir.path());
  ASSERT_THAT(names(events), ElementsAreArray({"A1", "A2", "B1"}));
  EXPECT_EQ(events[0].session, first);
  EXPECT_EQ(events[1].session, first);
  EXPECT_EQ(events[2].session, second);
}

TEST(Client, TwoClientsOnOneFolderAtOnceLoseNothing) {
  TempDir dir;
  constexpr int kEach = 200;
  Client a(dir.path());
  Client b(dir.path());
  // The calls alternate on one thread, so each connection has to append after rows the other has
  // just committed.
  for (int i = 0; i < kEach; ++i) {
    a.logEvent(fmt::format("A{}", i));
    b.logEvent(fmt::format("B{}", i));
  }
  a.close();
  b.close();

  std::vector<std::string> fromA, fromB;
  for (const auto& e : readOutbox(dir.path())) {
    // Rows of the two clients are interleaved in the file, so they are split by session before
    // each client's own order is checked.
    ASSERT_TRUE(e.session == a.sessionId() || e.session == b.sessionId()) << e.session;
    (e.session == a.sessionId() ? fromA : fromB).push_back(e.name);
  }
  std::vector<std::string> expectedA, expectedB;
  for (int i = 0; i < kEach; ++i) {
    expectedA.push_back("A" + std::to_string(i));
    expectedB.push_back("B" + std::to_string(i));
  }
  EXPECT_THAT(fromA, ElementsAreArray(expectedA));
  EXPECT_THAT(fromB, ElementsAreArray(expectedB));
}

TEST(Client, UnusableOutboxIsReportedOnceAndTheRunGoesOn) {
  struct Case {
    const char* what;
    // Makes the outbox unusable; gives the data folder to use.
    std::filesystem::path (*prepare)(const std::filesystem::path& root);
  };
  // The first case fails while the data folder is created; the second gets past that and fails at
  // the outbox file itself.
  const Case cases[] = {
      {"the data folder's parent is a file",
       [](const std::filesystem::path& root) {
         test::writeBytes(root / "plain-file", "not a folder");
         return root / "plain-file" / "data";
       }},
      {"the outbox is a folder",
       [](const std::filesystem::path& root) {
         std::filesystem::create_directories(root / "analytics.db");
         return root;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    const std::filesystem::path dataDir = c.prepare(root.path());
    // Cleared before the client is built, because the one expected line is logged by its
    // constructor.
    engine::clearLoggedLines();
    Client client(dataDir);
    client.logEvent("Before_Error");
    client.flush();
    client.logEvent("After_Error");
    client.flush();

    // The message about the data folder names the outbox file too, so the same path finds the line
    // in either case.
    const auto lines = test::logLinesMentioning(outboxFile(dataDir));
    ASSERT_THAT(lines, SizeIs(1));
    EXPECT_THAT(lines[0], ::testing::HasSubstr("--data-dir"));
    EXPECT_THAT(client.loggedThisRun(), ElementsAreArray({"Before_Error", "After_Error"}));
    client.close();
    // Counted again because closing a client that never had an outbox must not add a second
    // report.
    EXPECT_THAT(test::logLinesMentioning(outboxFile(dataDir)), SizeIs(1));
  }
}

TEST(Client, FailingWritesAreReportedOncePerStretchAndWritingResumes) {
  TempDir dir;
  const std::filesystem::path file = outboxFile(dir.path());
  Client client(dir.path());
  engine::clearLoggedLines();
  // The file is changed from outside just before each event is logged.
  auto logWith = [&](const char* sqlBeforeWrite, const char* name) {
    if (sqlBeforeWrite) test::execute(file, sqlBeforeWrite);
    client.logEvent(name);
  };
  // The client holds on to its prepared insert. SQLite prepares such a statement again after a
  // schema change, so it fails while the table is gone and works once the table is back, without
  // the outbox being reopened.
  logWith("DROP TABLE outbox", "Lost_1");
  logWith(nullptr, "Lost_2");
  // Taken before the table returns, to show that Lost_2 added no line of its own.
  const auto whileFailing = test::logLinesMentioning(file);
  logWith("CREATE TABLE outbox(id INTEGER PRIMARY KEY, time TEXT, session TEXT, name TEXT)", "Kept");
  logWith(nullptr, "Kept_Too");

  ASSERT_THAT(whileFailing, SizeIs(1));
  EXPECT_THAT(whileFailing[0], ::testing::HasSubstr("could not write the event \"Lost_1\""));
  const auto lines = test::logLinesMentioning(file);
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_THAT(lines[1], ::testing::HasSubstr("works again; 2 event(s) were lost"));
  EXPECT_THAT(names(readOutbox(dir.path())), ElementsAreArray({"Kept", "Kept_Too"}));
  EXPECT_THAT(client.loggedThisRun(), ElementsAreArray({"Lost_1", "Lost_2", "Kept", "Kept_Too"}));
}

TEST(Client, EventsAfterCloseAreIgnored) {
  TempDir dir;
  Client client(dir.path());
  client.logEvent("Kept");
  client.close();
  client.logEvent("Too_Late");
  client.flush();
  client.close();
  // Too_Late is missing even from the list in memory, since logEvent checks the closing flag
  // before it records the name.
  EXPECT_THAT(client.loggedThisRun(), ElementsAreArray({"Kept"}));
  EXPECT_THAT(names(readOutbox(dir.path())), ElementsAreArray({"Kept"}));
}

TEST(Client, OnlyTheCurrentClientsOwnDestructionClearsIt) {
  TempDir dir;
  {
    Client kept(dir.path());
    Client::setCurrent(&kept);
    { Client other(dir.path()); }
    // The inner client has just been destroyed while kept was current; its destructor found a
    // different pointer and left it alone.
    EXPECT_EQ(Client::current(), &kept);
  }
  EXPECT_EQ(Client::current(), nullptr);
}

}  // namespace
}  // namespace analytics
