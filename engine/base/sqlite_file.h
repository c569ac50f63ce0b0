#pragma once
// What every SQLite file tavi keeps on disk needs alike: opening it without
// disturbing it, examining it without writing, telling whether the file at a
// path is still the one examined, setting a damaged one aside together with
// the files SQLite keeps beside it, and switching a healthy one to the
// write-ahead log. Callers word their own errors; these only say what failed.

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

struct sqlite3;

namespace engine::sqlite_file {

// Closes a connection that was not handed on with release().
struct Connection {
  sqlite3* db = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(); }
  void close();
  sqlite3* release();
};

// Opens `file` for reading and writing, creating it when missing, with
// extended result codes and the busy timeout set. Until adopt() succeeds,
// closing neither folds a log into the file nor deletes that log, so a
// damaged file is kept exactly as it was found. Gives why it could not be
// opened, or nothing.
std::optional<std::string> connect(Connection& c, const std::filesystem::path& file, int busyTimeoutMs);

// Runs one statement without parameters; gives its result code (SQLITE_OK
// once all rows are read) and, in `first`, the first column of the first row.
int queryFirst(sqlite3* db, const char* sql, std::string* first = nullptr);

// The result codes that mean the file itself is damaged.
bool isDamage(int rc);

struct Examination {
  enum Kind { Healthy, Damaged, Failed } kind = Healthy;
  std::string reason;
};

// One column as tavi lays it out. `type` is the declared type (nullptr: not
// checked), `notNull` 0 or 1 (negative: not checked), `pk` the position in
// the primary key (0: not part of it).
struct Column {
  const char* name;
  const char* type;
  int notNull;
  int pk;
};

// Reads, never writes, so a file that turns out not to be ours stays
// untouched. Healthy when the file passes SQLite's consistency check and
// either holds nothing at all (a new file: the caller makes `table`) or has
// `table` with exactly `columns`, in order, since rows are read by position.
// A file holding other things but not `table` belongs to another program and
// is Damaged like one whose table is off (`wrongShape` names the table).
// Failed when the file could not be examined.
Examination examine(sqlite3* db, std::string_view table, std::span<const Column> columns,
                    std::string_view wrongShape);

// Switching a new file to WAL needs it to itself and, unlike ordinary writes,
// does not wait for another tavi doing the same, so it is retried for as long
// as a write would wait. Gives the result code and, in `mode`, the journal
// mode in effect (not "wal" where the file system cannot share memory).
int switchToWal(sqlite3* db, int busyTimeoutMs, std::string& mode);

// How long a statement waits for a lock another process holds, before it
// gives SQLITE_BUSY. Another tavi writing one value after another holds the
// lock for a moment each time, and its writes show in `file`'s files: that
// is waited for up to `longestMs`, looking again every millisecond so a
// short gap between its writes is not missed. A lock held by a transaction
// that writes nothing (a program that left it open) is waited for only
// `stalledMs`, so the caller soon hears of it instead of hanging.
class LockWait {
 public:
  LockWait(const std::filesystem::path& file, int stalledMs, int longestMs);
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;
  // The connection must close before this is destroyed.
  void install(sqlite3* db);

 private:
  static int onBusy(void* self, int tries);
  struct Seen {
    timespec dbTime{}, walTime{};
    off_t dbSize = 0, walSize = 0;
    bool operator==(const Seen& o) const;
  };
  Seen look() const;

  std::filesystem::path file_, wal_;
  std::chrono::milliseconds stalled_, longest_;
  std::chrono::steady_clock::time_point started_, changed_;
  Seen seen_;
};

// The first of `file`, its -wal and -shm companions (those that exist) and
// its folder that this process may not write, with why; nothing when all
// can be written. SQLite would otherwise open an unwritable file for reading
// only, and make companions that keep the file's permissions.
struct Unwritable {
  std::filesystem::path path;
  std::error_code error;
};
std::optional<Unwritable> firstUnwritable(const std::filesystem::path& file);

// Runs `statements` in turn on a file found healthy and, once all of them
// succeeded, lets closing fold the log into it again, as it is now known to be
// ours. Gives the result code of the first that failed, or SQLITE_OK.
int adopt(sqlite3* db, std::initializer_list<const char*> statements);

// Identifies the file at a path, so a file replaced by another process while
// it was examined is noticed before anything is renamed.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool exists = false;
  bool operator==(const FileId&) const = default;
};

FileId fileId(const std::filesystem::path& p);

// Where a damaged file is set aside: <file>.damaged-<YYYYmmdd-HHMMSS> in local
// time, with -2, -3, ... appended while that name or one of its
// -wal/-shm/-journal companions is taken, so no earlier copy is overwritten.
std::filesystem::path damagedCopyPath(const std::filesystem::path& file, std::time_t when);

struct SetAside {
  std::filesystem::path aside;  // where the file went, or was to go
  // Empty when everything moved. Otherwise what could not be moved: the file
  // itself (then nothing moved) or one of its companions (the file and the
  // companions before it did move).
  std::filesystem::path stuck;
  std::error_code error;
};

// Renames `file` to damagedCopyPath(file, when) and its companions beside
// it: left where they are, they would be taken for part of the new file.
SetAside setAside(const std::filesystem::path& file, std::time_t when);

}  // namespace engine::sqlite_file
