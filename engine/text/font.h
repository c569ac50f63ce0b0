#pragma once
// The interface font, DejaVu Sans (regular and bold), opened per pixel size
// and kept in a small cache. Italic is the regular or bold face slanted, as
// the oblique files are not always installed.
//
// The folder is /usr/share/fonts/truetype/dejavu (package fonts-dejavu-core)
// unless the environment variable TAVI_FONT_DIR names another. A font that
// cannot be opened is reported once in the log and text then draws nothing.

#include <string>

#include <SDL_ttf.h>

namespace engine {

class Fonts {
 public:
  // The font at `pixelSize` (clamped to 1..kMaxPixelSize) in the given
  // style; nullptr when its file cannot be opened. The cache closes the
  // least recently used fonts, so ask again rather than keeping the pointer.
  // For the interface thread only.
  static TTF_Font* get(int pixelSize, bool bold = false, bool italic = false);
  // Whether the regular font opens (what text needs at the very least).
  static bool available();

  static std::string directory();
  static std::string path(bool bold);

  // Closes every font and forgets reported errors, so the next get() reads
  // TAVI_FONT_DIR again.
  static void reset();

  static constexpr int kMaxPixelSize = 512;
};

}  // namespace engine
