#pragma once
// The screen: the SDL window and renderer, the frame's drawing and the
// screenshot.
//
// Windowed, the window opens at the content's shape as large as the screen
// allows, centred (window_fit.h), and is resizable; F11 turns full screen on
// and off. The content is drawn whole at its shape (9:16 upright, 16:9
// turned) in the middle of the window with plain bars around it, and the
// Screen is that content area. A frame whose picture is the same as the
// last one shown is not drawn or shown again (frame_record.h).
// Headless, SDL's offscreen video driver and the software renderer stand in
// for a window of the Screen's size (1080 x 1920 by default), and nothing is
// drawn until a screenshot is asked for; then the Screen is the whole picture.
//
// A frame: clear to the main camera's background colour, the world layer
// (sprites through the main camera), then every overlay layer by order (the
// interface, the developer panels).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/render/screen.h"
#include "engine/render/window_fit.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class World;
class SdlPainter;
class Texture;

// The window or the renderer could not be made; the message says what to try.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DisplayOptions {
  bool headless = false;
  // 0 keeps the default: windowed, the content's shape fitted to the
  // screen; headless, 1080 x 1920. Windowed, a given size is the window's.
  int width = 0, height = 0;
  std::string title = "tavi";
  // Windowed: the window's icon (a picture file; none when empty or unreadable).
  std::string iconFile;
  bool vsync = true;  // windowed: present in step with the monitor
};

class Display {
 public:
  explicit Display(DisplayOptions options = {});
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool headless() const;
  SDL_Window* window() const;
  SDL_Renderer* renderer() const;
  SdlPainter& painter();
  // Pixel size of the drawing surface.
  Vec2 size() const;

  // Feeds the window's input to the world (Phase::Input) and draws each
  // frame (Phase::Draw; windowed only). The world layer draws this world.
  // The hooks do nothing once the display is gone.
  void install(World& world);

  // An overlay drawn after the world, lowest order first (equal orders in
  // the order added). Returns an id for removeLayer.
  int addLayer(int order, std::function<void(Painter&)> draw);
  void removeLayer(int id);

  // Draws one whole frame into the renderer without presenting it.
  void drawFrame();
  // Draws a frame and reads it back (RGBA, rows from the top); nullptr with
  // a logged error when the pixels cannot be read.
  std::shared_ptr<Texture> capture();
  // Draws a frame and writes it as a PNG file; false with a logged error,
  // also given in `why`, when it cannot be written.
  bool screenshot(const std::string& pngFile, std::string* why = nullptr);

  // A short shake of the content (the desktop's vibration).
  void vibrate();
  int vibrationCount() const;
  // Whether a shake is under way at the current world's unscaled time.
  bool shaking() const;
  // The shake offset the last drawn frame used (pixels); zero when still.
  Vec2 shakeOffset() const;
  static constexpr double shakeSeconds = 0.25;

  // Turns the screen: portrait is taller than wide, landscape wider than tall.
  // Windowed, a window of the other shape is fitted to the screen again.
  void setOrientation(Orientation o);

  // Number of frames drawn (headless, only screenshots draw; windowed, only
  // frames whose picture changed, or after the window changed).
  std::int64_t framesDrawn() const;
  // Windowed: seconds of the world's unscaled clock since the picture last
  // changed (0 when the last frame changed it).
  double stillSeconds() const;
  // Where the content is drawn in the window's pixels (top left origin); the
  // rest is bars. Headless: the whole surface.
  PixelBox contentArea() const;
  // Windowed: full screen on or off, as F11 does.
  void toggleFullscreen();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine
