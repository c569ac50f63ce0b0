#include "analytics/outbox.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>

#include <array>
#include <ostream>
#include <utility>

#include <fmt/format.h>

#include "analytics/client.h"
#include "analytics/fields.h"
#include "engine/base/log.h"

namespace analytics {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "analytics.db";
constexpr const char* kChooseFolder = "choose another folder with --data-dir DIR or TAVI_DATA_DIR";
// Long enough for another tavi on the same folder to finish its write.
constexpr int kBusyTimeoutMs = 5000;
// SQLite keeps these beside the main file; they belong to it and move with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};
// A damaged file that another tavi replaced while we looked at it is looked
// at again; past this many tries something else is wrong.
constexpr int kMaxOpenAttempts = 4;

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path result = p;
  result += suffix;
  return result;
}

bool taken(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::string cannotOpen(const fs::path& file, std::string_view reason) {
  return fmt::format("cannot open the analytics outbox {}: {}; make the folder writable, move the file away, or {}",
                     file.string(), reason, kChooseFolder);
}

// Which file a path names, so one replaced by another tavi while we examined
// it is not renamed by mistake.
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

// Closes a connection unless it was handed on.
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
};

// Runs one statement; gives its result code and the first column of its first row.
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

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Examination {
  enum Kind { Healthy, Damaged, Failed } kind = Healthy;
  std::string reason;
};

Examination fromCode(sqlite3* db, int rc) {
  if (isDamage(rc)) return {Examination::Damaged, sqlite3_errstr(rc & 0xff)};
  return {Examination::Failed, sqlite3_errmsg(db)};
}

// Only reads: a file that is not ours is set aside exactly as it was found.
Examination examine(sqlite3* db) {
  std::string check;
  if (int rc = queryFirst(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fromCode(db, rc);
  if (check != "ok") return {Examination::Damaged, "the consistency check found: " + check};

  std::string kind;
  if (int rc = queryFirst(db, "SELECT type FROM sqlite_master WHERE name = 'outbox' COLLATE NOCASE", &kind);
      rc != SQLITE_OK) {
    return fromCode(db, rc);
  }
  if (kind.empty()) return {};  // a new file: the table is made next
  const Examination wrongShape{Examination::Damaged, "its outbox table is not laid out as tavi keeps it"};
  if (kind != "table") return wrongShape;

  // The columns are read by position, so their order matters as well as their names.
  static constexpr std::array<const char*, 4> kColumns = {"id", "time", "session", "name"};
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('outbox')", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fromCode(db, rc);
  size_t count = 0;
  bool matches = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (count < kColumns.size()) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      matches = matches && name && ::strcasecmp(name, kColumns[count]) == 0 &&
                sqlite3_column_int(st, 1) == (count == 0 ? 1 : 0);
    }
    ++count;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fromCode(db, rc);
  if (!matches || count != kColumns.size()) return wrongShape;
  return {};
}

void connect(Connection& c, const fs::path& file) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) throw OutboxError(cannotOpen(file, "it is a folder, not a file"));
  const int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) throw OutboxError(cannotOpen(file, c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc)));
  sqlite3_extended_result_codes(c.db, 1);
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
  // Until the file is known to be ours, closing must neither fold a log into
  // it nor delete that log.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void makeReady(sqlite3* db, const fs::path& file) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    throw OutboxError(cannotOpen(file, "it can only be read"));
  }
  // Switching a new file to WAL needs it to itself and does not wait for
  // another tavi doing the same, so it is retried for as long as a write would wait.
  std::string mode;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  int rc;
  while ((rc = queryFirst(db, "PRAGMA journal_mode = WAL", &mode)) != SQLITE_OK && (rc & 0xff) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < giveUp) {
    sqlite3_sleep(5);
  }
  if (rc != SQLITE_OK) throw OutboxError(cannotOpen(file, sqlite3_errmsg(db)));
  auto run = [&](const char* sql) {
    if (queryFirst(db, sql) != SQLITE_OK) throw OutboxError(cannotOpen(file, sqlite3_errmsg(db)));
  };
  // NORMAL: a commit survives the program being killed; only a power cut
  // can take back the last few events, which statistics can afford.
  run("PRAGMA synchronous = NORMAL");
  run("CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY, time TEXT, session TEXT, name TEXT)");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

fs::path setAside(const fs::path& file, std::string_view reason) {
  const fs::path aside = damagedCopyPath(file, std::time(nullptr));
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    throw OutboxError(fmt::format("the analytics outbox {} is damaged ({}) and could not be set aside as {}: {}; "
                                  "move it away by hand, or {}",
                                  file.string(), reason, aside.string(), ec.message(), kChooseFolder));
  }
  for (const char* companion : kCompanions) {
    const fs::path from = withSuffix(file, companion);
    if (!taken(from)) continue;
    fs::rename(from, withSuffix(aside, companion), ec);
    // Left behind, it would be taken for part of the fresh outbox.
    if (ec) {
      throw OutboxError(fmt::format("the damaged analytics outbox {} was set aside as {} but {} could not follow "
                                    "it: {}; move it away by hand, or {}",
                                    file.string(), aside.string(), from.string(), ec.message(), kChooseFolder));
    }
  }
  return aside;
}

void bindText(sqlite3_stmt* st, int index, std::string_view text) {
  // An empty view may have no data pointer, which SQLite would store as NULL.
  sqlite3_bind_text64(st, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

}  // namespace

fs::path outboxFile(const fs::path& dataDir) { return dataDir / kFileName; }

std::unique_ptr<OutboxWriter> OutboxWriter::open(const fs::path& dataDir) {
  const fs::path file = outboxFile(dataDir);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (!ec && !fs::is_directory(dataDir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    throw OutboxError(fmt::format("cannot create the data folder {} for the analytics outbox {}: {}; {}",
                                  dataDir.string(), file.string(), ec.message(), kChooseFolder));
  }
  for (int attempt = 1;; ++attempt) {
    const FileId before = fileId(file);
    Connection c;
    connect(c, file);
    const Examination found = examine(c.db);
    if (found.kind == Examination::Healthy) {
      makeReady(c.db, file);
      sqlite3_stmt* insert = nullptr;
      if (sqlite3_prepare_v3(c.db, "INSERT INTO outbox(time, session, name) VALUES (?1, ?2, ?3)", -1,
                             SQLITE_PREPARE_PERSISTENT, &insert, nullptr) != SQLITE_OK) {
        throw OutboxError(cannotOpen(file, sqlite3_errmsg(c.db)));
      }
      return std::unique_ptr<OutboxWriter>(new OutboxWriter(std::exchange(c.db, nullptr), insert, file));
    }
    if (found.kind == Examination::Failed || attempt == kMaxOpenAttempts) {
      throw OutboxError(cannotOpen(file, found.reason));
    }
    c.close();
    // Another tavi may have set it aside already and started a fresh one.
    if (fileId(file) != before) continue;
    const fs::path aside = setAside(file, found.reason);
    engine::logWarning("analytics outbox {} was damaged ({}); kept it as {} and started a fresh one", file.string(),
                       found.reason, aside.string());
  }
}

OutboxWriter::OutboxWriter(sqlite3* db, sqlite3_stmt* insert, fs::path file)
    : db_(db), insert_(insert), file_(std::move(file)) {}

OutboxWriter::~OutboxWriter() {
  sqlite3_finalize(insert_);
  sqlite3_close_v2(db_);
}

std::optional<std::string> OutboxWriter::append(std::string_view session, const std::vector<PendingEvent>& events) {
  auto failure = [&]() -> std::optional<std::string> {
    std::string reason = sqlite3_errmsg(db_);
    sqlite3_reset(insert_);
    if (!sqlite3_get_autocommit(db_)) queryFirst(db_, "ROLLBACK");
    return reason;
  };
  // IMMEDIATE takes the write lock up front, so waiting for another tavi
  // happens here, under the busy timeout, and never halfway through.
  if (queryFirst(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return failure();
  for (const PendingEvent& e : events) {
    bindText(insert_, 1, utcTimestamp(e.when));
    bindText(insert_, 2, session);
    bindText(insert_, 3, e.name);
    if (sqlite3_step(insert_) != SQLITE_DONE) return failure();
    sqlite3_reset(insert_);
  }
  if (queryFirst(db_, "COMMIT") != SQLITE_OK) return failure();
  return std::nullopt;
}

fs::path damagedCopyPath(const fs::path& file, std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const fs::path base = withSuffix(file, std::string(".damaged-") + stamp);
  auto isFree = [](const fs::path& p) {
    if (taken(p)) return false;
    for (const char* companion : kCompanions) {
      if (taken(withSuffix(p, companion))) return false;
    }
    return true;
  };
  fs::path candidate = base;
  for (int n = 2; !isFree(candidate); ++n) candidate = withSuffix(base, fmt::format("-{}", n));
  return candidate;
}

std::vector<OutboxEvent> readOutbox(const fs::path& dataDir) {
  const fs::path file = outboxFile(dataDir);
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // No file yet: nothing has been logged in this folder.
  if (status.type() == fs::file_type::not_found) return {};
  auto cannotRead = [&](std::string_view reason) {
    return std::runtime_error(fmt::format("cannot read the analytics outbox {}: {}", file.string(), reason));
  };
  if (ec) throw cannotRead(ec.message());
  if (fs::is_directory(status)) throw cannotRead("it is a folder, not a file");

  Connection c;
  if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    throw cannotRead(c.db ? sqlite3_errmsg(c.db) : "out of memory");
  }
  sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
  auto failed = [&](int rc, std::string reason) {
    if (isDamage(rc)) reason += " (tavi sets a damaged outbox aside and starts a fresh one the next time it runs)";
    return cannotRead(reason);
  };

  std::string table;
  if (int rc = queryFirst(c.db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'outbox'", &table);
      rc != SQLITE_OK) {
    throw failed(rc, sqlite3_errmsg(c.db));
  }
  if (table.empty()) return {};

  sqlite3_stmt* st = nullptr;
  if (int rc = sqlite3_prepare_v2(c.db, "SELECT id, time, session, name FROM outbox ORDER BY id", -1, &st, nullptr);
      rc != SQLITE_OK) {
    throw failed(rc, sqlite3_errmsg(c.db));
  }
  std::vector<OutboxEvent> events;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    events.push_back({sqlite3_column_int64(st, 0), columnText(st, 1), columnText(st, 2), columnText(st, 3)});
  }
  const std::string reason = sqlite3_errmsg(c.db);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw failed(rc, reason);
  return events;
}

size_t printOutbox(const fs::path& dataDir, std::ostream& out) {
  const std::vector<OutboxEvent> events = readOutbox(dataDir);
  for (const OutboxEvent& e : events) {
    out << e.time << "  " << std::string_view(e.session).substr(0, 8) << "  " << e.name << '\n';
  }
  return events.size();
}

}  // namespace analytics
