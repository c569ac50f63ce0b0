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

// $XDG_CACHE_HOME/tavi, else ~/.cache/tavi; created on first use.
std::filesystem::path cacheFolder();
// Deletes everything inside the cache folder, never following a symbolic
// link out of it; the folder itself stays. Returns the number of entries removed.
int clearCacheFolder();

void setOrientation(Orientation o);
// The window turns itself when the orientation changes.
void setOrientationHandler(std::function<void(Orientation)> handler);

}  // namespace engine::platform
