#include "football/shot_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/text/text_types.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_types.h"
#include "football/football_level.h"
#include "football/football_types.h"
#include "football/global_game_manager.h"
#include "football/player_controller.h"

namespace football {

std::string Mirroring::describe() const {
  if (x > 0 && y > 0) return "as authored";
  if (x < 0 && y < 0) return "mirrored both ways";
  return x < 0 ? "mirrored left-right" : "mirrored top-bottom";
}

void registerTypesForShotSearch() {
  engine::AudioSystem::setSilent(true);
  engine::AudioSystem::registerFileTypes();
  engine::registerRenderTypes();
  engine::registerUiTypes();
  engine::registerImageType();
  engine::registerTextTypes();
  engine::registerAudioTypes();
  engine::registerPhysicsTypes();
  registerFootballTypes();
}

bool PitchView::usable(engine::Vec2 p) {
  return p.x >= 0 && p.x < kWidth && p.y >= 0 && p.y < kHeight - kBannerPixels;
}

const std::vector<Mirroring>& allMirrorings() {
  static const std::vector<Mirroring> all = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  return all;
}

namespace {

constexpr float kPi = 3.14159265358979f;
// Below this speed (units per second) a body counts as still.
constexpr float kStill = 0.02f;

std::vector<engine::SceneObject*> childrenTagged(engine::SceneObject& root, const char* tag) {
  std::vector<engine::SceneObject*> found;
  for (auto& child : root.children())
    if (child->compareTag(tag)) found.push_back(child.get());
  return found;
}

// The static shooting flags belong to whatever match runs around the search:
// they are put back as they were.
struct SavedShootingFlags {
  bool canShoot = playerController::canShoot;
  bool showPlayerGlow = playerController::showPlayerGlow;
  ~SavedShootingFlags() {
    playerController::canShoot = canShoot;
    playerController::showPlayerGlow = showPlayerGlow;
  }
};

// The screen the search plays on, for the length of a play.
struct ScreenSize {
  int width = engine::Screen::width(), height = engine::Screen::height();
  ScreenSize() { engine::Screen::setSize(PitchView::kWidth, PitchView::kHeight); }
  ~ScreenSize() { engine::Screen::setSize(width, height); }
};

// Frames the pointer takes from the press to the drag point.
constexpr int kDragFrames = 6;
// A play ends at the latest this long after the window, should the match
// manager never count the miss (a window it could not reach).
constexpr double kWindowSlack = 1.0;

engine::Vec2 wholePixel(engine::Vec2 p) { return {std::round(p.x), std::round(p.y)}; }

// A world holding only what a shot needs: the physics, the scene's camera, a
// match manager, the pointer's drag point, and the mirrored level copy.
class Pitch {
 public:
  Pitch(const engine::SceneObject& level, Mirroring m) {
    engine::PhysicsWorld::install(world_);
    auto* manager = engine::SceneObject::create("Match").addComponent<GlobalGameManager>();
    if (&GlobalGameManager::Instance() != manager)
      throw std::logic_error(
          "the shot search needs a world of its own, but a match manager is already registered elsewhere; "
          "run the search before building the match, or after its world has ended");
    manager_ = manager;
    // One silent clip each, so the goal plays nothing and warns of nothing.
    manager->goalSfx = manager->goalHappenedSfx = {GlobalGameManager::Clip{}};
    // With no lives the first miss ends the match: that is the miss signal.
    manager->OnLose.addListener([this] { missed_ = true; });
    engine::SceneObject& eye = engine::SceneObject::create("Camera");
    eye.setPosition({PitchView::kCameraX, PitchView::kCameraY, PitchView::kCameraZ});
    camera_ = eye.addComponent<engine::Camera>();
    camera_->orthographicSize = PitchView::kOrthographicSize;
    dragPoint_ = &engine::SceneObject::create("DragPoint");
    dragPoint_->setTag("mouseHelperBegin");
    dragPoint_->setPosition({0, 0, -0.5f});
    dragPoint_->addComponent<mouseFollow>();
    level_ = &world_.instantiate(level);
    shown_ = level_->getComponent<FootballLevel>();
    if (shown_) shown_->LevelAligment(m.x, m.y);
    players_ = childrenTagged(*level_, "Player");
    auto balls = childrenTagged(*level_, "ball");
    auto goals = childrenTagged(*level_, "opponentGoalTrigger");
    if (balls.empty()) throw std::invalid_argument(level.name() + " has no child tagged \"ball\"");
    if (goals.empty()) throw std::invalid_argument(level.name() + " has no child tagged \"opponentGoalTrigger\"");
    ball_ = balls.front();
    goal_ = goals.front()->position();
    for (auto& child : level_->children())
      if (auto* body = child->getComponent<engine::Body2D>(); body && body->type() == engine::BodyType::Dynamic)
        bodies_.push_back(body);
  }

  // Where the camera shows a point of the pitch, in whole screen pixels.
  engine::Vec2 pixelOf(engine::Vec3 p) const { return wholePixel(camera_->worldToScreen(p)); }

  ShotOutcome play(const Shot& shot, double window, double frame) {
    if (shot.figure < 0 || shot.figure >= static_cast<int>(players_.size()))
      throw std::invalid_argument(level_->name() + " has no figure " + std::to_string(shot.figure) +
                                  " tagged \"Player\" (it has " + std::to_string(players_.size()) + ")");
    engine::SceneObject& figure = *players_[static_cast<size_t>(shot.figure)];
    auto* control = figure.getComponent<playerController>();
    if (!control) throw std::invalid_argument(figure.name() + " has no playerController");
    ShotOutcome out;
    const engine::Vec3 at = figure.position();
    const engine::Vec2 press = pixelOf(at);
    const engine::Vec2 release = pixelOf({at.x + shot.drag.x, at.y + shot.drag.y, at.z});
    if (!PitchView::usable(press) || !PitchView::usable(release)) {
      out.reachable = false;
      out.closest = distanceToGoal();
      return out;
    }
    manager_->shootCheckWait = static_cast<float>(window);

    // The level grows in as the builder shows it; the match's level-shown
    // callback then lets the user shoot.
    bool shown = !shown_;
    if (shown_)
      football::runDetached(shown_->Show([this, &shown] {
        manager_->goalHappened = false;
        playerController::canShoot = true;
        shown = true;
      }));
    else
      playerController::canShoot = true;
    for (int i = 0; i < 600 && !shown; ++i) world_.frame(frame);
    if (!shown) throw std::logic_error(level_->name() + " never finished growing in");

    // The pointer: pressed on the figure, moved to the drag point, let go.
    engine::Input& input = world_.input();
    input.moveMouse(press);
    input.pressMouse(0);
    world_.frame(frame);
    for (int i = 1; i <= kDragFrames; ++i) {
      input.moveMouse(press + (release - press) * (static_cast<float>(i) / kDragFrames));
      world_.frame(frame);
    }
    input.releaseMouse(0);
    out.closest = distanceToGoal();
    world_.frame(frame);  // the release frame: the shot leaves and its window opens
    if (playerController::canShoot) {
      // The press missed the figure, or the drag was too short to shoot.
      out.closest = std::min(out.closest, distanceToGoal());
      return out;
    }
    out.frames = 1;
    out.seconds = world_.deltaTime();
    while (!manager_->goalHappened && !missed_ && out.seconds < window + kWindowSlack) {
      if (out.seconds > 0.1 && allStill()) break;
      world_.frame(frame);
      ++out.frames;
      out.seconds += world_.deltaTime();
      out.closest = std::min(out.closest, distanceToGoal());
    }
    out.goal = manager_->goalHappened;
    return out;
  }

  const std::vector<engine::SceneObject*>& players() const { return players_; }
  engine::SceneObject& ball() const { return *ball_; }

 private:
  float distanceToGoal() const {
    const engine::Vec3 d = ball_->position() - goal_;
    return std::sqrt(d.x * d.x + d.y * d.y);
  }
  bool allStill() const {
    return std::all_of(bodies_.begin(), bodies_.end(),
                       [](engine::Body2D* b) { return glm::length(b->velocity()) < kStill; });
  }

  SavedShootingFlags flags_;
  ScreenSize screen_;
  engine::World world_;
  GlobalGameManager* manager_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::SceneObject* dragPoint_ = nullptr;
  engine::SceneObject* level_ = nullptr;
  FootballLevel* shown_ = nullptr;
  engine::SceneObject* ball_ = nullptr;
  engine::Vec3 goal_{0, 0, 0};
  std::vector<engine::SceneObject*> players_;
  std::vector<engine::Body2D*> bodies_;
  bool missed_ = false;
};

struct Candidate {
  int figure;
  float degrees;
  float length;
};

}  // namespace

engine::Vec2 dragFor(float degrees, float length) {
  const float r = degrees * kPi / 180;
  return {-std::cos(r) * length, -std::sin(r) * length};
}

PitchPieces pitchPieces(const engine::SceneObject& level, Mirroring m) {
  Pitch pitch(level, m);
  auto radius = [](const engine::SceneObject& o) {
    auto* c = o.getComponent<engine::CircleCollider2D>();
    return c ? c->radius() : 0.0f;
  };
  PitchPieces pieces;
  pieces.ball = pitch.ball().position();
  for (engine::SceneObject* p : pitch.players()) {
    pieces.players.push_back(p->position());
    pieces.touching.push_back(radius(*p) + radius(pitch.ball()));
  }
  return pieces;
}

std::vector<engine::Vec3> playerPositions(const engine::SceneObject& level, Mirroring m) {
  return pitchPieces(level, m).players;
}

ShotOutcome playShot(const engine::SceneObject& level, Mirroring m, const Shot& shot, double window, double frame) {
  Pitch pitch(level, m);
  return pitch.play(shot, window, frame);
}

SearchResult findWinningShot(const engine::SceneObject& level, Mirroring m, double window) {
  SearchResult result;
  result.best.closest = std::numeric_limits<float>::max();
  // Where the figures and the ball stand in this orientation, from one copy.
  const PitchPieces pieces = pitchPieces(level, m);
  std::vector<float> towardBall, contactCone;
  for (size_t f = 0; f < pieces.players.size(); ++f) {
    const engine::Vec3 d = pieces.ball - pieces.players[f];
    towardBall.push_back(std::atan2(d.y, d.x) * 180 / kPi);
    const float distance = std::max(glm::length(engine::Vec2{d.x, d.y}), 1e-3f);
    contactCone.push_back(std::asin(std::min(1.0f, pieces.touching[f] / distance)) * 180 / kPi);
  }
  const int figures = static_cast<int>(towardBall.size());
  Candidate bestTried{0, 0, 0};
  auto attempt = [&](const Candidate& c) {
    const Shot shot{c.figure, dragFor(c.degrees, c.length)};
    ShotOutcome o = playShot(level, m, shot, window);
    ++result.plays;
    if (o.goal || o.closest < result.best.closest) {
      result.best = o;
      bestTried = c;
    }
    if (o.goal) result.shot = shot;
    return o.goal;
  };

  // 1. The obvious aim: straight through the ball, then a little either side.
  for (int f = 0; f < figures; ++f)
    for (float length : {3.05f, 2.4f})
      for (float offset : {0.0f, 1.5f, -1.5f, 3.0f, -3.0f})
        if (attempt({f, towardBall[static_cast<size_t>(f)] + offset, length})) return result;
  // 2. Across the cone in which the figure meets the ball: the ball struck
  // off-centre, past an opponent or off a wall.
  for (int f = 0; f < figures; ++f) {
    const float half = contactCone[static_cast<size_t>(f)];
    for (float length : {3.05f, 2.2f})
      for (float offset = -half; offset <= half; offset += 2.0f)
        if (attempt({f, towardBall[static_cast<size_t>(f)] + offset, length})) return result;
  }
  // 3. Every direction, at a few strengths.
  for (int f = 0; f < figures; ++f)
    for (float length : {3.05f, 2.2f, 1.4f})
      for (float degrees = 0; degrees < 360; degrees += 7.5f)
        if (attempt({f, degrees, length})) return result;
  // 4. Finer and finer around the closest miss so far.
  for (float step : {2.0f, 0.75f, 0.25f}) {
    const Candidate centre = bestTried;
    for (int i = -3; i <= 3; ++i)
      for (float dl : {0.0f, -0.3f, 0.3f}) {
        const float length = std::clamp(centre.length + dl * step, 0.8f, 3.05f);
        if (attempt({centre.figure, centre.degrees + static_cast<float>(i) * step, length})) return result;
      }
  }
  return result;
}

}  // namespace football
