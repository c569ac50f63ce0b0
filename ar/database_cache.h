#pragma once
// The feature database on disk, so the slow extraction runs once per set of
// pictures, not once per launch. The file ar-db-<key>.bin lives in the
// kept part of the app's cache (<cache>/features, which the quit-time
// clean-up of the temporary folder does not reach; it is derived data, so
// not in the progress store). It is keyed by a hash of every picture's
// bytes, the target names and the extraction parameters; inside, a checksum
// guards against truncation and damage. Beside the features it holds each
// target's canonical pictures, so that reading it back is a few copies per
// target and no picture decoding. A file that does not check out in every
// respect is rebuilt, never trusted. Writing a file removes all but
// the newest few of other keys.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "ar/extraction.h"
#include "ar/image_target.h"
#include "ar/target_database.h"

namespace ar {

std::uint64_t databaseKey(const std::vector<TargetPicture>& pictures, const ExtractionParams& params);
// <cache>/features; empty when the platform has no cache folder (nothing
// is then cached).
std::filesystem::path defaultDatabaseFolder();
std::filesystem::path databaseCacheFile(const std::filesystem::path& folder, std::uint64_t key);

// Writes atomically (temporary file, then rename). False with `error` set on failure.
bool writeDatabaseCache(const std::filesystem::path& file, std::uint64_t key, const TargetDatabase& db, std::string& error);
// The models of `targets` (their target, picture size, canonical pictures
// and features), ready for TargetDatabase::assemble. False with `why` set
// when the file is missing, foreign, truncated or damaged.
bool readDatabaseCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<ImageTarget>& targets,
                       std::vector<TargetModel>& models, std::string& why);

struct DatabaseLoad {
  std::shared_ptr<const TargetDatabase> database;  // never null; may be empty
  bool fromCache = false;
  std::filesystem::path cacheFile;
  int skipped = 0;  // targets whose picture could not be read
  bool cancelled = false;  // `stop` came first: the database is empty and no cache was written
};

// The cache when it holds every target (no picture is decoded then); else
// reads the pictures (skipping, with a log line, those that cannot be
// read), then the cache or, failing that, extracts and writes the cache.
// `cacheFolder` empty: defaultDatabaseFolder(). A requested `stop`
// abandons an extraction within one of its steps. An extraction runs on
// `threads` threads.
DatabaseLoad loadOrBuildDatabase(const std::vector<ImageTarget>& targets, const ExtractionParams& params = {},
                                 std::filesystem::path cacheFolder = {}, std::stop_token stop = {}, int threads = 1);
DatabaseLoad loadOrBuildDatabase(const std::vector<TargetPicture>& pictures, const ExtractionParams& params,
                                 std::filesystem::path cacheFolder, std::stop_token stop = {}, int threads = 1);

}  // namespace ar
