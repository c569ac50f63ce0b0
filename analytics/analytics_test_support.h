#pragma once
// Helpers for the analytics tests: a fresh folder per test, raw file access,
// SQL run from outside the client, and the log lines that mention a path.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/test_files.h"

namespace analytics::test {

namespace fs = std::filesystem;

using engine::test::readBytes;
using engine::test::TempDir;
using engine::test::writeBytes;

// Runs SQL on a file through a connection of its own, the way another program would.
inline void execute(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

inline std::vector<std::string> logLinesMentioning(const fs::path& p) {
  std::vector<std::string> found;
  for (const std::string& line : engine::loggedLines()) {
    if (line.find(p.string()) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace analytics::test
