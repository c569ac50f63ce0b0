#include "engine/store/progress_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/sqlite_file.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "progress.db";
constexpr const char* kChooseAnother = "choose another with --data-dir DIR or TAVI_DATA_DIR";
constexpr const char* kChooseAnotherFolder = "choose another folder with --data-dir DIR or TAVI_DATA_DIR";
// Long enough for another tavi on the same folder to finish its start, or a
// run of writes. A lock held by a transaction that writes nothing is waited
// for far less, since the frame loop waits with it.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kWriteWaitMs = 250;
// A damaged file replaced by another tavi while we looked at it is looked at
// again; past this many tries something else is wrong.
constexpr int kMaxOpenAttempts = 4;

ProgressStore* g_current = nullptr;

using sqlite_file::Connection;
using sqlite_file::Examination;

// The `type` column holds ValueType's number, which is also the index of the
// matching alternative in StoreEntry::value; files written earlier rely on it.
int typeCode(ValueType type) { return static_cast<int>(type); }
static_assert(static_cast<int>(ValueType::Int) == 0 && static_cast<int>(ValueType::Float) == 1 &&
              static_cast<int>(ValueType::String) == 2);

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

std::string cannotOpen(const fs::path& file, std::string_view reason) {
  return fmt::format(
      "cannot open the progress store {}: {}; close any other tavi using it, move the file away, or {}",
      file.string(), reason, kChooseAnotherFolder);
}

// SQLite would open a file it cannot write for reading only and make -wal
// and -shm files with the same permissions, which would then refuse every
// write even once the file itself is writable again; so nothing is opened
// until all of them can be written.
void refuseUnwritable(const fs::path& file) {
  const auto blocked = sqlite_file::firstUnwritable(file);
  if (!blocked) return;
  const std::string reason = blocked->error.message();
  if (blocked->path == file.parent_path()) {
    throw StoreError(fmt::format("cannot write in the data folder {}: {}; {}", blocked->path.string(), reason,
                                 kChooseAnother));
  }
  if (blocked->path == file) {
    throw StoreError(fmt::format(
        "the progress store {} can only be read ({}), so progress could not be saved; make it writable, or {}",
        file.string(), reason, kChooseAnotherFolder));
  }
  throw StoreError(fmt::format("the file {} beside the progress store {} can only be read ({}), so progress could "
                               "not be saved; make it writable (it is part of the store: keep it), or {}",
                               blocked->path.string(), file.string(), reason, kChooseAnotherFolder));
}

// What a failed write's result code means for the player.
WriteFailure describeFailure(sqlite3* db, int rc, const fs::path& file, std::string_view what) {
  const int primary = rc & 0xff;
  const int error = sqlite3_system_errno(db);
  const std::string detail = sqlite3_errmsg(db);
  const std::string failed = fmt::format("progress store could not {} in {}", what, file.string());
  constexpr const char* kKept = "it keeps the value it had before";
  if (primary == SQLITE_FULL) {
    return {WriteFailure::Cause::DiskFull,
            fmt::format("{}: the disk is full ({}); {}; free some disk space", failed, detail, kKept)};
  }
  // SQLite gives a full disk its own code but folds a quota or a file size
  // limit into a failed write, and does not always keep the system's reason.
  if (rc == SQLITE_IOERR_WRITE || (primary == SQLITE_IOERR && (error == EFBIG || error == EDQUOT))) {
    return {WriteFailure::Cause::DiskFull,
            fmt::format("{}: the disk refused the write (full, or past a quota or file size limit: {}); {}; free "
                        "some disk space",
                        failed, detail, kKept)};
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    return {WriteFailure::Cause::Locked,
            fmt::format("{}: another program has held its write lock for over {} ms without writing; {}; close the other tavi or "
                        "the program using {}, then try again",
                        failed, kWriteWaitMs, kKept, file.string())};
  }
  if (primary == SQLITE_READONLY || primary == SQLITE_PERM) {
    return {WriteFailure::Cause::ReadOnly,
            fmt::format("{}: it can no longer be written ({}); {}; make {} and its folder writable, then start tavi "
                        "again",
                        failed, detail, kKept, file.string())};
  }
  return {WriteFailure::Cause::Other,
          fmt::format("{}: {}; {}; check the disk (free space, permissions), then start tavi again", failed, detail,
                      kKept)};
}

void connect(Connection& c, const fs::path& file) {
  if (auto why = sqlite_file::connect(c, file, kBusyTimeoutMs)) throw StoreError(cannotOpen(file, *why));
}

Examination examine(sqlite3* db) {
  static constexpr sqlite_file::Column kColumns[] = {
      {"key", "TEXT", 0, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 0, 0}};
  return sqlite_file::examine(db, "store", kColumns, "its table store is not laid out as tavi keeps it");
}

// Makes a healthy file ready for use; anything failing here is not damage
// (a lock held too long, a read-only file) and is reported as an error.
void makeReady(sqlite3* db, const fs::path& file) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    throw StoreError(fmt::format(
        "the progress store {} can only be read, so progress could not be saved; make it writable, or {}",
        file.string(), kChooseAnotherFolder));
  }
  std::string mode;
  if (sqlite_file::switchToWal(db, kBusyTimeoutMs, mode) != SQLITE_OK) {
    throw StoreError(cannotOpen(file, sqlite3_errmsg(db)));
  }
  if (mode != "wal") {
    logWarning("progress store {}: the write-ahead log is unavailable here (journal mode {}); "
               "two tavi on this folder will wait longer for each other",
               file.string(), mode);
  }
  // FULL: every commit reaches the disk before the write returns, so a power
  // loss cannot take back a write the player saw succeed.
  if (sqlite_file::adopt(db, {"PRAGMA synchronous = FULL",
                              "CREATE TABLE IF NOT EXISTS store(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)"}) !=
      SQLITE_OK) {
    throw StoreError(cannotOpen(file, sqlite3_errmsg(db)));
  }
}

fs::path keepAside(const fs::path& file, std::string_view reason) {
  const sqlite_file::SetAside moved = sqlite_file::setAside(file, std::time(nullptr));
  if (moved.stuck == file) {
    throw StoreError(fmt::format(
        "the progress store {} is damaged ({}) and could not be kept aside as {}: {}; move it away by hand, or {}",
        file.string(), reason, moved.aside.string(), moved.error.message(), kChooseAnotherFolder));
  }
  if (moved.error) {
    throw StoreError(fmt::format(
        "the damaged progress store {} was kept as {} but {} could not be moved beside it: {}; "
        "move it away by hand, or {}",
        file.string(), moved.aside.string(), moved.stuck.string(), moved.error.message(), kChooseAnotherFolder));
  }
  return moved.aside;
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
    const sqlite_file::FileId before = sqlite_file::fileId(file);
    refuseUnwritable(file);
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
    if (sqlite_file::fileId(file) != before) continue;
    const fs::path aside = keepAside(file, found.reason);
    logWarning("progress store {} was damaged ({}); kept it as {} and started an empty store", file.string(),
               found.reason, aside.string());
  }
}

ProgressStore::ProgressStore(sqlite3* db, fs::path file)
    : db_(db), file_(std::move(file)), lockWait_(std::make_unique<sqlite_file::LockWait>(file_, kWriteWaitMs,
                                                                                          kBusyTimeoutMs)) {
  lockWait_->install(db_);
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

bool ProgressStore::setInt(std::string_view key, int value) { return write(key, value); }
bool ProgressStore::setFloat(std::string_view key, float value) { return write(key, value); }
bool ProgressStore::setString(std::string_view key, std::string_view value) { return write(key, value); }

bool ProgressStore::write(std::string_view key, const std::variant<int, float, std::string_view>& value) {
  if (groupFailed_) return false;  // lastFailure_ already says why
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
  return finishWrite(*use, "save", key);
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

bool ProgressStore::deleteKey(std::string_view key) {
  if (groupFailed_) return false;
  Use use(statements_[kDelete]);
  bindText(*use, 1, key);
  return finishWrite(*use, "delete", key);
}

bool ProgressStore::finishWrite(sqlite3_stmt* st, std::string_view what, std::string_view key) {
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) {
    if (groupDepth_ == 0) lastFailure_.reset();
    return true;
  }
  if (groupDepth_ > 0) groupFailed_ = true;
  reportWriteFailure(rc, fmt::format("{} \"{}\"", what, key));
  return false;
}

void ProgressStore::reportWriteFailure(int rc, std::string_view what) {
  lastFailure_ = describeFailure(db_, rc, file_, what);
  logError("{}", lastFailure_->message);
  if (!failedBefore_) {
    failedBefore_ = true;
    if (tellFirstFailure_) tellFirstFailure_(*lastFailure_);
  }
}

void ProgressStore::onFirstWriteFailure(std::function<void(const WriteFailure&)> tell) {
  tellFirstFailure_ = std::move(tell);
}

bool ProgressStore::beginGroup() {
  if (groupDepth_++ > 0) return !groupFailed_;
  // IMMEDIATE takes the write lock now, so no write of the group waits for
  // another process halfway through.
  if (const int rc = sqlite_file::queryFirst(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
    groupFailed_ = true;
    reportWriteFailure(rc, "start a group of writes");
    return false;
  }
  return true;
}

bool ProgressStore::endGroup(bool commit) {
  if (!commit) groupFailed_ = true;
  if (--groupDepth_ > 0) return !groupFailed_;
  bool kept = false;
  if (!groupFailed_) {
    if (const int rc = sqlite_file::queryFirst(db_, "COMMIT"); rc == SQLITE_OK) {
      kept = true;
    } else {
      reportWriteFailure(rc, "save a group of writes");
    }
  }
  // SQLite ends some failed transactions itself; the others are ended here.
  if (!sqlite3_get_autocommit(db_)) sqlite_file::queryFirst(db_, "ROLLBACK");
  groupFailed_ = false;
  if (kept) lastFailure_.reset();
  return kept;
}

ProgressStore::WriteGroup::WriteGroup(ProgressStore& store) : store_(store) { store_.beginGroup(); }

ProgressStore::WriteGroup::~WriteGroup() {
  if (!committed_) store_.endGroup(false);
}

bool ProgressStore::WriteGroup::commit() {
  if (!committed_) committed_ = store_.endGroup(true);
  return *committed_;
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

fs::path damagedCopyPath(const fs::path& file, std::time_t when) { return sqlite_file::damagedCopyPath(file, when); }

}  // namespace engine
