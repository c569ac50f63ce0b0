#include "ar/database_cache.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "ar/content_hash.h"
#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace ar {
namespace {

constexpr char kMagic[8] = {'T', 'A', 'V', 'I', 'A', 'R', 'D', 'B'};
constexpr std::uint32_t kVersion = 1;

class Writer {
 public:
  template <class T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const char*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  }
  void putBytes(const void* p, size_t n) {
    const auto* c = static_cast<const char*>(p);
    bytes.insert(bytes.end(), c, c + n);
  }
  std::vector<char> bytes;
};

class Reader {
 public:
  Reader(const std::vector<char>& b, size_t begin, size_t end) : b_(b), pos_(begin), end_(end) {}
  template <class T>
  bool get(T& v) {
    if (end_ - pos_ < sizeof v) return false;
    std::memcpy(&v, b_.data() + pos_, sizeof v);
    pos_ += sizeof v;
    return true;
  }
  bool getBytes(void* p, size_t n) {
    if (end_ - pos_ < n) return false;
    std::memcpy(p, b_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool atEnd() const { return pos_ == end_; }

 private:
  const std::vector<char>& b_;
  size_t pos_, end_;
};

std::uint64_t checksum(const std::vector<char>& bytes, size_t begin, size_t end) {
  ContentHash h;
  h.add(bytes.data() + begin, end - begin);
  return h.value();
}

}  // namespace

std::uint64_t databaseKey(const std::vector<TargetPicture>& pictures, const ExtractionParams& params) {
  ContentHash h;
  h.add(params.key());
  for (auto& p : pictures) {
    h.add(p.target.name);
    h.addValue(p.contentHash);
  }
  return h.value();
}

std::filesystem::path databaseCacheFile(const std::filesystem::path& folder, std::uint64_t key) {
  return folder / ("ar-db-" + fmt::format("{:016x}", key) + ".bin");
}

bool writeDatabaseCache(const std::filesystem::path& file, std::uint64_t key, const TargetDatabase& db, std::string& error) {
  Writer w;
  w.putBytes(kMagic, sizeof kMagic);
  w.put(kVersion);
  w.put(key);
  w.put(std::uint32_t(db.size()));
  for (auto& t : db.targets()) {
    const auto& f = t.features;
    w.put(std::uint32_t(t.target.name.size()));
    w.putBytes(t.target.name.data(), t.target.name.size());
    w.put(std::uint32_t(f.points.size()));
    for (size_t i = 0; i < f.points.size(); ++i) {
      w.put(f.points[i].x);
      w.put(f.points[i].y);
      w.put(f.sizes[i]);
      w.put(f.distinctive[i]);
    }
    for (int i = 0; i < f.descriptors.rows; ++i) w.putBytes(f.descriptors.ptr(i), 32);
    w.put(std::uint32_t(f.trackPoints.size()));
    for (auto& p : f.trackPoints) {
      w.put(p.x);
      w.put(p.y);
    }
  }
  w.put(checksum(w.bytes, sizeof kMagic, w.bytes.size()));
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  tmp += ".tmp" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(w.bytes.data(), std::streamsize(w.bytes.size()));
    if (!out) {
      error = "cannot write " + tmp.string();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = "cannot move " + tmp.string() + " to " + file.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool readDatabaseCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<TargetPicture>& pictures,
                       std::vector<TargetFeatures>& features, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "no cache file yet";
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t tail = sizeof(std::uint64_t);
  if (bytes.size() < sizeof kMagic + tail || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "not a feature cache file";
    return false;
  }
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - tail, tail);
  if (stored != checksum(bytes, sizeof kMagic, bytes.size() - tail)) {
    why = "the file is truncated or damaged (checksum mismatch)";
    return false;
  }
  Reader r(bytes, sizeof kMagic, bytes.size() - tail);
  std::uint32_t version = 0, count = 0;
  std::uint64_t storedKey = 0;
  if (!r.get(version) || version != kVersion || !r.get(storedKey) || storedKey != key || !r.get(count) ||
      count != pictures.size()) {
    why = "the file was made for other pictures or another version";
    return false;
  }
  std::vector<TargetFeatures> out(count);
  for (std::uint32_t t = 0; t < count; ++t) {
    std::uint32_t len = 0, n = 0, m = 0;
    if (!r.get(len) || len > 4096) return why = "bad target name", false;
    std::string name(len, '\0');
    if (!r.getBytes(name.data(), len) || name != pictures[t].target.name) return why = "targets differ", false;
    if (!r.get(n) || n > 1000000) return why = "bad feature count", false;
    auto& f = out[t];
    f.points.resize(n);
    f.sizes.resize(n);
    f.distinctive.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
      if (!r.get(f.points[i].x) || !r.get(f.points[i].y) || !r.get(f.sizes[i]) || !r.get(f.distinctive[i]))
        return why = "truncated features", false;
    f.descriptors.create(int(n), 32, CV_8U);
    for (std::uint32_t i = 0; i < n; ++i)
      if (!r.getBytes(f.descriptors.ptr(int(i)), 32)) return why = "truncated descriptors", false;
    if (!r.get(m) || m > 100000) return why = "bad track point count", false;
    f.trackPoints.resize(m);
    for (auto& p : f.trackPoints)
      if (!r.get(p.x) || !r.get(p.y)) return why = "truncated track points", false;
  }
  if (!r.atEnd()) return why = "unexpected bytes at the end", false;
  features = std::move(out);
  return true;
}

DatabaseLoad loadOrBuildDatabase(const std::vector<ImageTarget>& targets, const ExtractionParams& params,
                                 std::filesystem::path cacheFolder, std::stop_token stop) {
  auto pictures = loadTargetPictures(targets);
  DatabaseLoad load = loadOrBuildDatabase(pictures, params, std::move(cacheFolder), std::move(stop));
  load.skipped = int(targets.size() - pictures.size());
  return load;
}

DatabaseLoad loadOrBuildDatabase(const std::vector<TargetPicture>& pictures, const ExtractionParams& params,
                                 std::filesystem::path cacheFolder, std::stop_token stop) {
  DatabaseLoad load;
  if (cacheFolder.empty()) cacheFolder = engine::platform::cacheFolder();
  std::uint64_t key = databaseKey(pictures, params);
  load.cacheFile = databaseCacheFile(cacheFolder, key);
  std::vector<TargetFeatures> features;
  std::string why;
  if (!pictures.empty() && readDatabaseCache(load.cacheFile, key, pictures, features, why)) {
    load.database = TargetDatabase::assemble(pictures, std::move(features), params);
    load.fromCache = true;
    return load;
  }
  if (!pictures.empty() && std::filesystem::exists(load.cacheFile))
    engine::logWarning("image tracker: the feature cache {} is unusable ({}); rebuilding it", load.cacheFile.string(), why);
  auto db = TargetDatabase::build(pictures, params, stop);
  if (!db) {
    load.database = std::make_shared<TargetDatabase>();
    load.cancelled = true;
    return load;
  }
  if (!pictures.empty()) {
    std::string error;
    if (!writeDatabaseCache(load.cacheFile, key, *db, error))
      engine::logWarning("image tracker: the feature cache could not be saved ({}); features will be extracted again next time", error);
  }
  load.database = db;
  return load;
}

}  // namespace ar
