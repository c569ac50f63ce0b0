#pragma once
// How forgiving a level is, measured by playing it through the pointer (see
// shot_search.h): for each of the user's figures, the directions a shot may
// leave in are swept across the cone in which the figure meets the ball,
// each at a few strengths; a direction wins when one of its strengths
// scores. The level's aiming tolerance is the widest run of winning
// directions of one figure. The measure also says whether the obvious shot
// scores: straight through the ball at full strength, from the figure
// nearest the ball.

#include <vector>

#include "football/shot_search.h"

namespace football {

struct AimOptions {
  float step = 0.25f;  // degrees between two directions of the sweep
  // Drag lengths tried at each direction, the strongest first (3 units and
  // more is full strength).
  std::vector<float> lengths{3.05f, 2.4f, 1.8f, 1.2f};
};

struct AimWindow {
  int figure = -1;  // -1: no direction of any figure wins
  // The leaving directions of the first and the last winning shot of the
  // run, degrees (the figure leaves opposite to the drag).
  float from = 0, to = 0;
  float degrees() const { return figure < 0 ? 0 : to - from; }
  Shot centre;  // a winning shot in the middle of the run
};

struct AimMeasure {
  AimWindow widest;
  std::vector<float> perFigure;  // widest run of each figure, degrees (-1: that figure never wins)
  int nearest = 0;               // the figure nearest the ball
  bool straightWins = false;     // the nearest figure's full-strength shot straight through the ball
  int plays = 0;
};

AimMeasure measureAim(const engine::SceneObject& level, Mirroring m, const AimOptions& options = {});

// The run of winning directions around one winning shot `seed`: from its
// direction outwards, `options.step` apart, each way until a direction wins
// at none of the lengths. Cheaper than a whole sweep (it plays only the run
// and its two ends), and never wider than the level's widest run. `plays`,
// when given, counts the shots played.
AimWindow windowAround(const engine::SceneObject& level, Mirroring m, const Shot& seed, const AimOptions& options,
                       int* plays = nullptr);

// The drag that sends `figure` straight through the ball at full strength.
Shot straightShot(const engine::SceneObject& level, Mirroring m, int figure);

}  // namespace football
