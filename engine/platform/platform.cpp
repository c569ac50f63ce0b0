/*
 * Connects the engine to a POSIX desktop: it opens links through an external program, finds and
 * empties the cache folders, and passes vibration, orientation and quit requests on. The handlers
 * and the link opener are process-wide settings that a later call replaces. The public cache
 * functions start from cacheRoot, which tries the environment, then the user's account, then a
 * shared temporary folder. A cache path comes back empty on failure, so callers must test it
 * before use.
 */
#include "engine/platform/platform.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/core/world.h"

extern char** environ;

namespace engine::platform {

namespace {

int gVibrations = 0;
std::function<void()> gVibrationHandler;
std::function<void(Orientation)> gOrientationHandler;
std::string gOpener;

// An empty value counts as unset at each stage, so setLinkOpener("") brings back the environment
// variable or the default.
std::string opener() {
  if (!gOpener.empty()) return gOpener;
  if (const char* env = std::getenv("TAVI_LINK_OPENER"); env && *env) return env;
  return "xdg-open";
}

// Only the URL is lowered, so scheme must be given in lower case. The colon has to follow
// directly: "http" does not match "https:", whose fifth character is s.
bool hasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}

bool onPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string p = path;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

void vibrate() {
  ++gVibrations;
  if (gVibrationHandler) gVibrationHandler();
}

int vibrationCount() { return gVibrations; }

void setVibrationHandler(std::function<void()> handler) { gVibrationHandler = std::move(handler); }

void setLinkOpener(std::string program) { gOpener = std::move(program); }

bool openLink(std::string_view url) {
  bool web = hasScheme(url, "http") || hasScheme(url, "https") || hasScheme(url, "mailto");
  bool market = hasScheme(url, "market");
  if (!web && !market) {
    logWarning("link not opened: only http, https, mailto and market links are opened (got \"{}\")", url);
    return false;
  }
  // The cast keeps UTF-8 bytes from 0x80 up out of the test; as signed chars they would be
  // negative and count as below 0x20.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      logWarning("link not opened: it contains control characters");
      return false;
    }
  std::string program = opener();
  if (!onPath(program)) {
    if (market)
      logInfo("no program opens store links here; the link was {}", url);
    else
      logWarning("cannot open {}: the link opener \"{}\" is not installed (install xdg-utils)", url, program);
    return false;
  }
  // No shell: the URL is one argument of its own, so nothing in it is interpreted.
  std::string link(url);
  std::vector<char*> argv = {program.data(), link.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so rc, not errno, goes into the message.
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    logWarning("cannot open {}: {}", url, std::system_category().message(rc));
    return false;
  }
  // Reap the opener without waiting for it.
  std::thread([pid] {
    // Without a waitpid the finished child would remain as a zombie for as long as this process
    // runs.
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  // True means that the opener was started, not that it managed to show the link.
  return true;
}

void quit() {
  if (auto* w = World::currentOrNull()) w->requestQuit();
}

namespace {

// lstat looks at the link itself, where stat would follow it; a path that does not exist counts as
// no link.
bool isLink(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::filesystem::path passwordHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
  // pw_dir points into buffer, so it is copied into a path before the buffer goes away.
  std::filesystem::path home = found->pw_dir;
  // Accounts without a home of their own point at / or a shared folder.
  if (!home.is_absolute() || home == "/" || ::access(home.c_str(), W_OK) != 0) return {};
  return home;
}

std::filesystem::path made(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    logWarning("cannot create the cache folder {}: {}", dir.string(), ec.message());
    return {};
  }
  return dir;
}

}  // namespace

std::filesystem::path userTempFolder(const std::filesystem::path& shared) {
  auto dir = shared / fmt::format("tavi-{}", ::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    logWarning("cannot create the cache folder {}: {}", dir.string(), std::generic_category().message(errno));
    return {};
  }
  // Anyone can plant a name in the shared folder before us: use it only when
  // it is a real folder of ours that no one else can write in.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    logWarning("the cache folder {} is not used: it is {}; remove it or set XDG_CACHE_HOME to a folder of yours",
               dir.string(), S_ISLNK(st.st_mode) ? "a symbolic link" : !S_ISDIR(st.st_mode) ? "not a folder" : "someone else's");
    return {};
  }
  // 077 selects the group and other bits: 0755 leaves 055 and leads to chmod, while 0700 leaves 0
  // and needs nothing.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    logWarning("the cache folder {} is open to other users and cannot be closed; set XDG_CACHE_HOME to a folder of yours",
               dir.string());
    return {};
  }
  return dir;
}

std::filesystem::path cacheRoot() {
  // Relative values are ignored. Once a candidate is chosen, a failure to create it gives an empty
  // path; the next one is not tried.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return made(std::filesystem::path(xdg) / "tavi");
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') home = h;
  if (home.empty()) home = passwordHome();
  if (!home.empty()) return made(home / ".cache" / "tavi");
  std::error_code ec;
  auto shared = std::filesystem::temp_directory_path(ec);
  if (ec) shared = "/tmp";
  return userTempFolder(shared);
}

std::filesystem::path cacheFolder() {
  auto root = cacheRoot();
  return root.empty() ? root : made(root / "tmp");
}

// The folder sits beside "tmp", the one that clearCacheFolder empties, so what is kept under a
// different name survives a clearing.
std::filesystem::path keptCacheFolder(std::string_view name) {
  auto root = cacheRoot();
  return root.empty() ? root : made(root / name);
}

// Returns the number of top-level entries removed: a folder holding ten files counts once.
int clearCacheFolder() {
  auto root = cacheRoot();
  if (root.empty()) return 0;
  auto dir = root / "tmp";
  // Deleting the contents of a link's target could reach any folder the
  // user owns: a cache that is a link is left as it is.
  for (const auto& top : {root, dir})
    if (isLink(top)) {
      logWarning("the cache folder {} is a symbolic link, so it is not emptied; replace the link with a folder", top.string());
      return 0;
    }
  int removed = 0;
  std::error_code ec;
  // The names are gathered first, because deleting entries while a directory_iterator runs leaves
  // it unspecified what it still reports.
  std::vector<std::filesystem::path> entries;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    entries.push_back(it->path());
  // Files first, then folders with their contents. remove_all removes a
  // symbolic link itself and never what it points to.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& p : entries) {
      std::error_code e;
      auto st = std::filesystem::symlink_status(p, e);
      bool isFolder = st.type() == std::filesystem::file_type::directory;
      if ((pass == 0) == isFolder) continue;
      std::uintmax_t n = std::filesystem::remove_all(p, e);
      // Checked before n, since remove_all returns the largest uintmax_t on error, which would
      // pass n > 0.
      if (e)
        logWarning("cannot remove {} from the cache: {}", p.string(), e.message());
      else if (n > 0)
        ++removed;
    }
  }
  return removed;
}

void setOrientation(Orientation o) {
  Screen::setOrientation(o);
  // Runs after Screen has been given the new orientation, not before.
  if (gOrientationHandler) gOrientationHandler(o);
}

void setOrientationHandler(std::function<void(Orientation)> handler) { gOrientationHandler = std::move(handler); }

}  // namespace engine::platform
