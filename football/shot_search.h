#pragma once
// Finding a winning shot of a level by playing it as a player would: a copy
// of the level template is built in a world of its own, mirrored as the
// level builder may mirror it, grown in as the builder shows it, and one
// figure is shot through the pointer: a press on the figure where the
// football scene's camera shows it on a 1920 x 1080 screen, a few moves to
// the drag point, the release. The real shooting control, ball and figure
// behaviours run on the deterministic physics, and the real match manager
// counts the shot window: a shot wins when the ball reaches the goal trigger
// before the manager counts the miss.
//
// The search goes from coarse to fine and stops at the first win: first the
// obvious aim (each figure straight through the ball, full and nearly full
// strength, a few degrees either side), then across the cone in which each
// figure meets the ball (the ball struck off-centre), then every direction
// at a few strengths, then ever finer steps around the shot whose ball came
// closest to the goal.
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

// Registers every type a level template names and mutes the sound, for a
// program that plays levels outside the app (the tests register their own).
void registerTypesForShotSearch();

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

// What the player sees: the football scene's camera on a landscape screen,
// with the match's banner of buttons along the top.
struct PitchView {
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;
  static constexpr float kBannerPixels = 130;  // the HUD's height (its canvas is 1920 x 1080)
  static constexpr float kOrthographicSize = 8.8f;
  static constexpr float kCameraX = 0, kCameraY = 0.7f, kCameraZ = -10;
  // A pointer there can be used: on the screen and below the banner
  // (screen pixels, origin bottom left).
  static bool usable(engine::Vec2 pixel);
};

struct ShotOutcome {
  bool goal = false;
  // False when the drag point lies off the screen or under the banner: the
  // shot cannot be made, and nothing was played.
  bool reachable = true;
  // Game time summed over the frames from the release frame (included) to
  // the goal, the counted miss, or the end of the play.
  double seconds = 0;
  int frames = 0;
  // The ball's closest approach to the goal trigger's centre.
  float closest = 0;
};

// Where each "Player" figure of `level` stands once mirrored by `m`, in child
// order (the level root stays where the template puts it).
std::vector<engine::Vec3> playerPositions(const engine::SceneObject& level, Mirroring m);

// The figures and the ball of `level` mirrored by `m`: where they stand and
// how far apart a figure's and the ball's centres are when they touch.
struct PitchPieces {
  std::vector<engine::Vec3> players;
  engine::Vec3 ball{0, 0, 0};
  std::vector<float> touching;  // per figure: its collider's radius plus the ball's
};
PitchPieces pitchPieces(const engine::SceneObject& level, Mirroring m);

// The pointer offset that sends a figure off at `degrees` after a drag of `length`.
engine::Vec2 dragFor(float degrees, float length);

// Plays `shot` on a fresh copy of `level` mirrored by `m` with a shot window
// of `window` seconds, in frames of `frame` seconds; the play ends at the
// goal, at the miss the match manager counts, or early when nothing moves
// any more. Throws std::invalid_argument when the level has no such figure,
// no ball or no goal trigger.
ShotOutcome playShot(const engine::SceneObject& level, Mirroring m, const Shot& shot, double window = 5.0,
                     double frame = 1.0 / 60);

struct SearchResult {
  std::optional<Shot> shot;  // the first winning shot found, if any
  int plays = 0;             // shots played
  ShotOutcome best;          // the winner, or the closest miss
};
SearchResult findWinningShot(const engine::SceneObject& level, Mirroring m, double window = 5.0);

}  // namespace football
