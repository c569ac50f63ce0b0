#pragma once
// The persistent key-value store that holds all of a player's progress.
//
// Each key holds exactly one typed value (int, float or string). Every write
// is its own transaction and is on disk when the call returns, so nothing is
// lost if the program is killed or the machine loses power. Getters and
// setters never throw: the app's components treat the store as always there,
// so failures are logged instead.

#include <ctime>
#include <filesystem>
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

class ProgressStore {
 public:
  // Opens or creates <dataDir>/progress.db, creating dataDir if needed.
  // A damaged file is kept aside as progress.db.damaged-<YYYYmmdd-HHMMSS>
  // (a warning names both paths) and an empty store is started.
  // Throws StoreError when the folder cannot be created or written to.
  static std::unique_ptr<ProgressStore> open(const std::filesystem::path& dataDir);

  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;
  ~ProgressStore();

  // Missing keys and keys holding another type give the default.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;

  // Writing replaces both the value and the type the key held before.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);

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
  void write(std::string_view key, const std::variant<int, float, std::string_view>& value);
  void reportWriteFailure(std::string_view what, std::string_view key) const;

  sqlite3* db_;
  std::filesystem::path file_;
  sqlite3_stmt* statements_[kStatementCount] = {};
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
