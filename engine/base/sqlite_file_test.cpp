/*
 * Checks the file handling against real files, with a fresh temporary folder for each test or
 * table row. To force a name clash, tests first ask damagedCopyPath() for a name at a fixed time,
 * then occupy it and see what is chosen next. The examination test builds small databases through
 * connect() and compares the verdict and its wording.
 */
#include "engine/base/sqlite_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/base/test_files.h"

namespace engine::sqlite_file {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

fs::path plus(const fs::path& p, const std::string& suffix) { return fs::path(p.string() + suffix); }

// The stamp is in local time, so its digits depend on the machine's zone; the first call fetches
// the actual name and the pattern checks only its form. The second call uses the same time, so
// only the suffix can differ.
TEST(DamagedCopyPathTest, StampsTheNameAndSkipsEveryTakenOne) {
  const std::time_t when = 1'800'000'000;
  struct Case {
    std::vector<std::string> taken;  // suffixes of the first name already present
    std::string expected;            // suffix of the first name given back
  };
  // The last row blocks the plain name by its -journal and the -2 name by its -shm, so -3 is the
  // first that is free.
  const Case cases[] = {
      {{}, ""},
      {{""}, "-2"},
      {{"", "-2"}, "-3"},
      {{"-wal"}, "-2"},  // a leftover companion alone takes the name too
      {{"-journal", "-2-shm"}, "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TempDir dir;
    const fs::path file = dir.path() / "data.db";
    const fs::path first = damagedCopyPath(file, when);
    EXPECT_EQ(first.parent_path(), dir.path());
    EXPECT_THAT(first.filename().string(), ::testing::MatchesRegex("data\\.db\\.damaged-[0-9]{8}-[0-9]{6}"));
    for (const std::string& suffix : c.taken) writeBytes(plus(first, suffix), "earlier");
    EXPECT_EQ(damagedCopyPath(file, when), plus(first, c.expected));
  }
}

TEST(SetAsideTest, MovesTheFileWithItsCompanionsAndTheirBytes) {
  TempDir dir;
  const fs::path file = dir.path() / "data.db";
  const std::time_t when = 1'800'000'000;
  const fs::path first = damagedCopyPath(file, when);
  // Occupying the first name makes setAside() choose -2; the earlier bytes are read again
  // afterwards to show that they were not replaced.
  writeBytes(first, "an earlier copy");
  const std::vector<std::pair<std::string, std::string>> present = {
      {"", "the damaged file"}, {"-wal", "its log"}, {"-journal", "its rollback journal"}};
  for (const auto& [suffix, bytes] : present) writeBytes(plus(file, suffix), bytes);

  const SetAside moved = setAside(file, when);

  EXPECT_FALSE(moved.error) << moved.error.message();
  EXPECT_TRUE(moved.stuck.empty());
  EXPECT_EQ(moved.aside, plus(first, "-2"));
  EXPECT_EQ(readBytes(first), "an earlier copy");
  for (const auto& [suffix, bytes] : present) {
    SCOPED_TRACE(suffix);
    EXPECT_FALSE(fs::exists(plus(file, suffix)));
    EXPECT_EQ(readBytes(plus(moved.aside, suffix)), bytes);
  }
  EXPECT_FALSE(fs::exists(plus(moved.aside, "-shm")));  // none was there to move
}

// The rename of the main file fails, so `stuck` is the file itself and the companions are not
// tried.
TEST(SetAsideTest, NamesTheFileWhenNothingCouldMove) {
  TempDir dir;
  const fs::path file = dir.path() / "data.db";  // never made
  const SetAside moved = setAside(file, 1'800'000'000);
  EXPECT_EQ(moved.stuck, file);
  EXPECT_EQ(moved.error, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(moved.aside));
}

TEST(FileIdTest, TellsAReplacedFileFromTheOneExamined) {
  TempDir dir;
  const fs::path file = dir.path() / "data.db";
  EXPECT_FALSE(fileId(file).exists);
  writeBytes(file, "first");
  const FileId examined = fileId(file);
  EXPECT_TRUE(examined.exists);
  writeBytes(file, "rewritten in place");
  EXPECT_EQ(fileId(file), examined);
  // Moving the old file away rather than deleting it keeps its inode in use, so the new file
  // cannot be given the same number.
  fs::rename(file, plus(file, ".old"));
  writeBytes(file, "a new file by another process");
  EXPECT_NE(fileId(file), examined);
}

TEST(ExamineTest, AcceptsOnlyAConsistentFileWithTheTableLaidOutAsExpected) {
  // For id the type and the NOT NULL flag are not checked, which is why the row with a BLOB key
  // passes; name must be TEXT, NOT NULL and outside the primary key.
  static constexpr Column kColumns[] = {{"id", nullptr, -1, 1}, {"name", "TEXT", 1, 0}};
  constexpr const char* kWrongShape = "its table is not as expected";
  struct Case {
    const char* name;
    const char* sql;  // run on a new file first; nullptr: the file holds text instead
    Examination::Kind kind;
    const char* reason;
  };
  const Case cases[] = {
      {"new file", "", Examination::Healthy, ""},
      {"expected table", "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL)", Examination::Healthy, ""},
      {"unchecked type", "CREATE TABLE T(ID BLOB PRIMARY KEY, NAME text NOT NULL)", Examination::Healthy, ""},
      {"columns swapped", "CREATE TABLE t(name TEXT NOT NULL, id INTEGER PRIMARY KEY)", Examination::Damaged,
       kWrongShape},
      {"nullable name", "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT)", Examination::Damaged, kWrongShape},
      {"extra column", "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL, more)", Examination::Damaged,
       kWrongShape},
      {"a view", "CREATE TABLE u(id, name); CREATE VIEW t AS SELECT * FROM u", Examination::Damaged, kWrongShape},
      {"not a database", nullptr, Examination::Damaged, "file is not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "data.db";
    // SQLite reads the header only when first needed, so connect() still succeeds on this text and
    // examine() is what meets SQLITE_NOTADB.
    if (!c.sql) writeBytes(file, std::string(4096, 'x'));
    // Declared after `dir`, so it closes before the folder is removed.
    Connection conn;
    ASSERT_EQ(connect(conn, file, 1000), std::nullopt);
    if (c.sql) {
      ASSERT_EQ(sqlite3_exec(conn.db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const Examination found = examine(conn.db, "t", kColumns, kWrongShape);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.reason, c.reason);
  }
}

}  // namespace
}  // namespace engine::sqlite_file
