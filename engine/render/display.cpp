#include "engine/render/display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_record.h"
#include "engine/render/png_file.h"
#include "engine/render/sdl_input.h"
#include "engine/render/sdl_painter.h"
#include "engine/render/texture.h"
#include "engine/render/world_layer.h"

namespace engine {

struct Display::State {
  struct Layer {
    int id;
    int order;
    std::function<void(Painter&)> draw;
    std::string lastError;  // logged once, not every frame
  };

  DisplayOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlPainter> painter;
  std::vector<Layer> layers;
  int nextLayerId = 1;
  std::vector<const World*> installedOn;

  int vibrations = 0;
  double shakeStart = -1;
  Vec2 shake{0, 0};
  std::mt19937 random{20240611u};  // fixed seed: headless screenshots stay the same run to run
  std::int64_t framesDrawn = 0;
  bool videoStarted = false;

  // Windowed: where the content goes in the window, and what was last shown
  // there, so an unchanged picture is not drawn again.
  PixelBox area;
  FrameRecord record, shown;
  Color32 shownBackground{0, 0, 0, 0};
  Vec2 shownShake{0, 0};
  PixelBox shownArea;
  bool mustDraw = true;  // the window lost its picture (resized, uncovered) or none was drawn yet
  // Fitted windows are fitted again once the window manager has put its
  // frame round them, for the first frames only (with no window manager
  // there is never a frame).
  int framelessFrames = 0;
  double lastChange = 0;

  ~State() {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void createRenderer() {
    if (options.headless) {
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
      Uint32 flags = SDL_RENDERER_ACCELERATED;
      if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
      renderer = SDL_CreateRenderer(window, -1, flags);
      if (!renderer) {
        logWarning("no accelerated renderer ({}); drawing in software, which is slower", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      }
    }
    if (!renderer) throw DisplayError(std::string("no renderer could be created: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (painter)
      painter->setRenderer(renderer);
    else
      painter = std::make_unique<SdlPainter>(renderer);
  }

  // Windowed, the window is the truth and the Screen is the content area in
  // it; headless, the Screen is the truth and the whole surface.
  void followSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (!options.headless) {
      area = letterbox(w, h, contentAspect(Screen::orientation()));
      if (area.width != Screen::width() || area.height != Screen::height()) Screen::setSize(area.width, area.height);
      return;
    }
    if (w != Screen::width() || h != Screen::height()) {
      SDL_SetWindowSize(window, Screen::width(), Screen::height());
      SDL_GetRendererOutputSize(renderer, &w, &h);
      if (w != Screen::width() || h != Screen::height()) {
        // The software renderer kept its old surface: make it again at the new size.
        painter->dropTextures();
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        createRenderer();
        SDL_GetRendererOutputSize(renderer, &w, &h);
      }
    }
    area = {0, 0, w, h};
  }

  // The window at the content's shape, as large as the screen it is on
  // allows, centred there. Left alone when full screen or maximised: the
  // content then takes its shape inside whatever the window is.
  void fitToScreen() {
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = {};
    auto box = fittedWindow(std::max(0, SDL_GetWindowDisplayIndex(window)), frame);
    if (!box) return;
    SDL_SetWindowSize(window, box->width, box->height);
    SDL_SetWindowPosition(window, box->x, box->y);
    mustDraw = true;
  }

  static std::optional<PixelBox> fittedWindow(int display, const WindowFrame& frame) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0) return std::nullopt;
    return fitWindow({usable.x, usable.y, usable.w, usable.h}, frame, contentAspect(Screen::orientation()));
  }

  void setIcon() {
    if (options.iconFile.empty()) return;
    SDL_Surface* picture = IMG_Load(options.iconFile.c_str());
    if (!picture) {
      logWarning("the window has no icon: {} cannot be read ({})", options.iconFile, IMG_GetError());
      return;
    }
    // Window managers want small icons; a large one is scaled down once here.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, picture->format->format);
    if (small && SDL_SoftStretchLinear(picture, nullptr, small, nullptr) == 0) {
      SDL_SetWindowIcon(window, small);
    } else {
      SDL_SetWindowIcon(window, picture);
    }
    if (small) SDL_FreeSurface(small);
    SDL_FreeSurface(picture);
  }

  double now(const World* world) const {
    if (world) return world->unscaledTime();
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
  }

  bool shaking(const World* world) const {
    if (shakeStart < 0) return false;
    double t = now(world) - shakeStart;
    return t >= 0 && t < shakeSeconds;
  }

  Vec2 nextShake(const World* world) {
    if (!shaking(world)) return {0, 0};
    double t = now(world) - shakeStart;
    float amplitude = 0.012f * static_cast<float>(Screen::height()) * static_cast<float>(1.0 - t / shakeSeconds);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    float x = spread(random), y = spread(random);
    return {x * amplitude, y * amplitude};
  }

  // Writes the frame down, then draws it unless `always` is false and it is
  // the picture already shown; true when it was drawn.
  bool drawFrame(const World* world, bool always) {
    followSize();
    shake = nextShake(world);
    Camera* camera = world ? Camera::main(*world) : nullptr;
    Color32 bg = toColor32(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    bg.a = 255;
    record.begin({static_cast<float>(area.width), static_cast<float>(area.height)});
    if (world) drawWorldLayer(*world, record);
    // A copy: a layer may add or remove layers while it draws.
    std::vector<std::pair<int, std::function<void(Painter&)>>> toDraw;
    toDraw.reserve(layers.size());
    for (auto& l : layers) toDraw.emplace_back(l.id, l.draw);
    for (auto& [id, draw] : toDraw) {
      std::string error;
      try {
        draw(record);
      } catch (const std::exception& e) {
        error = e.what();
      }
      while (record.clipDepth() > 0) record.popClip();
      noteLayerError(id, error);
    }
    bool same = !mustDraw && area == shownArea && shake == shownShake && bg.r == shownBackground.r &&
                bg.g == shownBackground.g && bg.b == shownBackground.b && record.samePicture(shown);
    if (same && !always) return false;

    // Bars outside the content, its background inside.
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect viewport{area.x, area.y, area.width, area.height};
    SDL_RenderSetViewport(renderer, &viewport);
    painter->beginFrame();
    painter->setShakeOffset(shake);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer, nullptr);
    record.playBack(*painter);
    while (painter->clipDepth() > 0) painter->popClip();
    painter->endFrame();
    // Reading back goes by the viewport too: the whole window again.
    SDL_RenderSetViewport(renderer, nullptr);
    // SDL queues drawing until presented or read back; a frame is finished here.
    SDL_RenderFlush(renderer);
    ++framesDrawn;
    if (!same) lastChange = now(world);
    std::swap(record, shown);
    record.clear();
    shownArea = area;
    shownShake = shake;
    shownBackground = bg;
    mustDraw = false;
    return true;
  }

  void noteLayerError(int id, const std::string& error) {
    for (auto& l : layers)
      if (l.id == id) {
        if (!error.empty() && error != l.lastError) logError("a drawing layer failed: {}", error);
        l.lastError = error;
      }
  }

  PointerSpace pointerSpace() {
    followSize();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
    return {{static_cast<float>(ww), static_cast<float>(wh)},
            {static_cast<float>(dw), static_cast<float>(dh)},
            {static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.width), static_cast<float>(area.height)}};
  }

  void toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      logWarning("full screen could not be {}: {}", full ? "left" : "entered", SDL_GetError());
    mustDraw = true;
  }

  void fitOnceFramed() {
    if (framelessFrames <= 0) return;
    --framelessFrames;
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
    if (frame.top + frame.left + frame.bottom + frame.right == 0) return;
    framelessFrames = 0;
    fitToScreen();
  }

  void pumpEvents(World& world) {
    fitOnceFramed();
    PointerSpace space = pointerSpace();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // F11 belongs to the window, as in every desktop program.
      if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_F11) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
        continue;
      }
      if (feedSdlEvent(e, world.input(), space)) continue;
      if (e.type == SDL_QUIT) {
        world.requestQuit();
      } else if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) space = pointerSpace();
        mustDraw = true;  // resized, uncovered, shown again: the old picture may be gone
      }
    }
  }
};

Display::Display(DisplayOptions options) : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.options = std::move(options);
  if (s.options.headless) {
    // Headless never reads SDL's events, so SDL must not take Ctrl-C for itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // The software renderer writes straight into the offscreen surface; left
    // alone, SDL would first try to put a GL driver behind it, which is slow
    // to start and gains nothing here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (s.options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  s.videoStarted = rc == 0;
  if (rc != 0) {
    std::string why = SDL_GetError();
    throw DisplayError(s.options.headless ? "the offscreen display could not start: " + why
                                          : "no window can be opened (" + why + "); run with --headless where there is no display");
  }

  const bool fit = !s.options.headless && (s.options.width <= 0 || s.options.height <= 0);
  int w = s.options.width, h = s.options.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (w <= 0 || h <= 0) {
    w = s.options.headless ? 1080 : 540;
    h = s.options.headless ? 1920 : 960;
  }
  // Placed where it fits from the start; the window manager's frame is
  // known only once the window exists, so it is fitted again with it.
  if (fit) {
    if (auto box = State::fittedWindow(0, {})) x = box->x, y = box->y, w = box->width, h = box->height;
  }
  Uint32 flags = s.options.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  s.window = SDL_CreateWindow(s.options.title.c_str(), x, y, w, h, flags);
  if (!s.window) throw DisplayError(std::string("the window could not be created: ") + SDL_GetError());
  if (!s.options.headless) {
    SDL_SetWindowMinimumSize(s.window, 180, 320);
    s.setIcon();
    if (fit) {
      s.fitToScreen();
      s.framelessFrames = 120;
    }
  }
  s.createRenderer();

  if (s.options.headless) {
    Screen::setSize(w, h);
    s.area = {0, 0, w, h};
  } else {
    s.followSize();
  }
}

Display::~Display() = default;

bool Display::headless() const { return state_->options.headless; }
SDL_Window* Display::window() const { return state_->window; }
SDL_Renderer* Display::renderer() const { return state_->renderer; }
SdlPainter& Display::painter() { return *state_->painter; }
Vec2 Display::size() const { return state_->painter->size(); }
int Display::vibrationCount() const { return state_->vibrations; }
Vec2 Display::shakeOffset() const { return state_->shake; }
bool Display::shaking() const { return state_->shaking(World::currentOrNull()); }
std::int64_t Display::framesDrawn() const { return state_->framesDrawn; }
double Display::stillSeconds() const { return std::max(0.0, state_->now(World::currentOrNull()) - state_->lastChange); }
PixelBox Display::contentArea() const { return state_->area; }
void Display::toggleFullscreen() {
  if (!state_->options.headless) state_->toggleFullscreen();
}

void Display::install(World& world) {
  State& s = *state_;
  if (std::find(s.installedOn.begin(), s.installedOn.end(), &world) != s.installedOn.end()) return;
  s.installedOn.push_back(&world);
  if (s.options.headless) return;  // headless input comes from the driver, and frames are not drawn
  std::weak_ptr<State> weak = state_;
  World* w = &world;
  world.addHook(Phase::Input, [weak, w] {
    if (auto st = weak.lock()) st->pumpEvents(*w);
  });
  world.addHook(Phase::Draw, [weak, w] {
    if (auto st = weak.lock()) {
      if (st->drawFrame(w, false)) SDL_RenderPresent(st->renderer);
    }
  });
}

int Display::addLayer(int order, std::function<void(Painter&)> draw) {
  State& s = *state_;
  int id = s.nextLayerId++;
  auto at = std::upper_bound(s.layers.begin(), s.layers.end(), order, [](int o, const State::Layer& l) { return o < l.order; });
  s.layers.insert(at, State::Layer{id, order, std::move(draw), {}});
  return id;
}

void Display::removeLayer(int id) {
  std::erase_if(state_->layers, [id](const State::Layer& l) { return l.id == id; });
}

void Display::drawFrame() { state_->drawFrame(World::currentOrNull(), true); }

std::shared_ptr<Texture> Display::capture() {
  State& s = *state_;
  s.drawFrame(World::currentOrNull(), true);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  if (w <= 0 || h <= 0) {
    logError("the screen cannot be read back: it has no pixels");
    return nullptr;
  }
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
    logError("the screen cannot be read back: {}", SDL_GetError());
    return nullptr;
  }
  // The screen is opaque whatever the drawing left in the alpha channel.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return std::make_shared<Texture>(w, h, std::move(px));
}

bool Display::screenshot(const std::string& pngFile, std::string* why) {
  auto frame = capture();
  std::optional<std::string> error;
  if (!frame) error = "the screen could not be read back (see the log)";
  if (!error) error = savePng(pngFile, frame->pixels().data(), frame->width(), frame->height());
  if (!error) return true;
  logError("screenshot {} not written: {}", pngFile, *error);
  if (why) *why = *error;
  return false;
}

void Display::vibrate() {
  State& s = *state_;
  ++s.vibrations;
  s.shakeStart = s.now(World::currentOrNull());
}

void Display::setOrientation(Orientation o) {
  State& s = *state_;
  // Headless, the offscreen surface follows the Screen at the next drawing.
  Screen::setOrientation(o);
  if (s.options.headless) return;
  // Scenes say their orientation each time they start: only a window of the
  // other shape is turned, so one the user sized stays as it is.
  int w = 0, h = 0;
  SDL_GetWindowSize(s.window, &w, &h);
  if ((o == Orientation::Portrait) != (h >= w)) {
    if (s.options.width > 0 && s.options.height > 0)
      SDL_SetWindowSize(s.window, h, w);  // a window of the size asked for keeps it, turned
    else
      s.fitToScreen();
  }
  s.followSize();
  s.mustDraw = true;
}

}  // namespace engine
