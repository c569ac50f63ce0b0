// Writes kept together, and writes the store could not keep: each is
// answered false, described, logged, and told to the app once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/store/progress_store.h"
#include "engine/store/store_test_support.h"

namespace engine {
namespace {

using namespace store_test;
using ::testing::AllOf;
using ::testing::HasSubstr;
using Group = ProgressStore::WriteGroup;

class WriteGroupTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<ProgressStore> store = ProgressStore::open(dir.path());
};

TEST_F(WriteGroupTest, WritesOfAGroupAreKeptTogetherOrNotAtAll) {
  struct Case {
    const char* what;
    std::function<bool(ProgressStore&)> run;  // gives what the outermost commit() answered
    bool kept;
  } cases[] = {
      {"committed",
       [](ProgressStore& s) {
         Group g(s);
         s.setString("Aurel Dumas", "true");
         s.setInt("CardOpen", 1);
         return g.commit();
       },
       true},
      {"ended by an exception before commit",
       [](ProgressStore& s) {
         try {
           Group g(s);
           s.setString("Aurel Dumas", "true");
           throw std::runtime_error("the scene broke");
         } catch (const std::runtime_error&) {
         }
         s.setInt("CardOpen", 1);  // outside any group: kept on its own
         return false;
       },
       false},
      {"an inner group joins the outer one",
       [](ProgressStore& s) {
         Group outer(s);
         {
           Group inner(s);
           s.setString("Aurel Dumas", "true");
           EXPECT_TRUE(inner.commit());
         }
         // Not on disk before the outer commit.
         EXPECT_EQ(query(s.file(), "SELECT count(*) FROM store WHERE key = 'Aurel Dumas'"), "0");
         s.setInt("CardOpen", 1);
         return outer.commit();
       },
       true},
      {"an inner group ended without commit undoes the outer one",
       [](ProgressStore& s) {
         Group outer(s);
         s.setString("Aurel Dumas", "true");
         { Group inner(s); }
         EXPECT_FALSE(s.setInt("CardOpen", 1)) << "a write after the undone part is refused";
         return outer.commit();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store->deleteKey("Aurel Dumas");
    store->deleteKey("CardOpen");
    const bool answered = c.run(*store);
    if (c.kept) {
      EXPECT_TRUE(answered);
    }
    EXPECT_EQ(store->getString("Aurel Dumas"), c.kept ? "true" : "");
    EXPECT_EQ(query(store->file(), "SELECT count(*) FROM store WHERE key = 'Aurel Dumas'"), c.kept ? "1" : "0");
    // The store is usable again afterwards.
    EXPECT_TRUE(store->setInt("After", 1));
    EXPECT_EQ(query(store->file(), "SELECT value FROM store WHERE key = 'After'"), "1");
  }
}

// A write refused inside a group leaves none of the group, even the writes
// made before it, and the writes after it are not kept on their own.
TEST_F(WriteGroupTest, AFailedWriteLeavesNoneOfItsGroup) {
  query(store->file(),
        "CREATE TRIGGER refuse BEFORE INSERT ON store WHEN NEW.key = 'CardOpen' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
  clearLoggedLines();
  {
    Group g(*store);
    EXPECT_TRUE(store->setString("Aurel Dumas", "true"));
    EXPECT_FALSE(store->setInt("CardOpen", 1));
    EXPECT_FALSE(store->setString("Zoé Martin", "true"));
    EXPECT_FALSE(g.commit());
  }
  EXPECT_FALSE(store->hasKey("Aurel Dumas"));
  EXPECT_FALSE(store->hasKey("Zoé Martin"));
  ASSERT_TRUE(store->lastWriteFailure());
  EXPECT_THAT(store->lastWriteFailure()->message,
              AllOf(HasSubstr("could not save \"CardOpen\" in " + store->file().string()),
                    HasSubstr("refused by the test")));
  EXPECT_THAT(loggedLines(), ::testing::Contains(HasSubstr("refused by the test")));
  EXPECT_TRUE(store->setString("Aurel Dumas", "true"));
  EXPECT_FALSE(store->lastWriteFailure()) << "a kept write clears the failure";
}

// Another program holding the write lock: a write waits a little, then is
// answered false, naming the lock and what to do, and the value stays.
TEST_F(WriteGroupTest, AWriteLockHeldElsewhereIsReportedAsSuch) {
  store->setInt("CardOpen", 3);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store->file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  int told = 0;
  store->onFirstWriteFailure([&](const WriteFailure& f) {
    ++told;
    EXPECT_EQ(f.cause, WriteFailure::Cause::Locked);
  });

  const bool single = store->setInt("CardOpen", 4);
  bool grouped;
  {
    Group g(*store);
    store->setInt("CardOpen", 5);
    grouped = g.commit();
  }
  const bool deleted = store->deleteKey("CardOpen");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_FALSE(single);
  EXPECT_FALSE(grouped);
  EXPECT_FALSE(deleted);
  ASSERT_TRUE(store->lastWriteFailure());
  EXPECT_EQ(store->lastWriteFailure()->cause, WriteFailure::Cause::Locked);
  EXPECT_THAT(store->lastWriteFailure()->message,
              AllOf(HasSubstr("another program has held its write lock"), HasSubstr("close the other tavi")));
  EXPECT_EQ(told, 1) << "the app is told once, however many writes fail";
  EXPECT_EQ(store->getInt("CardOpen"), 3);
  EXPECT_TRUE(store->setInt("CardOpen", 6)) << "writing works again once the lock is released";
  EXPECT_EQ(store->getInt("CardOpen"), 6);
}

}  // namespace
}  // namespace engine
