#pragma once
// The outbox file on disk: <dataDir>/analytics.db, one table
// outbox(id INTEGER PRIMARY KEY, time TEXT, session TEXT, name TEXT).
// The client is its only user inside a run; another tavi on the same folder
// may write to it at the same time.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite_file {
class LockWait;
}

namespace analytics {

class OutboxError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

std::filesystem::path outboxFile(const std::filesystem::path& dataDir);

struct PendingEvent {
  std::string name;
  std::chrono::system_clock::time_point when;
};

// One connection that appends to the outbox. Used by one thread at a time.
class OutboxWriter {
 public:
  // Creates dataDir and the file if needed. A damaged file is set aside as
  // analytics.db.damaged-<YYYYmmdd-HHMMSS> (with a warning) and a fresh one
  // is made. Throws OutboxError, naming the file and what to do.
  static std::unique_ptr<OutboxWriter> open(const std::filesystem::path& dataDir);

  OutboxWriter(const OutboxWriter&) = delete;
  OutboxWriter& operator=(const OutboxWriter&) = delete;
  ~OutboxWriter();

  // Appends the events in order, in one transaction: all of them or none.
  // Gives why it failed, or nothing on success.
  std::optional<std::string> append(std::string_view session, const std::vector<PendingEvent>& events);

  const std::filesystem::path& file() const { return file_; }

 private:
  OutboxWriter(sqlite3* db, sqlite3_stmt* insert, std::filesystem::path file);

  sqlite3* db_;
  sqlite3_stmt* insert_;
  std::filesystem::path file_;
  std::unique_ptr<engine::sqlite_file::LockWait> lockWait_;  // outlives db_, closed in the destructor
};

// Where a damaged outbox is set aside: <file>.damaged-<YYYYmmdd-HHMMSS> in
// local time, with -2, -3, ... appended while that name (or one of its
// -wal/-shm/-journal companions) is taken, so no earlier copy is overwritten.
std::filesystem::path damagedCopyPath(const std::filesystem::path& file, std::time_t when);

}  // namespace analytics
