#include "football/shot_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "football/football_level.h"
#include "football/global_game_manager.h"
#include "football/player_controller.h"

namespace football {

std::string Mirroring::describe() const {
  if (x > 0 && y > 0) return "as authored";
  if (x < 0 && y < 0) return "mirrored both ways";
  return x < 0 ? "mirrored left-right" : "mirrored top-bottom";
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

// A world holding only what a shot needs: the physics, a match manager, the
// drag point the shooting control reads, and the mirrored level copy.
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
    dragPoint_ = &engine::SceneObject::create("DragPoint");
    dragPoint_->setTag("mouseHelperBegin");
    level_ = &world_.instantiate(level);
    if (auto* shown = level_->getComponent<FootballLevel>()) shown->LevelAligment(m.x, m.y);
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

  ShotOutcome play(const Shot& shot, double window, double frame) {
    if (shot.figure < 0 || shot.figure >= static_cast<int>(players_.size()))
      throw std::invalid_argument(level_->name() + " has no figure " + std::to_string(shot.figure) +
                                  " tagged \"Player\" (it has " + std::to_string(players_.size()) + ")");
    world_.frame(frame);  // the pieces' first frame: the ball takes its drag and mass
    engine::SceneObject& figure = *players_[static_cast<size_t>(shot.figure)];
    auto* control = figure.getComponent<playerController>();
    if (!control) throw std::invalid_argument(figure.name() + " has no playerController");
    // As the level-shown callback does, then one drag update and the release.
    manager_->goalHappened = false;
    playerController::canShoot = true;
    const engine::Vec3 at = figure.position();
    dragPoint_->setPosition({at.x + shot.drag.x, at.y + shot.drag.y, -0.5f});
    control->OnMouseDrag();
    control->OnMouseUp();

    ShotOutcome out;
    out.closest = distanceToGoal();
    const double start = world_.time();
    while (world_.time() - start < window) {
      world_.frame(frame);
      out.closest = std::min(out.closest, distanceToGoal());
      out.seconds = world_.time() - start;
      if (manager_->goalHappened) {
        out.goal = true;
        break;
      }
      if (out.seconds > 0.1 && allStill()) break;
    }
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
  engine::World world_;
  GlobalGameManager* manager_ = nullptr;
  engine::SceneObject* dragPoint_ = nullptr;
  engine::SceneObject* level_ = nullptr;
  engine::SceneObject* ball_ = nullptr;
  engine::Vec3 goal_{0, 0, 0};
  std::vector<engine::SceneObject*> players_;
  std::vector<engine::Body2D*> bodies_;
};

// The pointer offset that sends a figure off at `degrees` after a drag of `length`.
engine::Vec2 dragFor(float degrees, float length) {
  const float r = degrees * kPi / 180;
  return {-std::cos(r) * length, -std::sin(r) * length};
}

struct Candidate {
  int figure;
  float degrees;
  float length;
};

}  // namespace

std::vector<engine::Vec3> playerPositions(const engine::SceneObject& level, Mirroring m) {
  Pitch pitch(level, m);
  std::vector<engine::Vec3> at;
  for (engine::SceneObject* p : pitch.players()) at.push_back(p->position());
  return at;
}

ShotOutcome playShot(const engine::SceneObject& level, Mirroring m, const Shot& shot, double window, double frame) {
  Pitch pitch(level, m);
  return pitch.play(shot, window, frame);
}

SearchResult findWinningShot(const engine::SceneObject& level, Mirroring m, double window) {
  SearchResult result;
  result.best.closest = std::numeric_limits<float>::max();
  // Where the figures and the ball stand in this orientation, from one copy.
  std::vector<float> towardBall;
  {
    Pitch pitch(level, m);
    const engine::Vec3 ball = pitch.ball().position();
    for (engine::SceneObject* p : pitch.players()) {
      const engine::Vec3 d = ball - p->position();
      towardBall.push_back(std::atan2(d.y, d.x) * 180 / kPi);
    }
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
    for (float length : {3.0f, 2.4f})
      for (float offset : {0.0f, 1.5f, -1.5f, 3.0f, -3.0f})
        if (attempt({f, towardBall[static_cast<size_t>(f)] + offset, length})) return result;
  // 2. Every direction, at a few strengths.
  for (int f = 0; f < figures; ++f)
    for (float length : {3.0f, 2.2f, 1.4f})
      for (float degrees = 0; degrees < 360; degrees += 7.5f)
        if (attempt({f, degrees, length})) return result;
  // 3. Finer and finer around the closest miss so far.
  for (float step : {2.0f, 0.75f, 0.25f}) {
    const Candidate centre = bestTried;
    for (int i = -3; i <= 3; ++i)
      for (float dl : {0.0f, -0.3f, 0.3f}) {
        const float length = std::clamp(centre.length + dl * step, 0.8f, 3.0f);
        if (attempt({centre.figure, centre.degrees + static_cast<float>(i) * step, length})) return result;
      }
  }
  return result;
}

}  // namespace football
