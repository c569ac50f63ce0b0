#include "engine/store/progress_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/base/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "progress.db";
constexpr const char* kChooseAnother = "choose another with --data-dir DIR or TAVI_DATA_DIR";
constexpr const char* kChooseAnotherFolder = "choose another folder with --data-dir DIR or TAVI_DATA_DIR";
// Long enough for another tavi on the same folder to finish its write.
constexpr int kBusyTimeoutMs = 5000;
// Files SQLite keeps beside the main one; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
// A damaged file replaced by another tavi while we looked at it is looked at
// again; past this many tries something else is wrong.
constexpr int kMaxOpenAttempts = 4;

ProgressStore* g_current = nullptr;

// The `type` column holds ValueType's number, which is also the index of the
// matching alternative in StoreEntry::value; files written earlier rely on it.
int typeCode(ValueType type) { return static_cast<int>(type); }
static_assert(static_cast<int>(ValueType::Int) == 0 && static_cast<int>(ValueType::Float) == 1 &&
              static_cast<int>(ValueType::String) == 2);

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path result = p;
  result += suffix;
  return result;
}

bool taken(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Identifies the file at a path, so a file replaced by another process while
// we examined it is noticed before anything is renamed.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool exists = false;
  bool operator==(const FileId&) const = default;
};

FileId fileId(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

void prepareFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    throw StoreError(fmt::format("cannot create the data folder {}: {}; {}", dir.string(), ec.message(), kChooseAnother));
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    throw StoreError(
        fmt::format("cannot write in the data folder {}: {}; {}", dir.string(), std::strerror(errno), kChooseAnother));
  }
}

// Closes a connection that was not handed over to a ProgressStore.
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(); }
  void close() {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }
  sqlite3* release() { return std::exchange(db, nullptr); }
};

std::string cannotOpen(const fs::path& file, std::string_view reason) {
  return fmt::format(
      "cannot open the progress store {}: {}; close any other tavi using it, move the file away, or {}",
      file.string(), reason, kChooseAnotherFolder);
}

void connect(Connection& c, const fs::path& file) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) throw StoreError(cannotOpen(file, "it is a folder, not a file"));
  const int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    const std::string reason = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc);
    throw StoreError(cannotOpen(file, reason));
  }
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
  // Until the file is known to be ours, closing must neither fold a log into
  // it nor delete that log: a damaged file is kept exactly as it was found.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement without parameters; gives its result code and the
// first column of the first row.
int queryFirst(sqlite3* db, const char* sql, std::string* first = nullptr) {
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

struct Examination {
  enum Kind { Healthy, Damaged, Failed } kind = Healthy;
  std::string reason;
};

Examination fromCode(sqlite3* db, int rc) {
  if (isDamage(rc)) return {Examination::Damaged, sqlite3_errstr(rc & 0xff)};
  return {Examination::Failed, sqlite3_errmsg(db)};
}

bool sameName(const unsigned char* text, const char* expected) {
  return text && ::strcasecmp(reinterpret_cast<const char*>(text), expected) == 0;
}

// Reads, never writes: a file that turns out not to be ours stays untouched.
Examination examine(sqlite3* db) {
  std::string check;
  if (int rc = queryFirst(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fromCode(db, rc);
  if (check != "ok") return {Examination::Damaged, "the consistency check found: " + check};

  std::string kind;
  if (int rc = queryFirst(db, "SELECT type FROM sqlite_master WHERE name = 'store' COLLATE NOCASE", &kind);
      rc != SQLITE_OK) {
    return fromCode(db, rc);
  }
  if (kind.empty()) return {};  // a new file: the table is made next
  const Examination wrongShape{Examination::Damaged, "its table store is not laid out as tavi keeps it"};
  if (kind != "table") return wrongShape;

  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('store')", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fromCode(db, rc);
  // name, declared type (nullptr: any), NOT NULL, primary key position
  struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
  };
  static constexpr Column kExpected[] = {{"key", "TEXT", 0, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 0, 0}};
  size_t count = 0;
  bool matches = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (count < std::size(kExpected)) {
      const Column& want = kExpected[count];
      matches = matches && sameName(sqlite3_column_text(st, 0), want.name) &&
                sameName(sqlite3_column_text(st, 1), want.type) && sqlite3_column_int(st, 2) == want.notNull &&
                sqlite3_column_int(st, 3) == want.pk;
    }
    ++count;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fromCode(db, rc);
  if (!matches || count != std::size(kExpected)) return wrongShape;
  return {};
}

// Makes a healthy file ready for use; anything failing here is not damage
// (a lock held too long, a read-only file) and is reported as an error.
void makeReady(sqlite3* db, const fs::path& file) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    throw StoreError(fmt::format(
        "the progress store {} can only be read, so progress could not be saved; make it writable, or {}",
        file.string(), kChooseAnotherFolder));
  }
  // Switching a new file to WAL needs it to itself and, unlike ordinary
  // writes, does not wait for another tavi creating the same store: retry.
  std::string mode;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  int rc;
  while ((rc = queryFirst(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK && (rc & 0xff) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < giveUp) {
    sqlite3_sleep(5);
  }
  if (rc != SQLITE_OK) throw StoreError(cannotOpen(file, sqlite3_errmsg(db)));
  if (mode != "wal") {
    logWarning("progress store {}: the write-ahead log is unavailable here (journal mode {}); "
               "two tavi on this folder will wait longer for each other",
               file.string(), mode);
  }
  auto run = [&](const char* sql) {
    if (queryFirst(db, sql) != SQLITE_OK) throw StoreError(cannotOpen(file, sqlite3_errmsg(db)));
  };
  // FULL: every commit reaches the disk before the write returns, so a power
  // loss cannot take back a write the player saw succeed.
  run("PRAGMA synchronous = FULL");
  run("CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

fs::path keepAside(const fs::path& file, std::string_view reason) {
  const fs::path aside = damagedCopyPath(file, std::time(nullptr));
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    throw StoreError(fmt::format(
        "the progress store {} is damaged ({}) and could not be kept aside as {}: {}; move it away by hand, or {}",
        file.string(), reason, aside.string(), ec.message(), kChooseAnotherFolder));
  }
  for (const char* companion : kCompanions) {
    const fs::path from = withSuffix(file, companion);
    if (!taken(from)) continue;
    const fs::path to = withSuffix(aside, companion);
    fs::rename(from, to, ec);
    if (ec) {
      // Left where it is, it would be taken for part of the new store.
      throw StoreError(fmt::format(
          "the damaged progress store {} was kept as {} but {} could not be moved beside it: {}; "
          "move it away by hand, or {}",
          file.string(), aside.string(), from.string(), ec.message(), kChooseAnotherFolder));
    }
  }
  return aside;
}

// Binds text without copying; the statement is reset before `text` can go.
void bindText(sqlite3_stmt* st, int index, std::string_view text) {
  // An empty view may have no data at all, which SQLite would store as NULL.
  const char* data = text.data() ? text.data() : "";
  sqlite3_bind_text64(st, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves a cached statement ready for its next use however the call ends.
class Use {
 public:
  explicit Use(sqlite3_stmt* st) : st_(st) {}
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  ~Use() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  sqlite3_stmt* operator*() const { return st_; }

 private:
  sqlite3_stmt* st_;
};

// A row whose type code and stored value disagree (edited by hand, say)
// reads as missing rather than as a wrong value.
std::optional<std::variant<int, float, std::string>> decode(sqlite3_stmt* st, int typeColumn, int valueColumn) {
  const sqlite3_int64 code = sqlite3_column_int64(st, typeColumn);
  const int storage = sqlite3_column_type(st, valueColumn);
  if (code == typeCode(ValueType::Int)) {
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 v = sqlite3_column_int64(st, valueColumn);
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
  }
  if (code == typeCode(ValueType::Float)) {
    // SQLite keeps a NaN as NULL.
    if (storage == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
    const double v = sqlite3_column_double(st, valueColumn);
    if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
  }
  if (code == typeCode(ValueType::String)) {
    if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, valueColumn));
    const int bytes = sqlite3_column_bytes(st, valueColumn);
    return std::string(text ? text : "", text ? static_cast<size_t>(bytes) : 0);
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<ProgressStore> ProgressStore::open(const fs::path& dataDir) {
  prepareFolder(dataDir);
  const fs::path file = dataDir / kFileName;
  for (int attempt = 1;; ++attempt) {
    const FileId before = fileId(file);
    Connection c;
    connect(c, file);
    const Examination found = examine(c.db);
    if (found.kind == Examination::Healthy) {
      makeReady(c.db, file);
      return std::unique_ptr<ProgressStore>(new ProgressStore(c.release(), file));
    }
    if (found.kind == Examination::Failed || attempt == kMaxOpenAttempts) {
      throw StoreError(cannotOpen(file, found.reason));
    }
    c.close();
    // Another tavi may have kept it aside already and started a new one.
    if (fileId(file) != before) continue;
    const fs::path aside = keepAside(file, found.reason);
    logWarning("progress store {} was damaged ({}); kept it as {} and started an empty store", file.string(),
               found.reason, aside.string());
  }
}

ProgressStore::ProgressStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {
  static constexpr const char* kSql[kStatementCount] = {
      "SELECT type, value FROM store WHERE key = ?1",
      "SELECT 1 FROM store WHERE key = ?1",
      "INSERT INTO store(key, type, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
      "DELETE FROM store WHERE key = ?1",
      "SELECT key, type, value FROM store ORDER BY key",
  };
  for (int i = 0; i < kStatementCount; ++i) {
    if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK) {
      const std::string reason = sqlite3_errmsg(db_);
      for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
      sqlite3_close_v2(db_);
      throw StoreError(cannotOpen(file_, reason));
    }
  }
}

ProgressStore::~ProgressStore() {
  if (g_current == this) g_current = nullptr;
  for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
  sqlite3_close_v2(db_);
}

std::optional<ProgressStore::Value> ProgressStore::read(std::string_view key) const {
  Use use(statements_[kGet]);
  bindText(*use, 1, key);
  const int rc = sqlite3_step(*use);
  if (rc == SQLITE_ROW) return decode(*use, 0, 1);
  if (rc != SQLITE_DONE) {
    logError("progress store could not read \"{}\" from {}: {}", key, file_.string(), sqlite3_errmsg(db_));
  }
  return std::nullopt;
}

int ProgressStore::getInt(std::string_view key, int defaultValue) const {
  const auto v = read(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}

float ProgressStore::getFloat(std::string_view key, float defaultValue) const {
  const auto v = read(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

std::string ProgressStore::getString(std::string_view key, std::string_view defaultValue) const {
  auto v = read(key);
  return v && std::holds_alternative<std::string>(*v) ? std::move(std::get<std::string>(*v))
                                                       : std::string(defaultValue);
}

void ProgressStore::setInt(std::string_view key, int value) { write(key, value); }
void ProgressStore::setFloat(std::string_view key, float value) { write(key, value); }
void ProgressStore::setString(std::string_view key, std::string_view value) { write(key, value); }

void ProgressStore::write(std::string_view key, const std::variant<int, float, std::string_view>& value) {
  Use use(statements_[kSet]);
  bindText(*use, 1, key);
  // The variant's alternatives are in ValueType order.
  sqlite3_bind_int(*use, 2, static_cast<int>(value.index()));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(*use, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(*use, 3, static_cast<double>(*f));
  } else {
    bindText(*use, 3, std::get<std::string_view>(value));
  }
  if (sqlite3_step(*use) != SQLITE_DONE) reportWriteFailure("save", key);
}

bool ProgressStore::hasKey(std::string_view key) const {
  Use use(statements_[kHas]);
  bindText(*use, 1, key);
  const int rc = sqlite3_step(*use);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    logError("progress store could not look up \"{}\" in {}: {}", key, file_.string(), sqlite3_errmsg(db_));
  }
  return rc == SQLITE_ROW;
}

void ProgressStore::deleteKey(std::string_view key) {
  Use use(statements_[kDelete]);
  bindText(*use, 1, key);
  if (sqlite3_step(*use) != SQLITE_DONE) reportWriteFailure("delete", key);
}

void ProgressStore::reportWriteFailure(std::string_view what, std::string_view key) const {
  logError("progress store could not {} \"{}\" in {}: {}; it keeps the value it had before "
           "(free some disk space or make the folder writable)",
           what, key, file_.string(), sqlite3_errmsg(db_));
}

void ProgressStore::save() {
  // PASSIVE never waits: another tavi reading the store simply postpones it.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    logError("progress store could not fold its log into {}: {}", file_.string(), sqlite3_errmsg(db_));
  }
}

std::vector<StoreEntry> ProgressStore::entries() const {
  std::vector<StoreEntry> result;
  Use use(statements_[kList]);
  int rc;
  while ((rc = sqlite3_step(*use)) == SQLITE_ROW) {
    auto value = decode(*use, 1, 2);
    if (!value) continue;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
    const int bytes = sqlite3_column_bytes(*use, 0);
    const auto type = static_cast<ValueType>(value->index());
    result.push_back({std::string(key ? key : "", key ? static_cast<size_t>(bytes) : 0), type, std::move(*value)});
  }
  if (rc != SQLITE_DONE) {
    logError("progress store could not list the keys in {}: {}", file_.string(), sqlite3_errmsg(db_));
  }
  return result;
}

const fs::path& ProgressStore::file() const { return file_; }

ProgressStore& ProgressStore::current() {
  if (!g_current) {
    throw StoreError("no progress store is open; open one with ProgressStore::open and pass it to setCurrent");
  }
  return *g_current;
}

void ProgressStore::setCurrent(ProgressStore* store) { g_current = store; }

fs::path defaultDataDir() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  if (std::string dir = env("TAVI_DATA_DIR"); !dir.empty()) return dir;
  // Relative XDG paths are meant to be ignored.
  if (fs::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "tavi";
  std::string home = env("HOME");
  if (home.empty()) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) {
    throw StoreError("cannot find a data folder: HOME is not set and the account has no home folder; "
                     "choose one with --data-dir DIR or TAVI_DATA_DIR");
  }
  return fs::path(home) / ".local" / "share" / "tavi";
}

fs::path damagedCopyPath(const fs::path& file, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path first = withSuffix(file, std::string(".damaged-") + stamp);
  auto free = [](const fs::path& p) {
    if (taken(p)) return false;
    for (const char* companion : kCompanions) {
      if (taken(withSuffix(p, companion))) return false;
    }
    return true;
  };
  if (free(first)) return first;
  for (int n = 2;; ++n) {
    // fmt rather than string concatenation: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    const fs::path candidate = withSuffix(first, fmt::format("-{}", n));
    if (free(candidate)) return candidate;
  }
}

}  // namespace engine
