/*
 * Opens fonts on demand and keeps them in one shared list ordered by last use. A request starts
 * SDL_ttf if needed, looks for the same size, bold and italic in the list, and opens a file only
 * when none matches. Failures give a null font and one log line per path until reset() clears the
 * record. Nothing here takes a lock, so calls must stay on one thread.
 */
#include "engine/text/font.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <set>
#include <tuple>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr const char* kDefaultDir = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
// Auto-sized labels try several sizes; keep the most recently used ones.
constexpr size_t kMaxOpenFonts = 48;

struct Entry {
  int size;
  bool bold;
  bool italic;
  TTF_Font* font;
};

struct Cache {
  bool initTried = false;
  bool initOk = false;
  std::list<Entry> entries;  // most recently used first
  std::set<std::string> reported;

  ~Cache() { close(); }

  // Fonts are closed before TTF_Quit, as TTF_CloseFont needs the library running. Both flags drop
  // so the next init() starts it again; reported is kept, so paths already logged stay quiet.
  void close() {
    for (auto& e : entries) TTF_CloseFont(e.font);
    entries.clear();
    if (initOk) TTF_Quit();
    initTried = initOk = false;
  }

  bool init() {
    // The outcome is remembered, so a failed start is logged once and not retried until close()
    // clears initTried.
    if (!initTried) {
      initTried = true;
      initOk = TTF_Init() == 0;
      if (!initOk) logError("text: the font library did not start ({}); labels will stay empty", TTF_GetError());
    }
    return initOk;
  }

  void reportOnce(const std::string& path, const std::string& message) {
    if (reported.insert(path).second) logError("{}", message);
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

TTF_Font* open(const std::string& path, int size) {
  auto& c = cache();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    bool custom = std::getenv("TAVI_FONT_DIR") != nullptr;
    c.reportOnce(path, fmt::format("text: the font file {} does not exist; install the package fonts-dejavu-core{}",
                                   path, custom ? " or point TAVI_FONT_DIR at a folder that holds it" : ""));
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f)
    c.reportOnce(path, fmt::format("text: the font file {} cannot be read ({}); reinstall the package fonts-dejavu-core",
                                   path, TTF_GetError()));
  return f;
}

}  // namespace

std::string Fonts::directory() {
  const char* dir = std::getenv("TAVI_FONT_DIR");
  return dir && *dir ? std::string(dir) : std::string(kDefaultDir);
}

std::string Fonts::path(bool bold) {
  return (std::filesystem::path(directory()) / (bold ? kBoldFile : kRegularFile)).string();
}

TTF_Font* Fonts::get(int pixelSize, bool bold, bool italic) {
  auto& c = cache();
  if (!c.init()) return nullptr;
  int size = std::clamp(pixelSize, 1, kMaxPixelSize);
  for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
    if (std::tie(it->size, it->bold, it->italic) == std::tie(size, bold, italic)) {
      // splice relinks the node without copying it, so the iterator stays valid, and the back of
      // the list remains the least recently used font.
      c.entries.splice(c.entries.begin(), c.entries, it);
      return it->font;
    }
  }
  TTF_Font* f = open(path(bold), size);
  int style = italic ? TTF_STYLE_ITALIC : TTF_STYLE_NORMAL;
  if (!f && bold) {
    // Without the bold file, the regular face drawn heavier still shows the emphasis.
    f = open(path(false), size);
    style |= TTF_STYLE_BOLD;
  }
  if (!f) return nullptr;
  TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A regular face standing in for bold is stored as bold, so the next such request finds it here
  // without looking for the bold file again.
  c.entries.push_front({size, bold, italic, f});
  while (c.entries.size() > kMaxOpenFonts) {
    TTF_CloseFont(c.entries.back().font);
    c.entries.pop_back();
  }
  return f;
}

bool Fonts::available() { return get(16) != nullptr; }

void Fonts::reset() {
  auto& c = cache();
  c.close();
  c.reported.clear();
}

}  // namespace engine
