#include "ar/database_cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>

#include <fmt/format.h>

#include "ar/content_hash.h"
#include "engine/base/log.h"
#include "engine/platform/platform.h"

namespace ar {
namespace {

constexpr char kMagic[8] = {'T', 'A', 'V', 'I', 'A', 'R', 'D', 'B'};
// 3: each target's canonical pictures are stored beside its features, so
// reading back decodes no picture, and every array is stored whole, so it
// is one copy rather than a parse per feature.
// 4: the colour picture only when the database keeps it (a flag says).
// 5: each feature's orientation on the card.
// 6: which features only the steep look asks (empty: none).
constexpr std::uint32_t kVersion = 6;
// Feature files kept, the one in use included: the newest of other keys
// (another asset set, older settings) stay, older ones are removed. A file
// is about 20 MB for the 35 cards (50 with their colour pictures).
constexpr size_t kKeptFiles = 3;

class Writer {
 public:
  template <class T>
  void put(const T& v) {
    putBytes(&v, sizeof v);
  }
  template <class T>
  void putArray(const std::vector<T>& v) {
    put(std::uint32_t(v.size()));
    putBytes(v.data(), v.size() * sizeof(T));
  }
  void putImage(const cv::Mat& m) {
    cv::Mat c = m.isContinuous() ? m : m.clone();
    put(std::int32_t(c.cols));
    put(std::int32_t(c.rows));
    putBytes(c.data, c.total() * c.elemSize());
  }
  void putBytes(const void* p, size_t n) {
    const auto* c = static_cast<const char*>(p);
    bytes.insert(bytes.end(), c, c + n);
  }
  std::vector<char> bytes;
};

class Reader {
 public:
  Reader(std::string_view b, size_t begin, size_t end) : b_(b), pos_(begin), end_(end) {}
  template <class T>
  bool get(T& v) {
    return getBytes(&v, sizeof v);
  }
  // An array of at most `limit` entries.
  template <class T>
  bool getArray(std::vector<T>& v, std::uint32_t limit) {
    std::uint32_t n = 0;
    if (!get(n) || n > limit || (end_ - pos_) / sizeof(T) < n) return false;
    v.resize(n);
    return getBytes(v.data(), n * sizeof(T));
  }
  // A picture of `type` with sides of 1 to 4096 pixels.
  bool getImage(cv::Mat& m, int type) {
    std::int32_t cols = 0, rows = 0;
    if (!get(cols) || !get(rows) || cols < 1 || rows < 1 || cols > 4096 || rows > 4096) return false;
    m.create(rows, cols, type);
    return getBytes(m.data, m.total() * m.elemSize());
  }
  bool getBytes(void* p, size_t n) {
    if (end_ - pos_ < n) return false;
    if (n > 0) std::memcpy(p, b_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool atEnd() const { return pos_ == end_; }

 private:
  std::string_view b_;
  size_t pos_, end_;
};

// A whole file mapped read-only: its bytes come straight from the page
// cache, with no copy and no zero-filled buffer. Empty when it cannot be
// opened or mapped (or is empty).
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) {
        data_ = static_cast<const char*>(p);
        size_ = size_t(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Over tens of megabytes, eight bytes a step. Each step is a bijection of
// the state, so any one changed word changes the result.
std::uint64_t checksum(std::string_view bytes, size_t begin, size_t end) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (end - begin);
  size_t i = begin;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < end; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h ^ (h >> 29);
}

std::uint64_t keyOf(const ExtractionParams& params, const std::vector<ImageTarget>& targets, const std::vector<std::uint64_t>& hashes) {
  ContentHash h;
  h.add(params.key());
  for (size_t i = 0; i < targets.size(); ++i) {
    h.add(targets[i].name);
    h.addValue(hashes[i]);
  }
  return h.value();
}

// The content hash of every target's picture file, as loadTargetPicture()
// computes it, without decoding anything. False when a file cannot be read.
bool hashPictureFiles(const std::vector<ImageTarget>& targets, std::vector<std::uint64_t>& hashes) {
  hashes.clear();
  for (auto& t : targets) {
    MappedFile file(t.picture);
    if (file.bytes().empty()) return false;
    ContentHash h;
    h.add(file.bytes().data(), file.bytes().size());
    hashes.push_back(h.value());
  }
  return true;
}

// Removes the oldest feature files of the folder but the newest kKeptFiles
// and `inUse`; leftovers of interrupted writes go too.
void pruneOldFiles(const std::filesystem::path& folder, const std::filesystem::path& inUse) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, fs::path>> files;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const auto& p = it->path();
    auto name = p.filename().string();
    if (name.rfind("ar-db-", 0) != 0 || p == inUse || !it->is_regular_file(ec)) continue;
    if (name.find(".tmp") != std::string::npos) {
      // Another process may be writing it right now: only old ones.
      if (fs::file_time_type::clock::now() - it->last_write_time(ec) > std::chrono::hours(1)) fs::remove(p, ec);
      continue;
    }
    files.push_back({it->last_write_time(ec), p});
  }
  std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (size_t i = kKeptFiles - 1; i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

std::uint64_t databaseKey(const std::vector<TargetPicture>& pictures, const ExtractionParams& params) {
  std::vector<ImageTarget> targets;
  std::vector<std::uint64_t> hashes;
  for (auto& p : pictures) {
    targets.push_back(p.target);
    hashes.push_back(p.contentHash);
  }
  return keyOf(params, targets, hashes);
}

std::filesystem::path defaultDatabaseFolder() { return engine::platform::keptCacheFolder("features"); }

std::filesystem::path databaseCacheFile(const std::filesystem::path& folder, std::uint64_t key) {
  return folder / ("ar-db-" + fmt::format("{:016x}", key) + ".bin");
}

bool writeDatabaseCache(const std::filesystem::path& file, std::uint64_t key, const TargetDatabase& db, std::string& error) {
  Writer w;
  w.putBytes(kMagic, sizeof kMagic);
  w.put(kVersion);
  w.put(key);
  w.put(std::uint32_t(db.size()));
  const bool colour = TargetDatabase::keepsColour();
  w.put(std::uint8_t(colour));
  for (auto& t : db.targets()) {
    const auto& f = t.features;
    w.put(std::uint32_t(t.target.name.size()));
    w.putBytes(t.target.name.data(), t.target.name.size());
    w.put(std::int32_t(t.pictureSize.width));
    w.put(std::int32_t(t.pictureSize.height));
    w.putImage(t.grey);
    if (colour) w.putImage(t.colour);
    w.putArray(f.points);
    w.putArray(f.sizes);
    w.putArray(f.angles);
    w.putArray(f.distinctive);
    w.putArray(f.steepOnly);
    cv::Mat descriptors = f.descriptors.isContinuous() ? f.descriptors : f.descriptors.clone();
    w.put(std::uint32_t(descriptors.rows));
    w.putBytes(descriptors.data, descriptors.total() * descriptors.elemSize());
    w.putArray(f.trackPoints);
  }
  w.put(checksum({w.bytes.data(), w.bytes.size()}, sizeof kMagic, w.bytes.size()));
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto tmp = file;
  // Unique to this write: a prepared load and a worker's own, or two
  // processes, may write the same file at once; the last rename wins whole.
  static std::atomic<unsigned> writes{0};
  tmp += fmt::format(".tmp{}-{}-{}", ::getpid(), writes++, std::chrono::steady_clock::now().time_since_epoch().count());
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
  pruneOldFiles(file.parent_path(), file);
  return true;
}

bool readDatabaseCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<ImageTarget>& targets,
                       std::vector<TargetModel>& models, std::string& why) {
  MappedFile mapped(file);
  std::string_view bytes = mapped.bytes();
  if (bytes.empty()) {
    why = std::filesystem::exists(file) ? "the file is empty or cannot be read" : "no cache file yet";
    return false;
  }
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
  std::uint8_t hasColour = 0;
  const bool colour = TargetDatabase::keepsColour();
  if (!r.get(version) || version != kVersion || !r.get(storedKey) || storedKey != key || !r.get(count) ||
      count != targets.size() || !r.get(hasColour) || hasColour != std::uint8_t(colour)) {
    why = "the file was made for other pictures or another version";
    return false;
  }
  constexpr std::uint32_t kMaxFeatures = 1000000, kMaxTrackPoints = 100000;
  std::vector<TargetModel> out(count);
  for (std::uint32_t t = 0; t < count; ++t) {
    std::uint32_t len = 0, rows = 0;
    if (!r.get(len) || len > 4096) return why = "bad target name", false;
    std::string name(len, '\0');
    if (!r.getBytes(name.data(), len) || name != targets[t].name) return why = "targets differ", false;
    auto& m = out[t];
    m.target = targets[t];
    std::int32_t width = 0, height = 0;
    if (!r.get(width) || !r.get(height) || width < 1 || height < 1 || !r.getImage(m.grey, CV_8UC1) ||
        (colour && (!r.getImage(m.colour, CV_8UC3) || m.colour.size() != m.grey.size())))
      return why = "bad canonical pictures", false;
    m.pictureSize = {width, height};
    auto& f = m.features;
    if (!r.getArray(f.points, kMaxFeatures) || !r.getArray(f.sizes, kMaxFeatures) || !r.getArray(f.angles, kMaxFeatures) ||
        !r.getArray(f.distinctive, kMaxFeatures) || !r.getArray(f.steepOnly, kMaxFeatures))
      return why = "truncated features", false;
    const size_t n = f.points.size();
    if (f.sizes.size() != n || f.angles.size() != n || f.distinctive.size() != n || (!f.steepOnly.empty() && f.steepOnly.size() != n) ||
        !r.get(rows) || rows != n)
      return why = "feature arrays of different lengths", false;
    f.descriptors.create(int(n), 32, CV_8U);
    if (!r.getBytes(f.descriptors.data, n * 32)) return why = "truncated descriptors", false;
    if (!r.getArray(f.trackPoints, kMaxTrackPoints)) return why = "truncated track points", false;
  }
  if (!r.atEnd()) return why = "unexpected bytes at the end", false;
  models = std::move(out);
  // The file in use counts as new, so pruning keeps it.
  std::error_code ec;
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
  return true;
}

DatabaseLoad loadOrBuildDatabase(const std::vector<ImageTarget>& targets, const ExtractionParams& params,
                                 std::filesystem::path cacheFolder, std::stop_token stop, int threads) {
  if (cacheFolder.empty()) cacheFolder = defaultDatabaseFolder();
  // When every picture file reads, the cache is looked up before any
  // picture is decoded: a hit decodes none.
  std::vector<std::uint64_t> hashes;
  if (!cacheFolder.empty() && !targets.empty() && hashPictureFiles(targets, hashes)) {
    DatabaseLoad load;
    std::uint64_t key = keyOf(params, targets, hashes);
    load.cacheFile = databaseCacheFile(cacheFolder, key);
    std::vector<TargetModel> models;
    std::string why;
    if (readDatabaseCache(load.cacheFile, key, targets, models, why)) {
      load.database = TargetDatabase::assemble(std::move(models), params);
      load.fromCache = true;
      return load;
    }
  }
  auto pictures = loadTargetPictures(targets);
  DatabaseLoad load = loadOrBuildDatabase(pictures, params, std::move(cacheFolder), std::move(stop), threads);
  load.skipped = int(targets.size() - pictures.size());
  return load;
}

DatabaseLoad loadOrBuildDatabase(const std::vector<TargetPicture>& pictures, const ExtractionParams& params,
                                 std::filesystem::path cacheFolder, std::stop_token stop, int threads) {
  DatabaseLoad load;
  if (cacheFolder.empty()) cacheFolder = defaultDatabaseFolder();
  std::uint64_t key = databaseKey(pictures, params);
  if (!cacheFolder.empty()) load.cacheFile = databaseCacheFile(cacheFolder, key);
  std::vector<ImageTarget> targets;
  for (auto& p : pictures) targets.push_back(p.target);
  std::vector<TargetModel> models;
  std::string why;
  if (!pictures.empty() && !load.cacheFile.empty() && readDatabaseCache(load.cacheFile, key, targets, models, why)) {
    load.database = TargetDatabase::assemble(std::move(models), params);
    load.fromCache = true;
    return load;
  }
  if (!pictures.empty() && !load.cacheFile.empty() && std::filesystem::exists(load.cacheFile))
    engine::logWarning("image tracker: the feature cache {} is unusable ({}); rebuilding it", load.cacheFile.string(), why);
  auto db = TargetDatabase::build(pictures, params, stop, threads);
  if (!db) {
    load.database = std::make_shared<TargetDatabase>();
    load.cancelled = true;
    return load;
  }
  if (!pictures.empty() && !load.cacheFile.empty()) {
    std::string error;
    if (!writeDatabaseCache(load.cacheFile, key, *db, error))
      engine::logWarning("image tracker: the feature cache could not be saved ({}); features will be extracted again next time", error);
  }
  load.database = db;
  return load;
}

}  // namespace ar
