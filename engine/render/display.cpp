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

  // Windowed, the window is the truth; headless, the Screen is.
  void followSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (!options.headless) {
      if (w != Screen::width() || h != Screen::height()) Screen::setSize(w, h);
      return;
    }
    if (w == Screen::width() && h == Screen::height()) return;
    SDL_SetWindowSize(window, Screen::width(), Screen::height());
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w == Screen::width() && h == Screen::height()) return;
    // The software renderer kept its old surface: make it again at the new size.
    painter->dropTextures();
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    createRenderer();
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

  void drawFrame(const World* world) {
    followSize();
    painter->beginFrame();
    shake = nextShake(world);
    painter->setShakeOffset(shake);
    Camera* camera = world ? Camera::main(*world) : nullptr;
    Color32 bg = toColor32(camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);
    if (world) drawWorldLayer(*world, *painter);
    // A copy: a layer may add or remove layers while it draws.
    std::vector<std::pair<int, std::function<void(Painter&)>>> toDraw;
    toDraw.reserve(layers.size());
    for (auto& l : layers) toDraw.emplace_back(l.id, l.draw);
    for (auto& [id, draw] : toDraw) {
      std::string error;
      try {
        draw(*painter);
      } catch (const std::exception& e) {
        error = e.what();
      }
      while (painter->clipDepth() > 0) painter->popClip();
      noteLayerError(id, error);
    }
    painter->endFrame();
    // SDL queues drawing until presented or read back; a frame is finished here.
    SDL_RenderFlush(renderer);
    ++framesDrawn;
  }

  void noteLayerError(int id, const std::string& error) {
    for (auto& l : layers)
      if (l.id == id) {
        if (!error.empty() && error != l.lastError) logError("a drawing layer failed: {}", error);
        l.lastError = error;
      }
  }

  void pumpEvents(World& world) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
    PointerSpace space{{static_cast<float>(ww), static_cast<float>(wh)}, {static_cast<float>(dw), static_cast<float>(dh)}};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (feedSdlEvent(e, world.input(), space)) continue;
      if (e.type == SDL_QUIT) {
        world.requestQuit();
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        followSize();
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        space = {{static_cast<float>(ww), static_cast<float>(wh)}, {static_cast<float>(dw), static_cast<float>(dh)}};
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

  int w = s.options.width, h = s.options.height;
  if (w <= 0 || h <= 0) {
    w = s.options.headless ? 1080 : 540;
    h = s.options.headless ? 1920 : 960;
  }
  Uint32 flags = s.options.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  s.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!s.window) throw DisplayError(std::string("the window could not be created: ") + SDL_GetError());
  if (!s.options.headless) SDL_SetWindowMinimumSize(s.window, 180, 320);
  s.createRenderer();

  if (s.options.headless) {
    Screen::setSize(w, h);
  } else {
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(s.renderer, &dw, &dh);
    Screen::setSize(dw, dh);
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
      st->drawFrame(w);
      SDL_RenderPresent(st->renderer);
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

void Display::drawFrame() { state_->drawFrame(World::currentOrNull()); }

std::shared_ptr<Texture> Display::capture() {
  State& s = *state_;
  s.drawFrame(World::currentOrNull());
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
  if (!s.options.headless) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    if ((o == Orientation::Portrait) != (h >= w)) SDL_SetWindowSize(s.window, h, w);
  }
  // Headless, the offscreen surface follows the Screen at the next drawing.
  Screen::setOrientation(o);
}

}  // namespace engine
