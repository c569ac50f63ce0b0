#include "engine/platform/platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"

extern char** environ;

namespace engine::platform {

namespace {

int gVibrations = 0;
std::function<void()> gVibrationHandler;
std::function<void(Orientation)> gOrientationHandler;
std::string gOpener;

std::string opener() {
  if (!gOpener.empty()) return gOpener;
  if (const char* env = std::getenv("TAVI_LINK_OPENER"); env && *env) return env;
  return "xdg-open";
}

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
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    logWarning("cannot open {}: {}", url, std::system_category().message(rc));
    return false;
  }
  // Reap the opener without waiting for it.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

void quit() {
  if (auto* w = World::currentOrNull()) w->requestQuit();
}

std::filesystem::path cacheFolder() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && xdg[0] == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".cache";
  else
    base = std::filesystem::temp_directory_path();
  auto dir = base / "tavi";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) logWarning("cannot create the cache folder {}: {}", dir.string(), ec.message());
  return dir;
}

int clearCacheFolder() {
  auto dir = cacheFolder();
  int removed = 0;
  std::error_code ec;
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
  if (gOrientationHandler) gOrientationHandler(o);
}

void setOrientationHandler(std::function<void(Orientation)> handler) { gOrientationHandler = std::move(handler); }

}  // namespace engine::platform
