#include "analytics/outbox.h"

#include <sqlite3.h>

#include <ostream>
#include <utility>

#include <fmt/format.h>

#include "analytics/client.h"
#include "analytics/fields.h"
#include "engine/base/log.h"
#include "engine/base/sqlite_file.h"
#include "engine/base/terminal_text.h"

namespace analytics {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "analytics.db";
constexpr const char* kChooseFolder = "choose another folder with --data-dir DIR or TAVI_DATA_DIR";
// Long enough for another tavi on the same folder to finish its start, or a
// run of events. A lock held by a transaction that writes nothing is waited
// for far less, since the caller waits with it.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kAppendWaitMs = 250;
// A damaged file that another tavi replaced while we looked at it is looked
// at again; past this many tries something else is wrong.
constexpr int kMaxOpenAttempts = 4;

namespace sqlite_file = engine::sqlite_file;
using sqlite_file::Connection;
using sqlite_file::Examination;
using sqlite_file::queryFirst;

std::string cannotOpen(const fs::path& file, std::string_view reason) {
  return fmt::format("cannot open the analytics outbox {}: {}; make the folder writable, move the file away, or {}",
                     file.string(), reason, kChooseFolder);
}

void connect(Connection& c, const fs::path& file) {
  if (auto why = sqlite_file::connect(c, file, kBusyTimeoutMs)) throw OutboxError(cannotOpen(file, *why));
}

Examination examine(sqlite3* db) {
  // Read by position, so their order matters as well as their names.
  static constexpr sqlite_file::Column kColumns[] = {
      {"id", nullptr, -1, 1}, {"time", nullptr, -1, 0}, {"session", nullptr, -1, 0}, {"name", nullptr, -1, 0}};
  return sqlite_file::examine(db, "outbox", kColumns, "its outbox table is not laid out as tavi keeps it");
}

void makeReady(sqlite3* db, const fs::path& file) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    throw OutboxError(cannotOpen(file, "it can only be read"));
  }
  std::string mode;
  if (sqlite_file::switchToWal(db, kBusyTimeoutMs, mode) != SQLITE_OK) {
    throw OutboxError(cannotOpen(file, sqlite3_errmsg(db)));
  }
  // NORMAL: a commit survives the program being killed; only a power cut
  // can take back the last few events, which statistics can afford.
  if (sqlite_file::adopt(db, {"PRAGMA synchronous = NORMAL",
                              "CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY, time TEXT, session TEXT, "
                              "name TEXT)"}) != SQLITE_OK) {
    throw OutboxError(cannotOpen(file, sqlite3_errmsg(db)));
  }
}

fs::path setAside(const fs::path& file, std::string_view reason) {
  const sqlite_file::SetAside moved = sqlite_file::setAside(file, std::time(nullptr));
  if (moved.stuck == file) {
    throw OutboxError(fmt::format("the analytics outbox {} is damaged ({}) and could not be set aside as {}: {}; "
                                  "move it away by hand, or {}",
                                  file.string(), reason, moved.aside.string(), moved.error.message(), kChooseFolder));
  }
  if (moved.error) {
    throw OutboxError(fmt::format("the damaged analytics outbox {} was set aside as {} but {} could not follow "
                                  "it: {}; move it away by hand, or {}",
                                  file.string(), moved.aside.string(), moved.stuck.string(), moved.error.message(),
                                  kChooseFolder));
  }
  return moved.aside;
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
    const sqlite_file::FileId before = sqlite_file::fileId(file);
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
      return std::unique_ptr<OutboxWriter>(new OutboxWriter(c.release(), insert, file));
    }
    if (found.kind == Examination::Failed || attempt == kMaxOpenAttempts) {
      throw OutboxError(cannotOpen(file, found.reason));
    }
    c.close();
    // Another tavi may have set it aside already and started a fresh one.
    if (sqlite_file::fileId(file) != before) continue;
    const fs::path aside = setAside(file, found.reason);
    engine::logWarning("analytics outbox {} was damaged ({}); kept it as {} and started a fresh one", file.string(),
                       found.reason, aside.string());
  }
}

OutboxWriter::OutboxWriter(sqlite3* db, sqlite3_stmt* insert, fs::path file)
    : db_(db),
      insert_(insert),
      file_(std::move(file)),
      lockWait_(std::make_unique<sqlite_file::LockWait>(file_, kAppendWaitMs, kBusyTimeoutMs)) {
  lockWait_->install(db_);
}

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
  return sqlite_file::damagedCopyPath(file, when);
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
    if (sqlite_file::isDamage(rc)) {
      reason += " (tavi sets a damaged outbox aside and starts a fresh one the next time it runs)";
    } else if (const auto blocked = sqlite_file::firstUnwritable(file)) {
      // Reading a file kept with a write-ahead log takes a shared index
      // beside it, which SQLite must be able to create or update.
      reason += fmt::format(
          "; reading it needs to write its index {}-shm, and {} cannot be written ({}): make it writable, or copy "
          "the folder {} elsewhere and run tavi events --data-dir with the copy",
          file.string(), blocked->path.string(), blocked->error.message(), dataDir.string());
    }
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
    out << engine::terminalSafe(e.time) << "  " << engine::terminalSafe(std::string_view(e.session).substr(0, 8)) << "  "
        << engine::terminalSafe(e.name) << '\n';
  }
  return events.size();
}

}  // namespace analytics
