#pragma once
// The referee of the football game. A match runs through the levels of the
// current preset from the level chosen in the list: each level gives one
// shot; a goal within the shot window stores the level as passed and builds
// the next one, a window that runs out costs a life and builds the same
// level again. OnWin fires when there is no further level to build, OnLose
// when the last life is gone.
//
// Waits between the steps are millisecond tasks that re-read the manager's
// fields when they continue; a stop (StopGame) makes any pending rebuild do
// nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "football/object_template.h"
#include "shell/singleton.h"

namespace engine {
class AudioSource;
class Label;
}  // namespace engine
class LifeSystem;

class GlobalGameManager : public Brindle::Singleton<GlobalGameManager> {
 public:
  using Clip = engine::AssetRef<engine::AudioClip>;

  // 0-based index of the level being played.
  int level = 0;
  // True from a goal until the next level has been shown.
  bool goalHappened = false;
  // The drag length at which a shot reaches full strength.
  inline static float maxDistance = 3.0f;
  // Seconds a shot has to reach the goal.
  float shootCheckWait = 5.0f;
  football::ObjectTemplate<> goalPlane;
  football::ObjectTemplate<> tryAgainPlane;
  engine::Ref<engine::Label> uiGameLevel;
  engine::Ref<LifeSystem> lifeSystem;
  engine::Ref<engine::AudioSource> _source;
  Clip generalTap, startWistle, healthPlus, healthMinus;
  std::vector<Clip> goalSfx, goalHappenedSfx, crowdChants;
  engine::Event<> OnWin;
  engine::Event<> OnLose;

  int Level() const { return level; }
  // Stores the index and shows its 1-based number in uiGameLevel.
  void Level(int value);
  int PlayerHealth() const { return _playerHealth; }
  int maxHealth() const { return _maxHealth; }
  bool isDisabled() const { return _isDisabled; }

  // Level = level, then StartGame().
  void StartGame(int level);
  // Starts a match at the current Level with full lives.
  void StartGame();
  void StopGame();
  // Stops the match and removes the level; EndCallback runs once it is removed.
  void StopGame(std::function<void()> EndCallback);
  // Stops, then starts again at the current Level once the level is removed.
  void RestartGame();
  // One life more, up to the maximum.
  void Eat1Up();
  // A goal was scored (ignored until the next level is shown after the first).
  engine::Task ManagePostGoal();
  // A shot was released: opens the shot window.
  engine::Task CheckGameover();

  static void describe(engine::Describe<GlobalGameManager>& d);

 private:
  void PlayerHealth(int value);
  engine::Task MissedGoal();
  void SpawnLevelObjects();
  engine::Routine PlayCrowdChants();
  engine::Task PlaySfx(Clip _clip, float d);
  static void ShowPlane(const football::ObjectTemplate<>& plane);
  // A random clip of `clips`, or none (with a warning) when the list is empty.
  const Clip* pick(const std::vector<Clip>& clips, const char* listName) const;

  int _playerHealth = 0;
  engine::RoutineHandle _playCrowdChantsCorutine;
  // The running shake of the lives display: a new shake first ends it where
  // it started, so overlapping shakes never leave the row out of shape.
  engine::Tween livesShake_;
  int _maxHealth = 1;
  bool _isDisabled = false;
};
