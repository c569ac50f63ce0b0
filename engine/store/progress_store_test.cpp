/*
 * Checks the store from within one process, against real files in a fresh folder for each test.
 * Values go in through the typed setters and are checked through hasKey(), the getters and
 * entries(), often after closing and reopening the store. The parameterised tests first build a
 * broken file or an unusable folder, then call open() and check what it logs or throws and what is
 * left on disk. The remaining tests cover the name chosen for a damaged copy and the data folder
 * picked from the environment. The captured log is shared, so tests that inspect it clear it just
 * before the step they measure.
 */
#include "engine/store/progress_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>

#include "engine/base/log.h"
#include "engine/store/store_test_support.h"

namespace engine {
namespace {

using namespace store_test;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class ProgressStoreTest : public ::testing::Test {
 protected:
  ProgressStore& reopen() {
    // Closes the old store before opening the new one. A plain assignment would run open() while
    // the old store was still alive, so two connections would overlap and no restart would be
    // tested.
    store.reset();
    store = ProgressStore::open(dir.path());
    return *store;
  }

  // Must be declared before store: the store's initialiser uses dir.path(), and members are
  // destroyed in reverse order, so the store closes before its folder object goes.
  TempDir dir;
  std::unique_ptr<ProgressStore> store = ProgressStore::open(dir.path());
};

// A value of every kind a card, a setting or a name can need, with keys and
// strings that would break SQL pasted together by hand.
const std::vector<StoreEntry>& samples() {
  // Keys must stay distinct, because expectAll() compares the number of entries. "Aurel Dumas" and
  // "aurel dumas" differ only in case, so keys compared without case would overwrite one another.
  // "Zero inside" passes its length, 3, because building the string from the literal alone would
  // stop at the zero byte and keep just "a".
  static const std::vector<StoreEntry> kSamples = {
      {"CardOpen", ValueType::Int, 1},
      {"Lowest", ValueType::Int, INT_MIN},
      {"Highest", ValueType::Int, INT_MAX},
      {"Aurel Dumas", ValueType::Int, 3},
      {"aurel dumas", ValueType::Int, 4},
      {"Volume", ValueType::Float, 0.75f},
      {"Tiny", ValueType::Float, 1e-30f},
      {"Largest", ValueType::Float, FLT_MAX},
      {"Falling", ValueType::Float, -std::numeric_limits<float>::infinity()},
      {"Unknown", ValueType::Float, std::numeric_limits<float>::quiet_NaN()},
      {"UserName", ValueType::String, std::string("Privé é à ç")},
      {"Motto", ValueType::String, std::string("l'équipe \"bleue\"; on gagne")},
      {"Injection", ValueType::String, std::string("'; DROP TABLE store; --")},
      {"'; DROP TABLE store; --", ValueType::String, std::string("a key can be anything")},
      {"Empty", ValueType::String, std::string()},
      {"Zero inside", ValueType::String, std::string("a\0b", 3)},
  };
  return kSamples;
}

// The setters' answers are not looked at here; a write that failed shows up when expectAll() reads
// the key back. Each entry's type must match what its variant holds, or std::get throws.
void writeAll(ProgressStore& store, const std::vector<StoreEntry>& entries) {
  for (const auto& e : entries) {
    switch (e.type) {
      case ValueType::Int: store.setInt(e.key, std::get<int>(e.value)); break;
      case ValueType::Float: store.setFloat(e.key, std::get<float>(e.value)); break;
      case ValueType::String: store.setString(e.key, std::get<std::string>(e.value)); break;
    }
  }
}

// NaN never equals itself, yet a stored NaN must come back as NaN.
bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// `entries` must be the whole content of the store, not a part of it, since the listing is
// compared by size as well. The getters are given defaults that no expected value uses, such as
// -99, so a missing key or a wrong type cannot pass by accident.
void expectAll(const ProgressStore& store, const std::vector<StoreEntry>& entries) {
  for (const auto& e : entries) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(store.hasKey(e.key));
    switch (e.type) {
      case ValueType::Int: EXPECT_EQ(store.getInt(e.key, -99), std::get<int>(e.value)); break;
      case ValueType::Float: EXPECT_PRED2(sameFloat, store.getFloat(e.key, -99.0f), std::get<float>(e.value)); break;
      case ValueType::String: EXPECT_EQ(store.getString(e.key, "default"), std::get<std::string>(e.value)); break;
    }
  }

  std::vector<StoreEntry> sorted = entries;
  // std::string compares bytes as unsigned values, which is the order entries() promises. In
  // samples() the key starting with a quote therefore comes first and "aurel dumas" last, after
  // every key that starts with a capital.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  const std::vector<StoreEntry> listed = store.entries();
  // Has to be an ASSERT: it leaves the function on a mismatch, so the loop below never indexes
  // past the end of a shorter listing.
  ASSERT_EQ(listed.size(), sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    SCOPED_TRACE(sorted[i].key);
    EXPECT_EQ(listed[i].key, sorted[i].key);
    EXPECT_EQ(listed[i].type, sorted[i].type);
    // Floats need their own branch because comparing the variants would use ==, which fails for
    // the stored NaN. For the other types, comparing the variants also checks that the same
    // alternative is held.
    if (sorted[i].type == ValueType::Float) {
      EXPECT_PRED2(sameFloat, std::get<float>(listed[i].value), std::get<float>(sorted[i].value));
    } else {
      EXPECT_EQ(listed[i].value, sorted[i].value);
    }
  }
}

TEST_F(ProgressStoreTest, MissingKeysGiveTheCallersDefault) {
  EXPECT_EQ(store->getInt("CardOpen"), 0);
  EXPECT_EQ(store->getInt("Skin", 2), 2);
  EXPECT_EQ(store->getFloat("Volume"), 0.0f);
  EXPECT_EQ(store->getFloat("Volume", 0.8f), 0.8f);
  EXPECT_EQ(store->getString("UserName"), "");
  EXPECT_EQ(store->getString("UserName", "Pseudo"), "Pseudo");
  EXPECT_FALSE(store->hasKey("UserName"));
  // Still empty after all the reads above: asking for a key with a default must not create it.
  EXPECT_TRUE(store->entries().empty());
  EXPECT_EQ(store->file(), dir.path() / "progress.db");
}

TEST_F(ProgressStoreTest, EveryTypeRoundTripsAndIsListedSortedByKey) {
  writeAll(*store, samples());
  expectAll(*store, samples());
}

TEST_F(ProgressStoreTest, StoreValuesSurviveARestart) {
  writeAll(*store, samples());
  store->save();
  expectAll(reopen(), samples());
  // Kept in write-ahead-log mode, which lets two tavi share the folder.
  EXPECT_EQ(query(store->file(), "PRAGMA journal_mode"), "wal");
}

TEST_F(ProgressStoreTest, AKeyReadAsAnotherTypeGivesTheDefault) {
  store->setInt("AnInt", 5);
  store->setFloat("AFloat", 0.5f);
  store->setString("AString", "7");  // never converted into a number

  EXPECT_EQ(store->getString("AnInt", "none"), "none");
  // Not even an int is widened: the stored 5 gives -1.0f here, not 5.0f.
  EXPECT_EQ(store->getFloat("AnInt", -1.0f), -1.0f);
  EXPECT_EQ(store->getInt("AFloat", -1), -1);
  EXPECT_EQ(store->getString("AFloat", "none"), "none");
  EXPECT_EQ(store->getInt("AString", -1), -1);
  EXPECT_EQ(store->getFloat("AString", -1.0f), -1.0f);
}

TEST_F(ProgressStoreTest, WritingAnotherTypeReplacesValueAndType) {
  store->setInt("Skin", 2);
  store->setString("Skin", "rouge");
  EXPECT_EQ(store->getInt("Skin", -1), -1);
  EXPECT_EQ(store->getString("Skin"), "rouge");

  store->setFloat("Skin", 1.5f);
  // Expecting exactly one entry proves that the three writes replaced one another, and the reopen
  // shows that the last type was kept on disk with its value.
  expectAll(reopen(), {{"Skin", ValueType::Float, 1.5f}});
}

TEST_F(ProgressStoreTest, DeleteKeyRemovesOnlyThatKey) {
  store->setInt("Aurel Dumas", 1);
  store->setInt("Zoé Martin", 1);
  // Drops whatever was logged so far, so the check below covers the two deletions alone. Deleting
  // a key that was never stored must not be logged as a failure.
  clearLoggedLines();

  store->deleteKey("Aurel Dumas");
  store->deleteKey("Never stored");

  EXPECT_FALSE(store->hasKey("Aurel Dumas"));
  EXPECT_EQ(store->getInt("Aurel Dumas", -1), -1);
  EXPECT_TRUE(loggedLines().empty());
  expectAll(reopen(), {{"Zoé Martin", ValueType::Int, 1}});
}

TEST_F(ProgressStoreTest, AnEmptyViewIsStoredAsAnEmptyString) {
  // A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL.
  // The typeof query checks that the row really holds text, which the getter alone might not
  // reveal.
  store->setString("Empty", std::string_view{});
  EXPECT_EQ(store->getString("Empty", "default"), "");
  EXPECT_EQ(query(store->file(), "SELECT typeof(value) FROM store WHERE key = 'Empty'"), "text");
}

TEST_F(ProgressStoreTest, TheCurrentStoreIsTheOneSetUntilItCloses) {
  // The current store is process-wide, so it is cleared first rather than relying on what ran
  // earlier in this process.
  ProgressStore::setCurrent(nullptr);
  EXPECT_THAT([] { ProgressStore::current(); },
              ::testing::ThrowsMessage<StoreError>(StartsWith("no progress store is open")));

  ProgressStore::setCurrent(store.get());
  EXPECT_EQ(&ProgressStore::current(), store.get());

  // A closed store must not stay reachable.
  store.reset();
  EXPECT_THROW(ProgressStore::current(), StoreError);
}

// --- damaged files -------------------------------------------------------

struct DamageCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits.
  const char* name;
  // Called with a path in a new, empty folder; it has to create the file there, since the test
  // reads the file's bytes right afterwards.
  std::function<void(const fs::path& file)> make;
  const char* reason;  // part of the logged reason
  friend std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.name; }
};

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

void makeForeignTable(const fs::path& file) {
  // The table has the name the store uses but a single column x, so recognising a store by its
  // table name alone would fail this case.
  query(file, "CREATE TABLE store(x); INSERT INTO store VALUES ('someone else''s data')");
}

// A real store whose table pages were overwritten.
void makeCorruptPages(const fs::path& file) {
  // The page size is set before the first table because it is fixed once the database has content.
  // The rollback journal mode puts the rows in the main file itself, where the bytes can be
  // overwritten, instead of in a write-ahead log. 400 rows of over 200 bytes each take more than
  // 80,000 bytes, far beyond the three pages needed below.
  query(file,
        "PRAGMA page_size = 4096; PRAGMA journal_mode = DELETE;"
        "CREATE TABLE store(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
        "  INSERT INTO store SELECT 'card ' || i, 2, printf('%.200c', 'x') FROM n;");
  std::string bytes = readBytes(file);
  ASSERT_GT(bytes.size(), 3u * 4096);
  // Bytes 4096 to 12287 are pages 2 and 3. Page 1, with the file header and the schema, stays
  // intact, so the file still looks like a database with a table named store and the damage shows
  // only when later pages are read.
  for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  writeBytes(file, bytes);
}

class DamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFileTest, IsKeptAsideUnchangedAndAnEmptyStoreStarts) {
  TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  GetParam().make(file);
  // A log beside the damaged file belongs to it and must move with it.
  writeBytes(fs::path(file) += "-wal", "a log that belongs to the damaged file");
  // Taken after the file is made and before open() touches it, so the comparison below proves that
  // the copy holds the same bytes.
  const std::string before = readBytes(file);
  const std::string walBefore = readBytes(fs::path(file) += "-wal");
  clearLoggedLines();

  auto store = ProgressStore::open(dir.path());

  EXPECT_TRUE(store->entries().empty());
  store->setInt("CardOpen", 1);
  EXPECT_EQ(store->getInt("CardOpen"), 1);

  // The copy and its companions (SQLite may have added an index file while looking).
  const auto aside = filesStartingWith(dir.path(), "progress.db.damaged-");
  ASSERT_FALSE(aside.empty());
  // The list is sorted and a name sorts before the same name with a suffix, so the first entry is
  // the database copy and not its -shm or -wal. The subset check then fails if a second copy was
  // made.
  const fs::path copy = aside[0];
  EXPECT_THAT(aside, ::testing::IsSubsetOf({copy, fs::path(copy) += "-wal", fs::path(copy) += "-shm"}));
  EXPECT_EQ(readBytes(copy), before);
  EXPECT_EQ(readBytes(fs::path(copy) += "-wal"), walBefore);
  EXPECT_THAT(loggedLines(), ::testing::Contains(AllOf(HasSubstr(file.string() + " was damaged ("),
                                                       HasSubstr(GetParam().reason),
                                                       HasSubstr("kept it as " + copy.string()),
                                                       HasSubstr("started an empty store"))));

  // The new store is healthy: opening it again keeps nothing more aside.
  store.reset();
  store = ProgressStore::open(dir.path());
  EXPECT_EQ(store->getInt("CardOpen"), 1);
  EXPECT_EQ(filesStartingWith(dir.path(), "progress.db.damaged-"), aside);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const fs::path& f) { writeBytes(f, repeated("this is not a database\n", 300)); },
                   "file is not a database"},
        DamageCase{"ForeignTable", makeForeignTable, "table store is not laid out as tavi keeps it"},
        DamageCase{"ForeignDatabase",
                   [](const fs::path& f) { query(f, "CREATE TABLE notes(x); INSERT INTO notes VALUES ('mine')"); },
                   "it holds another program's data and no table store"},
        DamageCase{"CorruptPages", makeCorruptPages, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedCopyPathTest, UsesLocalTimeAndNeverReusesATakenName) {
  EnvGuard env({"TZ"});
  EnvGuard::set("TZ", "UTC");
  ::tzset();
  // tm_year counts from 1900 and tm_mon from 0, so 11 is December. timegm() reads the fields as
  // UTC, and with TZ set to UTC the local time in the name comes out the same: 20261223-101500.
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 23;
  when.tm_hour = 10;
  when.tm_min = 15;
  const std::time_t t = ::timegm(&when);
  TempDir dir;
  const fs::path file = dir.path() / "progress.db";
  const std::string first = file.string() + ".damaged-20261223-101500";

  EXPECT_EQ(damagedCopyPath(file, t), first);
  writeBytes(first, "earlier copy");
  EXPECT_EQ(damagedCopyPath(file, t), first + "-2");
  // A leftover log alone also takes the name: it would be mistaken for the new copy's.
  writeBytes(first + "-2-wal", "earlier log");
  // No file named with -2 exists, only its -wal, and the name is still passed over.
  EXPECT_EQ(damagedCopyPath(file, t), first + "-3");
}

// --- folders that cannot hold a store ------------------------------------

struct BadFolderCase {
  const char* name;
  // May return a folder below `tmp` or `tmp` itself; the error must name the path returned here.
  std::function<fs::path(const fs::path& tmp)> prepare;  // gives the data folder to open
  const char* message;                                     // start of the error
  friend std::ostream& operator<<(std::ostream& out, const BadFolderCase& c) { return out << c.name; }
};

class BadFolderTest : public ::testing::TestWithParam<BadFolderCase> {};

// Root ignores permission bits, so these folders fail for every user.
TEST_P(BadFolderTest, ThrowsAnErrorNamingTheFolderAndWhatToDo) {
  TempDir tmp;
  const fs::path dataDir = GetParam().prepare(tmp.path());
  // Caught by hand because the message is checked in several parts. An exception of another type
  // is not caught here and fails the test.
  try {
    ProgressStore::open(dataDir);
    FAIL() << "opened a store in " << dataDir;
  } catch (const StoreError& e) {
    EXPECT_THAT(e.what(), AllOf(StartsWith(GetParam().message), HasSubstr(dataDir.string()),
                                HasSubstr("--data-dir DIR or TAVI_DATA_DIR")));
  }
  // What was there is left alone.
  if (fs::is_regular_file(tmp.path() / "notes")) {
    EXPECT_EQ(readBytes(tmp.path() / "notes"), "mine");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BadFolderTest,
    ::testing::Values(
        BadFolderCase{"ParentIsAFile",
                      [](const fs::path& tmp) {
                        writeBytes(tmp / "notes", "mine");
                        return tmp / "notes" / "tavi";
                      },
                      "cannot create the data folder"},
        BadFolderCase{"FolderIsAFile",
                      [](const fs::path& tmp) {
                        writeBytes(tmp / "notes", "mine");
                        return tmp / "notes";
                      },
                      "cannot create the data folder"},
        BadFolderCase{"StoreIsAFolder",
                      [](const fs::path& tmp) {
                        // The data folder itself is usable here, so creating it succeeds and the
                        // failure comes at the later step of opening progress.db, which is a
                        // directory. That is why this case expects a different message.
                        fs::create_directories(tmp / "progress.db" / "inside");
                        return tmp;
                      },
                      "cannot open the progress store"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- where the store lives -----------------------------------------------

struct DataDirCase {
  const char* tavi;  // nullptr: unset
  const char* xdg;
  const char* home;
  std::string expected;
};

std::string accountHome() {
  const passwd* pw = ::getpwuid(::getuid());
  // getpwuid() returns null when the account has no entry; the empty result then makes the test
  // leave out the cases that need an account home.
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

TEST(DefaultDataDirTest, FollowsTaviThenXdgThenHome) {
  // Saves all three variables before any case changes them and restores them when the test ends,
  // even if it ends early.
  EnvGuard env({"TAVI_DATA_DIR", "XDG_DATA_HOME", "HOME"});
  // Several variables are set at once in the first rows to show which one wins. A relative
  // TAVI_DATA_DIR is taken as it is, while a relative XDG_DATA_HOME is passed over in favour of
  // HOME.
  std::vector<DataDirCase> cases = {
      {"/d/tavi-data", "/x", "/h", "/d/tavi-data"},
      {"relative/data", nullptr, "/h", "relative/data"},
      {"", "/x", "/h", "/x/tavi"},
      {nullptr, "/x", "/h", "/x/tavi"},
      {nullptr, "relative", "/h", "/h/.local/share/tavi"},
      {nullptr, "", "/h", "/h/.local/share/tavi"},
      {nullptr, nullptr, "/h", "/h/.local/share/tavi"},
  };
  // Without HOME the account's home folder is used.
  if (const std::string home = accountHome(); !home.empty()) {
    cases.push_back({nullptr, nullptr, "", home + "/.local/share/tavi"});
    cases.push_back({nullptr, nullptr, nullptr, home + "/.local/share/tavi"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "TAVI_DATA_DIR=" << (c.tavi ? c.tavi : "(unset)")
                                      << " XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                      << " HOME=" << (c.home ? c.home : "(unset)"));
    // Every case sets or unsets all three variables, so nothing carries over from the case before
    // it.
    EnvGuard::set("TAVI_DATA_DIR", c.tavi);
    EnvGuard::set("XDG_DATA_HOME", c.xdg);
    EnvGuard::set("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
