/*
 * Runs a level's entrance and exit by scaling its direct children over time, and flips its layout
 * by sign. Show and Hide start the tweens, wait the same length on a separate delay and then call
 * back, so neither asks the tweens whether they have finished. LevelAligment belongs before Show,
 * because Show takes each child's scale at that moment as the size to grow to.
 */
#include "football/football_level.h"

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "shell/extension_methods.h"

namespace football {
engine::Task runDetached(engine::Routine routine) { co_await std::move(routine); }
}  // namespace football

namespace {
int waitMs(float seconds) { return static_cast<int>(seconds * 1000.0f); }
}  // namespace

engine::Routine FootballLevel::Show(std::function<void()> EndCallback) {
  const float duration = _duration;
  Brindle::ExtensionMethods::ForEachСhild(object(), [duration](engine::SceneObject& child) {
    engine::Vec3 remembered = child.localScale();
    child.setLocalScale({0, 0, 0});
    engine::tween::scale(child, remembered, duration);
  });
  co_await engine::delayMs(waitMs(duration));
  if (EndCallback) EndCallback();
}

engine::Routine FootballLevel::Hide(std::function<void()> EndCallback) {
  if (_isDestroed) co_return;
  // The level may be destroyed by someone else during the wait, so afterwards its members are
  // reached only through these handles.
  engine::Ref<FootballLevel> self(this);
  engine::Ref<engine::SceneObject> level(&object());
  const float duration = _duration;
  Brindle::ExtensionMethods::ForEachСhild(object(), [duration](engine::SceneObject& child) {
    engine::tween::scale(child, engine::Vec3{0, 0, 0}, duration);
  });
  co_await engine::delayMs(waitMs(duration));
  if (FootballLevel* me = self.get(); me && level) {
    me->_isDestroed = true;
    engine::World::current().destroy(*level);
  }
  if (EndCallback) EndCallback();
}

void FootballLevel::LevelAligment(int alignmentX, int alignmentY) {
  const auto ax = static_cast<float>(alignmentX);
  const auto ay = static_cast<float>(alignmentY);
  engine::SceneObject& root = object();
  engine::Vec3 s = root.localScale();
  root.setLocalScale({s.x * ax, s.y * ay, s.z});
  // With alignmentX -1 a child of x scale 1 gets -1 under a root of -1, a product of +1: its place
  // is mirrored, its look is not.
  Brindle::ExtensionMethods::ForEachСhild(root, [ax, ay](engine::SceneObject& child) {
    engine::Vec3 c = child.localScale();
    child.setLocalScale({c.x * ax, c.y, c.z * ay});
  });
}

void FootballLevel::describe(engine::Describe<FootballLevel>&) {}
