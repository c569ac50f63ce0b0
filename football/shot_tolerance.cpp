#include "football/shot_tolerance.h"

#include <algorithm>
#include <cmath>

namespace football {

namespace {

constexpr float kHalfTurnDegrees = 180;
constexpr float kHalfTurn = 3.14159265358979f;
constexpr float kFullStrength = 3.05f;  // a little over the cap, so whole pixels keep it full
// Directions a little beyond the cone of contact are swept too: the figure
// grazing the ball's edge still moves it.
constexpr float kConeMargin = 1.5f;

float degreesOf(engine::Vec3 d) { return std::atan2(d.y, d.x) * kHalfTurnDegrees / kHalfTurn; }

}  // namespace

Shot straightShot(const engine::SceneObject& level, Mirroring m, int figure) {
  const PitchPieces pieces = pitchPieces(level, m);
  return {figure, dragFor(degreesOf(pieces.ball - pieces.players.at(static_cast<size_t>(figure))), kFullStrength)};
}

AimWindow windowAround(const engine::SceneObject& level, Mirroring m, const Shot& seed, const AimOptions& options,
                       int* plays) {
  // The seed's drag points away from where the figure leaves.
  const float centre = degreesOf(engine::Vec3{-seed.drag.x, -seed.drag.y, 0});
  auto wins = [&](float degrees) {
    for (float length : options.lengths) {
      if (plays) ++*plays;
      if (playShot(level, m, {seed.figure, dragFor(degrees, length)}).goal) return true;
    }
    return false;
  };
  AimWindow w;
  w.figure = seed.figure;
  w.centre = seed;
  w.from = w.to = centre;
  // Never more than a half turn either way: a run all round ends there.
  while (w.to - centre < 180 && wins(w.to + options.step)) w.to += options.step;
  while (centre - w.from < 180 && wins(w.from - options.step)) w.from -= options.step;
  return w;
}

AimMeasure measureAim(const engine::SceneObject& level, Mirroring m, const AimOptions& options) {
  const PitchPieces pieces = pitchPieces(level, m);
  AimMeasure out;
  const int figures = static_cast<int>(pieces.players.size());
  float nearestDistance = 1e9f;
  for (int f = 0; f < figures; ++f) {
    const float d = glm::length(pieces.ball - pieces.players[static_cast<size_t>(f)]);
    if (d < nearestDistance) nearestDistance = d, out.nearest = f;
  }
  auto play = [&](const Shot& shot) {
    ++out.plays;
    return playShot(level, m, shot).goal;
  };
  if (figures > 0) out.straightWins = play(straightShot(level, m, out.nearest));

  for (int f = 0; f < figures; ++f) {
    const engine::Vec3 toBall = pieces.ball - pieces.players[static_cast<size_t>(f)];
    const float distance = glm::length(toBall);
    const float reach = pieces.touching[static_cast<size_t>(f)];
    const float half = std::asin(std::min(1.0f, reach / std::max(distance, 1e-3f))) * kHalfTurnDegrees / kHalfTurn + kConeMargin;
    const float centre = degreesOf(toBall);
    const int steps = static_cast<int>(std::ceil(2 * half / options.step));
    // The winning shots of the run under way; a run ends at a direction
    // that wins at no strength (or at the end of the sweep).
    std::vector<Shot> run;
    float runFrom = 0;
    float widest = -1;
    float lastLength = options.lengths.empty() ? kFullStrength : options.lengths.front();
    for (int i = 0; i <= steps + 1; ++i) {
      const float degrees = centre - half + static_cast<float>(i) * options.step;
      bool won = false;
      if (i <= steps) {
        // The strength that won the last direction first: neighbours mostly agree.
        std::vector<float> order{lastLength};
        for (float l : options.lengths)
          if (l != lastLength) order.push_back(l);
        for (float length : order) {
          const Shot shot{f, dragFor(degrees, length)};
          if (!play(shot)) continue;
          won = true;
          lastLength = length;
          if (run.empty()) runFrom = degrees;
          run.push_back(shot);
          break;
        }
      }
      if (won || run.empty()) continue;
      const float runTo = degrees - options.step;
      widest = std::max(widest, runTo - runFrom);
      if (out.widest.figure < 0 || runTo - runFrom > out.widest.degrees()) {
        out.widest.figure = f;
        out.widest.from = runFrom;
        out.widest.to = runTo;
        out.widest.centre = run[run.size() / 2];
      }
      run.clear();
    }
    out.perFigure.push_back(widest);
  }
  return out;
}

}  // namespace football
