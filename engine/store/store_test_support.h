#pragma once
// Small helpers shared by the store's tests: a fresh folder per test, raw
// file access, and a second SQLite connection that looks at the file the way
// an outsider would.

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/test_files.h"

namespace engine::store_test {

namespace fs = std::filesystem;

using engine::test::readBytes;
using engine::test::TempDir;
using engine::test::writeBytes;

// Runs `sql` on `file` through a connection of its own; gives the first
// column of the first row ("" when there is none).
inline std::string query(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  std::string first;
  bool haveFirst = false;
  auto onRow = [](void* out, int columns, char** values, char**) {
    auto* state = static_cast<std::pair<std::string*, bool*>*>(out);
    if (!*state->second && columns > 0) {
      *state->first = values[0] ? values[0] : "";
      *state->second = true;
    }
    return 0;
  };
  std::pair<std::string*, bool*> state{&first, &haveFirst};
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), onRow, &state, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
  return first;
}

// Files in `dir` whose name starts with `prefix`, sorted.
inline std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      const char* v = ::getenv(n.c_str());
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard() {
    for (size_t i = 0; i < names_.size(); ++i) set(names_[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // nullptr unsets.
  static void set(const std::string& name, const char* value) {
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace engine::store_test
