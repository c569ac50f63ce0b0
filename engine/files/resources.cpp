/*
 * Finds assets and templates under one root folder by relative path, reads them on first use and
 * shares the cached result. Lookups check the path, then the cache, then the disk; reading a file
 * can resolve references that call back into the same functions. A missing file gives null, while
 * unusable content throws LoadError. One mutex guards the state these functions share.
 */
#include "engine/files/resources.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include "engine/files/json_file.h"
#include "engine/files/object_reader.h"

namespace engine {

namespace {

struct State {
  std::filesystem::path root;
  // Only successful loads are stored, so a file added after a miss is still found.
  std::map<std::string, std::shared_ptr<const Asset>, std::less<>> assets;
  std::map<std::string, std::shared_ptr<SceneObject>, std::less<>> templates;
  std::vector<std::pair<std::string, Resources::FileLoader>> fileTypes;
  std::set<std::string, std::less<>> loading;  // guards against files that refer to themselves
  // Recursive because a file's references are loaded on the same thread while the lock is held.
  std::recursive_mutex mutex;
};

State& state() {
  static State s;
  return s;
}

std::filesystem::path defaultRoot() {
  // An empty variable counts as unset.
  if (const char* env = std::getenv("TAVI_ASSETS"); env && *env) return env;
#ifdef TAVI_SOURCE_ASSETS
  return TAVI_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

// Resource paths are relative and stay inside the assets folder.
bool safeResourcePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::filesystem::path path{std::string(p)};
  // Compares whole path parts: "../x" is refused, "a..b" is not.
  for (auto& part : path)
    if (part == "..") return false;
  return true;
}

class LoadingGuard {
 public:
  // If this throws, the destructor does not run, so the key stays with the outer load that
  // inserted it.
  LoadingGuard(State& s, std::string key) : s_(s), key_(std::move(key)) {
    if (!s_.loading.insert(key_).second)
      throw LoadError(key_ + ": refers to itself through its references; break the cycle");
  }
  ~LoadingGuard() { s_.loading.erase(key_); }

 private:
  State& s_;
  std::string key_;
};

}  // namespace

std::filesystem::path Resources::root() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.root.empty()) s.root = defaultRoot();
  return s.root;
}

void Resources::setRoot(std::filesystem::path r) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.root = std::move(r);
  // Keys are relative paths, which mean other files under a new root.
  s.assets.clear();
  s.templates.clear();
}

// The extension is appended to the path as given, so it includes the dot.
void Resources::registerFileType(std::string extension, FileLoader loader) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.fileTypes.emplace_back(std::move(extension), std::move(loader));
}

void Resources::clearCache() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.assets.clear();
  s.templates.clear();
}

std::shared_ptr<const Asset> Resources::load(std::string_view path) {
  if (!safeResourcePath(path)) return nullptr;
  auto base = root();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (auto it = s.assets.find(path); it != s.assets.end()) return it->second;

  std::shared_ptr<Asset> asset;
  // A .json file takes precedence over registered file types.
  auto json = base / (std::string(path) + ".json");
  if (std::filesystem::is_regular_file(json)) {
    LoadingGuard guard(s, json.string());
    Json doc = readJsonFile(json);
    if (doc.is_object() && doc.contains("template")) return nullptr;  // a template, not an asset
    asset = readDataAsset(doc, json.string());
  } else {
    for (auto& [ext, loader] : s.fileTypes) {
      auto file = base / (std::string(path) + ext);
      if (std::filesystem::is_regular_file(file)) {
        asset = loader(file);
        // The file exists, so a null result is a failure rather than a miss.
        if (!asset) throw LoadError(file.string() + ": could not be loaded");
        break;
      }
    }
  }
  if (!asset) return nullptr;
  asset->setResourcePath(std::string(path));
  // Cached only once complete, so a cycle meets the guard and not a half-read asset.
  s.assets.emplace(std::string(path), asset);
  return asset;
}

// Callers share one cached tree, so a change to it would show in later copies.
std::shared_ptr<SceneObject> Resources::loadTemplate(std::string_view path) {
  if (!safeResourcePath(path)) return nullptr;
  auto base = root();
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (auto it = s.templates.find(path); it != s.templates.end()) return it->second;
  auto file = base / (std::string(path) + ".json");
  if (!std::filesystem::is_regular_file(file)) return nullptr;
  LoadingGuard guard(s, file.string());
  Json doc = readJsonFile(file);
  if (!doc.is_object() || !doc.contains("template")) return nullptr;
  auto t = readTemplate(doc, file.string());
  s.templates.emplace(std::string(path), t);
  return t;
}

std::vector<std::shared_ptr<SceneObject>> Resources::loadTemplates(std::string_view folder) {
  std::vector<std::shared_ptr<SceneObject>> out;
  if (!safeResourcePath(folder)) return out;
  auto dir = root() / std::string(folder);
  if (!std::filesystem::is_directory(dir)) return out;
  std::vector<std::string> stems;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") stems.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(stems.begin(), stems.end());
  for (auto& stem : stems)
    if (auto t = loadTemplate(std::string(folder) + "/" + stem)) out.push_back(t);
  return out;
}

}  // namespace engine
