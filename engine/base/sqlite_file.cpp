/*
 * Takes one SQLite file from opening to a verdict, and then into use or out of the way. connect()
 * opens it so that closing leaves the log alone, and examine() judges it by reading. After that
 * adopt() runs the caller's statements and restores normal closing, or setAside() renames the file
 * and its companions. LockWait can replace the fixed busy timeout, watching the files for progress
 * while a lock is held.
 */
#include "engine/base/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine::sqlite_file {
namespace fs = std::filesystem;

namespace {

// Files SQLite keeps beside the main one; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path result = p;
  result += suffix;
  return result;
}

// Anything at all at the path counts, a dangling link included.
bool taken(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Must run before another call on `db`, as sqlite3_errmsg() describes the latest one. Damage is
// worded from the primary code alone, so extended variants read the same: 267 & 0xff is 11,
// SQLITE_CORRUPT.
Examination fromCode(sqlite3* db, int rc) {
  if (isDamage(rc)) return {Examination::Damaged, sqlite3_errstr(rc & 0xff)};
  return {Examination::Failed, sqlite3_errmsg(db)};
}

bool sameName(const unsigned char* text, const char* expected) {
  return text && ::strcasecmp(reinterpret_cast<const char*>(text), expected) == 0;
}

}  // namespace

void Connection::close() {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

sqlite3* Connection::release() { return std::exchange(db, nullptr); }

std::optional<std::string> connect(Connection& c, const fs::path& file, int busyTimeoutMs) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "it is a folder, not a file";
  const int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, busyTimeoutMs);
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return std::nullopt;
}

// Reads on past the first row, since a statement may still fail later. `first` is left as it was
// when there is no row, which examine() relies on to see that a table is absent; a NULL value
// gives an empty string.
int queryFirst(sqlite3* db, const char* sql, std::string* first) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && first) {
      const auto* text = sqlite3_column_text(st, 0);
      *first = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc;
}

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Examination examine(sqlite3* db, std::string_view table, std::span<const Column> columns,
                    std::string_view wrongShape) {
  std::string check;
  if (int rc = queryFirst(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fromCode(db, rc);
  if (check != "ok") return {Examination::Damaged, "the consistency check found: " + check};

  // `table` is a name of tavi's own, never outside input, so it is written into the SQL.
  std::string kind;
  const std::string findTable = fmt::format("SELECT type FROM sqlite_master WHERE name = '{}' COLLATE NOCASE", table);
  if (int rc = queryFirst(db, findTable.c_str(), &kind); rc != SQLITE_OK) return fromCode(db, rc);
  const Examination wrongShapeFound{Examination::Damaged, std::string(wrongShape)};
  if (kind.empty()) {
    std::string anything;
    if (int rc = queryFirst(db, "SELECT count(*) FROM sqlite_master", &anything); rc != SQLITE_OK) {
      return fromCode(db, rc);
    }
    if (anything == "0") return {};  // a new file: the table is made next
    return {Examination::Damaged, fmt::format("it holds another program's data and no table {}", table)};
  }
  if (kind != "table") return wrongShapeFound;

  const std::string listColumns =
      fmt::format("SELECT name, type, \"notnull\", pk FROM pragma_table_info('{}')", table);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, listColumns.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) return fromCode(db, rc);
  size_t count = 0;
  bool matches = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Columns past the expected ones are only counted, so the span is not read beyond its end.
    // With 2 expected, a third leaves `matches` true but makes `count` 3, and a missing one leaves
    // it at 1; either way the count check refuses the table.
    if (count < columns.size()) {
      const Column& want = columns[count];
      matches = matches && sameName(sqlite3_column_text(st, 0), want.name) &&
                (!want.type || sameName(sqlite3_column_text(st, 1), want.type)) &&
                (want.notNull < 0 || sqlite3_column_int(st, 2) == want.notNull) &&
                sqlite3_column_int(st, 3) == want.pk;
    }
    ++count;
  }
  sqlite3_finalize(st);
  // The loop also ends on an error, so the layout is judged only after all rows were read.
  if (rc != SQLITE_DONE) return fromCode(db, rc);
  if (!matches || count != columns.size()) return wrongShapeFound;
  return {};
}

int switchToWal(sqlite3* db, int busyTimeoutMs, std::string& mode) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
  int rc;
  // Tried at least once even with a timeout of 0, because the clock is read after the attempt.
  // Masking lets extended busy codes count too: 261 & 0xff is 5, SQLITE_BUSY.
  while ((rc = queryFirst(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK && (rc & 0xff) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < giveUp) {
    sqlite3_sleep(5);
  }
  return rc;
}

LockWait::LockWait(const fs::path& file, int stalledMs, int longestMs)
    : file_(file), wal_(withSuffix(file, "-wal")), stalled_(stalledMs), longest_(longestMs) {}

// SQLite keeps one busy handler per connection, so this replaces the timeout set by connect(), and
// a later sqlite3_busy_timeout() would replace this.
void LockWait::install(sqlite3* db) { sqlite3_busy_handler(db, &LockWait::onBusy, this); }

bool LockWait::Seen::operator==(const Seen& o) const {
  return dbTime.tv_sec == o.dbTime.tv_sec && dbTime.tv_nsec == o.dbTime.tv_nsec && walTime.tv_sec == o.walTime.tv_sec &&
         walTime.tv_nsec == o.walTime.tv_nsec && dbSize == o.dbSize && walSize == o.walSize;
}

// A missing file keeps its zeros, so a log that appears or vanishes counts as a change.
LockWait::Seen LockWait::look() const {
  Seen seen;
  struct stat st {};
  if (::stat(file_.c_str(), &st) == 0) {
    seen.dbTime = st.st_mtim;
    seen.dbSize = st.st_size;
  }
  if (::stat(wal_.c_str(), &st) == 0) {
    seen.walTime = st.st_mtim;
    seen.walSize = st.st_size;
  }
  return seen;
}

// SQLite passes `tries` as 0 at the start of a wait, which restarts both clocks; a change in the
// files restarts only the stall clock. With 100 ms stalled and 1000 ms longest, a write seen at 80
// ms moves the stall limit to 180 ms, but the wait still ends at about 1000 ms. Returning 0 makes
// the statement give SQLITE_BUSY, 1 makes it try again.
int LockWait::onBusy(void* self, int tries) {
  auto& w = *static_cast<LockWait*>(self);
  const auto now = std::chrono::steady_clock::now();
  const Seen seen = w.look();
  if (tries == 0) {
    w.started_ = w.changed_ = now;
  } else if (!(seen == w.seen_)) {
    w.changed_ = now;
  }
  w.seen_ = seen;
  if (now - w.changed_ >= w.stalled_ || now - w.started_ >= w.longest_) return 0;
  sqlite3_sleep(1);
  return 1;
}

std::optional<Unwritable> firstUnwritable(const fs::path& file) {
  auto check = [](const fs::path& p) -> std::optional<Unwritable> {
    if (::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0) return std::nullopt;
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    return Unwritable{p, std::error_code(error, std::generic_category())};
  };
  // A bare name such as data.db has an empty parent path, and its folder is the current one.
  std::vector<fs::path> paths{file.parent_path().empty() ? fs::path(".") : file.parent_path(), file};
  for (const char* companion : {"-wal", "-shm"}) paths.push_back(withSuffix(file, companion));
  for (const fs::path& p : paths) {
    if (auto found = check(p)) return found;
  }
  return std::nullopt;
}

int adopt(sqlite3* db, std::initializer_list<const char*> statements) {
  for (const char* sql : statements) {
    if (int rc = queryFirst(db, sql); rc != SQLITE_OK) return rc;
  }
  // Reached only after the last statement succeeded; an early return keeps the setting made in
  // connect().
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return SQLITE_OK;
}

FileId fileId(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

fs::path damagedCopyPath(const fs::path& file, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = withSuffix(file, std::string(".damaged-") + stamp);
  // Companions are checked as well because setAside() moves them to these names, and a rename
  // silently replaces a file already there.
  auto isFree = [](const fs::path& p) {
    if (taken(p)) return false;
    for (const char* companion : kCompanions) {
      if (taken(withSuffix(p, companion))) return false;
    }
    return true;
  };
  // Numbers are appended to `base`, not to the last candidate, so the third name ends in -3 and
  // not in -2-3.
  fs::path candidate = base;
  // fmt rather than string concatenation: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
  for (int n = 2; !isFree(candidate); ++n) candidate = withSuffix(base, fmt::format("-{}", n));
  return candidate;
}

SetAside setAside(const fs::path& file, std::time_t when) {
  SetAside result{damagedCopyPath(file, when), {}, {}};
  fs::rename(file, result.aside, result.error);
  if (result.error) {
    result.stuck = file;
    return result;
  }
  for (const char* companion : kCompanions) {
    const fs::path from = withSuffix(file, companion);
    // Skipping absent companions keeps `error` clear, as renaming a missing file would fail.
    if (!taken(from)) continue;
    fs::rename(from, withSuffix(result.aside, companion), result.error);
    if (result.error) {
      result.stuck = from;
      return result;
    }
  }
  return result;
}

}  // namespace engine::sqlite_file
