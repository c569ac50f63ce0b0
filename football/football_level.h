#pragma once
// The root of every football level template: shows its pieces growing from
// nothing, hides them shrinking and removes the level, and mirrors the
// layout so one level plays from four orientations.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

class FootballLevel : public engine::Component {
 public:
  // Each direct child grows from zero to its own scale over _duration, then
  // after a wait of the same length EndCallback (if any) is called. Awaitable
  // from a task; started alone it must be kept running by a task (see
  // football::runDetached).
  engine::Routine Show(std::function<void()> EndCallback);
  // Each direct child shrinks to zero over _duration; after the wait the
  // level object is removed and EndCallback (if any) is called. A level
  // already removed does nothing and never calls back.
  engine::Routine Hide(std::function<void()> EndCallback);
  // +1 keeps an axis as authored, -1 mirrors it. The root's x and y scales
  // take the signs; each direct child's x scale takes alignmentX again (so
  // the pieces keep their left-right look) and its depth scale alignmentY.
  void LevelAligment(int alignmentX, int alignmentY);

  bool isDestroed() const { return _isDestroed; }
  float duration() const { return _duration; }

  static void describe(engine::Describe<FootballLevel>& d);

 private:
  const float _duration = 0.3f;
  bool _isDestroed = false;
};

namespace football {
// Keeps a routine that belongs to no component running until it ends (the
// frame loop advances it as a task's awaited child).
engine::Task runDetached(engine::Routine routine);
}  // namespace football
