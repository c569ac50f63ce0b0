#pragma once
// Finding a winning shot of a level by playing it: a copy of the level
// template is built in a world of its own, mirrored as the level builder may
// mirror it, and one figure is shot through the real shooting control, with
// the real ball and figure behaviours on the deterministic physics. A shot
// wins when the ball reaches the goal trigger within the shot window.
//
// The search goes from coarse to fine and stops at the first win: first the
// obvious aim (each figure straight through the ball, full and nearly full
// strength, a few degrees either side), then every direction at a few
// strengths, then ever finer steps around the shot whose ball came closest
// to the goal.
//
// The caller must have registered the engine's and the football game's
// component types and must not have a match manager of its own running: the
// copy reports its goal to the match manager of its own world, which stores
// the level as passed in the current progress store (if there is none, the
// manager logs that it could not store it).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace football {

// As FootballLevel::LevelAligment takes it: +1 as authored, -1 mirrored.
struct Mirroring {
  int x = 1;
  int y = 1;
  std::string describe() const;
};
// The four orientations the level builder's random draws can give.
const std::vector<Mirroring>& allMirrorings();

struct Shot {
  // The figure that shoots: its index among the level root's children tagged
  // "Player", in child order.
  int figure = 0;
  // Where the pointer is let go, relative to the figure, in pitch units, in
  // the level as it is shown (mirrored). The figure leaves the other way.
  engine::Vec2 drag{0, 0};
};

struct ShotOutcome {
  bool goal = false;
  // Game time from the release to the goal, or to the end of the play.
  double seconds = 0;
  // The ball's closest approach to the goal trigger's centre.
  float closest = 0;
};

// Where each "Player" figure of `level` stands once mirrored by `m`, in child
// order (the level root stays where the template puts it).
std::vector<engine::Vec3> playerPositions(const engine::SceneObject& level, Mirroring m);

// Plays `shot` on a fresh copy of `level` mirrored by `m`, for at most
// `window` seconds of game time in frames of `frame` seconds; the play ends
// early at a goal or when nothing moves any more. Throws std::invalid_argument
// when the level has no such figure, no ball or no goal trigger.
ShotOutcome playShot(const engine::SceneObject& level, Mirroring m, const Shot& shot, double window = 5.0,
                     double frame = 1.0 / 60);

struct SearchResult {
  std::optional<Shot> shot;  // the first winning shot found, if any
  int plays = 0;             // shots played
  ShotOutcome best;          // the winner, or the closest miss
};
SearchResult findWinningShot(const engine::SceneObject& level, Mirroring m, double window = 5.0);

}  // namespace football
