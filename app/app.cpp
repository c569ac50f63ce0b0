#include "app/app.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "analytics/client.h"
#include "app/automation.h"
#include "app/camera_input.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/scene_helpers.h"
#include "engine/files/resources.h"
#include "engine/files/scene_files.h"
#include "engine/gui/immediate_gui.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/particles.h"
#include "engine/render/render_types.h"
#include "engine/text/input_field.h"
#include "engine/text/text_types.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "collection/collected_cards.h"
#include "collection/collection_types.h"
#include "collection/scanning_types.h"
#include "football/football_types.h"
#include "memory/memory_types.h"
#include "avatar/avatar_data.h"
#include "runner/runner_types.h"
#include "hub/hub_types.h"
#include "puzzle/puzzle_types.h"
#include "shell/shell_types.h"

#include <SDL.h>

namespace tavi {

namespace {

// What the player reads when progress cannot be saved: the cause in their
// words and the file; the log holds the store's whole message for whoever
// helps them (a message box does not wrap long lines).
std::string saveFailureText(const engine::WriteFailure& failure, const std::filesystem::path& file) {
  using Cause = engine::WriteFailure::Cause;
  const char* what = "Vérifie le disque, puis relance tavi.";
  if (failure.cause == Cause::DiskFull) what = "Le disque est plein : libère de la place, puis relance tavi.";
  if (failure.cause == Cause::Locked) {
    what = "Un autre programme utilise le fichier de progression : ferme l'autre tavi, puis réessaie.";
  }
  if (failure.cause == Cause::ReadOnly) {
    what = "Le fichier de progression ne peut plus être modifié : vérifie ses droits, puis relance tavi.";
  }
  return std::string("Ta progression ne peut plus être enregistrée.\n") + what + "\n\nFichier : " + file.string() +
         "\n(le détail est dans le journal de tavi)";
}

}  // namespace

void registerTypes() {
  engine::registerSceneHelperTypes();
  engine::registerRenderTypes();
  engine::registerUiTypes();
  engine::registerImageType();
  engine::registerTextTypes();
  engine::registerAudioTypes();
  engine::registerParticleType();
  engine::registerAnimationTypes();
  engine::registerPhysicsTypes();
  registerShellTypes();
  collection::registerCollectionTypes();
  collection::registerScanningTypes();
  registerHubTypes();
  registerFootballTypes();
  registerMemoryTypes();
  registerPuzzleTypes();
  avatar::registerAvatarTypes();
  registerRunnerTypes();
}

namespace {

engine::DisplayOptions displayOptions(const Options& options) {
  engine::DisplayOptions d;
  d.headless = options.headless;
  d.title = "tavi - les cartes de foot";
  d.iconFile = (engine::Resources::root() / "Splash" / "logo.png").string();
  // A window takes its size from the screen unless one is asked for.
  if (!options.headless && options.screenGiven) {
    d.width = options.screenWidth;
    d.height = options.screenHeight;
  }
  return d;
}

}  // namespace

struct App::Systems {
  explicit Systems(const Options& options) : display(displayOptions(options)) {}
  engine::Display display;
  engine::UiSystem ui;
};

App::App(const Options& options) : options_(options) {
  // Headless runs need no sound device; their sounds keep time on the virtual clock.
  if (options.headless) ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  registerTypes();
  auto dataDir = options.dataDir ? *options.dataDir : engine::defaultDataDir();
  store_ = engine::ProgressStore::open(dataDir);
  collection::migrateRenamedCards(*store_);
  engine::ProgressStore::setCurrent(store_.get());
  // The store logs every failed write; the player is told once, and goes on playing.
  store_->onFirstWriteFailure([this](const engine::WriteFailure& failure) {
    engine::logError("tavi: progress can no longer be saved; the game goes on, but what is won from now on may be lost");
    saveFailureNotice_ = saveFailureText(failure, store_->file());
  });
  analytics_ = std::make_unique<analytics::Client>(dataDir);
  analytics::Client::setCurrent(analytics_.get());
  if (options.assetsDir) engine::Resources::setRoot(*options.assetsDir);
  engine::Screen::setSize(options.screenWidth, options.screenHeight);

  // Automation runs the AR sessions in lockstep, so scripts are repeatable.
  camera_ = std::make_unique<CameraInput>(options.camera, options.headless, options.frameTime);
  world_ = std::make_unique<engine::World>();
  // First of the frame hooks: camera pictures are in place before a session looks.
  camera_->install(*world_);
  systems_ = std::make_unique<Systems>(options);
  if (options.headless) engine::Screen::setSize(options.screenWidth, options.screenHeight);
  systems_->display.install(*world_);
  systems_->ui.install(*world_);
  // Before any scene: clips loaded before the mixer opens would stay silent.
  engine::AudioSystem::install(*world_);
  engine::TweenEngine::install(*world_);
  engine::AnimationSystem::install(*world_);
  engine::PhysicsWorld::install(*world_);
  systems_->display.addLayer(100, [ui = &systems_->ui](engine::Painter& p) { ui->draw(p); });
  // The immediate-mode panels (onGui) over the interface.
  systems_->display.addLayer(200, [gui = engine::ImmediateGui::install(*world_).weak_from_this()](engine::Painter& p) {
    if (auto g = gui.lock()) g->draw(p);
  });
  engine::platform::setVibrationHandler([d = &systems_->display] { d->vibrate(); });
  engine::platform::setOrientationHandler([d = &systems_->display](engine::Orientation o) { d->setOrientation(o); });
  if (!options.headless) {
    // Typing goes to the focused text field only, so keys stay keys elsewhere.
    world_->addHook(engine::Phase::Input, [] {
      bool want = engine::InputField::focused() != nullptr;
      if (want != (SDL_IsTextInputActive() == SDL_TRUE)) want ? SDL_StartTextInput() : SDL_StopTextInput();
    });
  }
  world_->setSceneSource(camera_->wrapScenes(std::make_shared<engine::SceneFiles>(engine::Resources::root() / "scenes")));
  world_->loadScene(0);
  world_->applyPendingLoad();
}

App::~App() {
  quit();
  engine::platform::setVibrationHandler(nullptr);
  engine::platform::setOrientationHandler(nullptr);
  world_.reset();
  analytics::Client::setCurrent(nullptr);
  analytics_.reset();
  engine::ProgressStore::setCurrent(nullptr);
}

void App::runFrames(int n) {
  for (int i = 0; i < n && !world_->quitRequested(); ++i) world_->frame(options_.frameTime);
}

void App::quit() {
  if (quit_ || !world_) return;
  quit_ = true;
  world_->quit();
  if (analytics_) analytics_->close();
  store_->save();
}

int App::runAutomation() {
  Automation automation(*this);
  if (options_.script) {
    std::ifstream in(*options_.script);
    return automation.run(in, std::cout);
  }
  return automation.run(std::cin, std::cout);
}

int App::runWindow() {
  // Frames last as long as they really take; the world caps a long stall so
  // physics does not leap. Without vsync (a software renderer), the loop
  // holds itself to about 60 frames a second instead of spinning a core.
  // While the picture stays the same (a menu waiting for a tap), frames come
  // at a slower pace, and at once when input arrives: the first change
  // brings the full pace back, so nothing that moves is slowed.
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double target = 1.0 / 60, idle = 1.0 / 15, stillAfter = 0.5;
  std::uint64_t last = SDL_GetPerformanceCounter();
  while (!world_->quitRequested()) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / frequency;
    bool still = systems_->display.stillSeconds() >= stillAfter;
    if (dt < target - 0.001) {
      SDL_Delay(static_cast<Uint32>((target - dt) * 1000));
      continue;
    }
    if (still && dt < idle - 0.001 && SDL_WaitEventTimeout(nullptr, static_cast<int>((idle - dt) * 1000)) == 0) continue;
    now = SDL_GetPerformanceCounter();
    world_->frame(static_cast<double>(now - last) / frequency);
    last = now;
    if (saveFailureNotice_) {
      // A plain box, so it shows whatever the scene is; the game goes on once it is closed.
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "tavi", saveFailureNotice_->c_str(), nullptr);
      saveFailureNotice_.reset();
      last = SDL_GetPerformanceCounter();
    }
  }
  quit();
  return 0;
}

std::optional<engine::Rect> App::screenRectOf(engine::SceneObject& object) {
  engine::UiSystem::layoutNow(*world_);
  if (auto* rt = object.getComponent<engine::RectTransform>()) return rt->screenRect();
  // A world object: where the main camera shows its position.
  if (auto* camera = engine::Camera::main(*world_)) {
    engine::Vec2 p = camera->worldToScreen(object.position());
    return engine::Rect{p.x, p.y, 0, 0};
  }
  return std::nullopt;
}

engine::Json App::tap(engine::Vec2 point) {
  // The press may change the scene and destroy what it hit: hold a handle,
  // and answer with the path the object had when it was pressed.
  engine::Ref<engine::SceneObject> hit(systems_->ui.hitTest(point));
  const engine::Json pressed = hit ? engine::Json(hit->path()) : engine::Json(nullptr);
  auto& input = world_->input();
  input.moveMouse(point);
  input.pressMouse(0);
  runFrames(1);
  input.releaseMouse(0);
  runFrames(1);
  return hit ? engine::Json(hit->path()) : pressed;
}

void App::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
  int steps = std::max(2, static_cast<int>(std::ceil(seconds / options_.frameTime - 1e-9)));
  auto& input = world_->input();
  input.moveMouse(from);
  input.pressMouse(0);
  input.touchBegin(0, from);
  runFrames(1);
  for (int i = 1; i <= steps; ++i) {
    engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
    input.moveMouse(p);
    input.touchMove(0, p);
    runFrames(1);
  }
  input.releaseMouse(0);
  input.touchEnd(0);
  runFrames(1);
}

void App::pressKey(const std::string& key) {
  world_->input().pressKey(key);
  runFrames(1);
  world_->input().releaseKey(key);
  runFrames(1);
}

engine::Json App::camera(const engine::Json& request) { return camera_->request(request); }

engine::Json App::analyticsEvents() {
  analytics_->flush();
  engine::Json names = engine::Json::array();
  auto dataDir = options_.dataDir ? *options_.dataDir : engine::defaultDataDir();
  for (auto& e : analytics::readOutbox(dataDir)) names.push_back(e.name);
  return names;
}

int App::vibrations() const { return engine::platform::vibrationCount(); }

bool App::screenshot(const std::string& file, std::string* why) { return systems_->display.screenshot(file, why); }

}  // namespace tavi
