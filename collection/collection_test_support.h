#pragma once
// Helpers shared by the collection tests.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace collection::test {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char pattern[] = "/tmp/tavi-collection-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// "Cards/DataInfo_07" for (prefix "Cards/DataInfo_", id 7).
inline std::string numbered(const std::string& prefix, int id) {
  return prefix + (id < 10 ? "0" : "") + std::to_string(id);
}

}  // namespace collection::test
