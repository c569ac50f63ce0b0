#pragma once
// What the app asks of the device: vibration, opening links, quitting, the
// temporary cache folder and the screen's orientation. On the desktop a
// vibration is a short shake of the window's content.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/screen.h"

namespace engine::platform {

void vibrate();
int vibrationCount();
// The window installs its visual shake here.
void setVibrationHandler(std::function<void()> handler);

// Opens an http, https or mailto link with the desktop's opener, or a market
// link when something handles it. The URL is passed as one argument to the
// opener, never through a shell. Other schemes are refused with a log line.
// Returns whether an opener was started.
bool openLink(std::string_view url);
// The program used to open links (default "xdg-open"; $TAVI_LINK_OPENER overrides).
void setLinkOpener(std::string program);

void quit();

// The app's own cache, created on first use: $XDG_CACHE_HOME/tavi, else
// ~/.cache/tavi (HOME, or the password database's home), else a folder
// of the shared temporary folder that only this user owns (tavi-<uid>,
// mode 0700, refused when it is a link or someone else's). Empty, with a
// log line, when none can be had. It holds:
//   tmp/     the temporary cache folder, emptied when the app quits;
//   <name>/  derived data kept across runs (keptCacheFolder), which can
//            always be made again from the assets.
std::filesystem::path cacheRoot();
// The temporary cache folder, <cacheRoot>/tmp; created on first use.
std::filesystem::path cacheFolder();
// <cacheRoot>/<name>, created on first use; the quit-time clean-up leaves it.
std::filesystem::path keptCacheFolder(std::string_view name);
// Deletes everything inside the temporary cache folder, never following a
// symbolic link, neither out of it nor at the top: when that folder or the
// cache itself is a link nothing is deleted (a log line says so). The folder
// itself stays. Returns the number of entries removed.
int clearCacheFolder();
// <shared>/tavi-<uid>, made 0700 if missing; empty (with a log line) when
// that name is a link, not a folder, or another user's. The last fallback of
// cacheRoot(), open for tests.
std::filesystem::path userTempFolder(const std::filesystem::path& shared);

void setOrientation(Orientation o);
// The window turns itself when the orientation changes.
void setOrientationHandler(std::function<void(Orientation)> handler);

}  // namespace engine::platform
