#pragma once
// The persistent key-value store that holds all of a player's progress.
//
// Each key holds exactly one typed value (int, float or string). Every write
// is its own transaction and is on disk when the call returns, so nothing is
// lost if the program is killed or the machine loses power; a WriteGroup
// makes several writes one transaction. Getters and setters never throw: the
// app's components treat the store as always there, so a failed write is
// logged, answered false, and described by lastWriteFailure().

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace sqlite_file {
class LockWait;
}

// Kept in the store file by number: add new types at the end only.
enum class ValueType { Int, Float, String };

struct StoreEntry {
  std::string key;
  ValueType type;
  std::variant<int, float, std::string> value;
};

class StoreError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

// Why a write was not kept.
struct WriteFailure {
  enum class Cause { DiskFull, Locked, ReadOnly, Other };
  Cause cause;
  std::string message;  // names the file, the cause and what to do
};

class ProgressStore {
 public:
  // Opens or creates <dataDir>/progress.db, creating dataDir if needed.
  // A damaged file is kept aside as progress.db.damaged-<YYYYmmdd-HHMMSS>
  // (a warning names both paths) and an empty store is started.
  // A file that holds another program's data, not a store, is kept aside
  // the same way. Throws StoreError when the folder cannot be created, or
  // when it, the file or the file's -wal or -shm cannot be written (naming
  // which, and before anything is created beside it).
  static std::unique_ptr<ProgressStore> open(const std::filesystem::path& dataDir);

  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;
  ~ProgressStore();

  // Missing keys and keys holding another type give the default.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;

  // Writing replaces both the value and the type the key held before.
  // True when the write is kept; inside a WriteGroup, when it is staged, and
  // the group's commit() tells whether it is kept. A write that fails leaves
  // the value the key had before.
  bool setInt(std::string_view key, int value);
  bool setFloat(std::string_view key, float value);
  bool setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  bool deleteKey(std::string_view key);  // as the setters

  // The latest write that failed, until a write is kept again.
  const std::optional<WriteFailure>& lastWriteFailure() const { return lastFailure_; }
  // Called once, at the first write of this store that fails, so the user
  // can be told that progress is not being saved. Each failure is logged too.
  void onFirstWriteFailure(std::function<void(const WriteFailure&)> tell);

  // Writes made while a group is alive are kept together or not at all: one
  // transaction, taken with the write lock up front, made durable by
  // commit() and rolled back when the group ends without it (an exception,
  // say). A group made while another is alive joins it, and only the
  // outermost commit() commits; an inner group ended without commit() makes
  // the whole rolled back. Once a write of a group failed, its later writes
  // are refused, so a part of the group is never kept on its own.
  class WriteGroup {
   public:
    explicit WriteGroup(ProgressStore& store);
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;
    ~WriteGroup();
    // True when every write of the group is kept (for an inner group: none
    // has failed so far). Calling it again gives the same answer.
    bool commit();

   private:
    ProgressStore& store_;
    std::optional<bool> committed_;
  };

  // Writes are already durable; this only folds the write-ahead log back into
  // the main file when no other reader is in the way, and never waits.
  void save();

  // Every key with its type and value, sorted by key (byte order).
  std::vector<StoreEntry> entries() const;
  const std::filesystem::path& file() const;

  // The process-wide store the app's components use.
  // current() throws StoreError when none has been set.
  static ProgressStore& current();
  static void setCurrent(ProgressStore* store);  // nullptr clears

 private:
  enum Statement { kGet, kHas, kSet, kDelete, kList, kStatementCount };

  using Value = std::variant<int, float, std::string>;

  ProgressStore(sqlite3* db, std::filesystem::path file);
  std::optional<Value> read(std::string_view key) const;
  bool write(std::string_view key, const std::variant<int, float, std::string_view>& value);
  bool finishWrite(sqlite3_stmt* st, std::string_view what, std::string_view key);
  void reportWriteFailure(int rc, std::string_view what);
  bool beginGroup();
  bool endGroup(bool commit);

  sqlite3* db_;
  std::filesystem::path file_;
  std::unique_ptr<sqlite_file::LockWait> lockWait_;  // outlives db_, closed in the destructor
  sqlite3_stmt* statements_[kStatementCount] = {};
  std::optional<WriteFailure> lastFailure_;
  std::function<void(const WriteFailure&)> tellFirstFailure_;
  bool failedBefore_ = false;
  int groupDepth_ = 0;
  bool groupFailed_ = false;  // a write of the open group failed: refuse the rest
};

// The folder progress is kept in: $TAVI_DATA_DIR if set and non-empty, else
// $XDG_DATA_HOME/tavi if XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/tavi (the account's home folder when HOME is unset).
// Throws StoreError when no home folder can be found at all.
std::filesystem::path defaultDataDir();

// Where a damaged store file is kept aside: <file>.damaged-<YYYYmmdd-HHMMSS>
// in local time, with -2, -3, ... appended while that name (or its -wal/-shm
// companions) is already taken, so no earlier copy is ever overwritten.
std::filesystem::path damagedCopyPath(const std::filesystem::path& file, std::time_t when);

}  // namespace engine
