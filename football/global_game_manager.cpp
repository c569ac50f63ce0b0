/*
 * Runs a match as a loop of short tasks around MasterLevelManager. StartGame resets lives and
 * flags and calls SpawnLevelObjects; the builder's callback then clears goalHappened and lets the
 * player shoot. The shot ends in ManagePostGoal or, through CheckGameover, in MissedGoal; unless
 * the last life is gone, both wait and call SpawnLevelObjects again. They share three fields:
 * goalHappened settles the shot, level picks what is built, and _isDisabled ends the loop. A task
 * that waits keeps a Ref to the manager and tests it before touching members again.
 */
#include "football/global_game_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "football/football_random.h"
#include "football/life_system.h"
#include "football/master_level_manager.h"
#include "football/pitch_objects.h"
#include "football/player_controller.h"

namespace {

// Summed frame times are compared with this slack, so 300 frames of 1/60 s
// reach 5 s on the 300th frame whatever the rounding.
constexpr double kTimeSlack = 1e-6;

// Takes the 1-based number, so index 0 is stored as FootballLevel_1. A StoreError stops here;
// thrown on, it would cut ManagePostGoal short before the next level is built.
void storePassed(int levelNumber) {
  const std::string key = "FootballLevel_" + std::to_string(levelNumber);
  try {
    engine::ProgressStore::current().setString(key, "passed");
  } catch (const engine::StoreError& e) {
    engine::logError("football: level {} could not be stored as passed: {}", levelNumber, e.what());
  }
}

}  // namespace

void GlobalGameManager::Level(int value) {
  level = value;
  if (engine::Label* label = uiGameLevel.get()) label->setText(std::to_string(value + 1));
}

// Clamps to 0.._maxHealth, so Eat1Up at 3 of 3 lives passes 4 and stores 3. The shake looks at the
// raw value: that call still shakes the row, while losing the last life (0) does not.
void GlobalGameManager::PlayerHealth(int value) {
  _playerHealth = std::max(0, std::min(value, _maxHealth));
  LifeSystem* row = lifeSystem.get();
  if (row) row->SetCurrentLife(_playerHealth);
  if (value != 0 && row) {
    if (livesShake_.isActive()) livesShake_.kill(true);
    livesShake_ = engine::tween::shakeScale(row->object(), 1.4, 0.15f, 20, 90, false, true);
  }
}

void GlobalGameManager::StartGame(int value) {
  Level(value);
  StartGame();
}

void GlobalGameManager::StartGame() {
  if (const auto& preset = MasterLevelManager::LevelPreset) {
    _maxHealth = preset->MaxHealth();
    if (_maxHealth < 1) {
      engine::logError("football preset \"{}\" gives {} lives; a match needs at least 1, so it is played with 1",
                       preset->resourcePath(), _maxHealth);
      _maxHealth = 1;
    }
  }
  PlayerHealth(_maxHealth);
  if (LifeSystem* row = lifeSystem.get()) row->SetMaxLifes(_maxHealth);
  goalHappened = false;
  // Must be cleared before SpawnLevelObjects, which returns at once while the manager is disabled.
  _isDisabled = false;
  PlaySfx(generalTap, 0);
  SpawnLevelObjects();
  if (_playCrowdChantsCorutine) stopRoutine(_playCrowdChantsCorutine);
  _playCrowdChantsCorutine = startRoutine(PlayCrowdChants());
}

void GlobalGameManager::SpawnLevelObjects() {
  if (_isDisabled) return;
  engine::logInfo("level: {}", level);
  PlaySfx(startWistle, 1);
  engine::Ref<GlobalGameManager> self(this);
  // Shooting is opened in the callback, once the pieces have grown, and not by the call itself.
  const bool building = MasterLevelManager::Instance().TryCreateLevel(level, [self] {
    if (GlobalGameManager* me = self.get()) {
      me->goalHappened = false;
      playerController::canShoot = true;
    }
  });
  // A refusal, whether by the preset's length or by the card tier, counts as a win. A listener of
  // OnWin may destroy the manager, hence the test of self; index 0 makes the next StartGame()
  // begin with the first level.
  if (!building) {
    OnWin.invoke();
    if (self) Level(0);
  }
}

void GlobalGameManager::StopGame() { StopGame(nullptr); }

void GlobalGameManager::StopGame(std::function<void()> EndCallback) {
  _isDisabled = true;
  MasterLevelManager::Instance().DestroyLevel(std::move(EndCallback));
}

void GlobalGameManager::RestartGame() {
  // The new start hangs on the removal callback, so it needs a built level: DestroyLevel does not
  // call back without one.
  engine::Ref<GlobalGameManager> self(this);
  StopGame([self] {
    if (GlobalGameManager* me = self.get()) me->StartGame();
  });
}

void GlobalGameManager::Eat1Up() {
  PlaySfx(healthPlus, 0);
  PlayerHealth(_playerHealth + 1);
}

engine::Task GlobalGameManager::CheckGameover() {
  engine::Ref<GlobalGameManager> self(this);
  double t = 0;
  // A window of 0 s or less runs out on the first frame rather than never.
  for (;;) {
    // The goal is tested before the clock, so one already flagged in the frame where the window
    // ends costs no life.
    if (!self || goalHappened || _isDisabled) co_return;
    t += engine::World::current().deltaTime();
    if (t + kTimeSlack >= static_cast<double>(shootCheckWait)) {
      MissedGoal();
      co_return;
    }
    co_await engine::nextFrame();
  }
}

engine::Task GlobalGameManager::MissedGoal() {
  engine::Ref<GlobalGameManager> self(this);
  PlayerHealth(_playerHealth - 1);
  PlaySfx(healthMinus, 0);
  if (_playerHealth < 1) {
    OnLose.invoke();
    co_return;
  }
  ShowPlane(tryAgainPlane);
  co_await engine::delayMs(1000);
  if (!self) co_return;
  SpawnLevelObjects();
}

engine::Task GlobalGameManager::ManagePostGoal() {
  if (goalHappened) co_return;
  // Set before the first wait: it turns away a second goal report and makes a running
  // CheckGameover end.
  goalHappened = true;
  engine::Ref<GlobalGameManager> self(this);
  // Stored before level moves on: from index 0, number 1 is stored as passed and index 1 is built
  // next.
  storePassed(level + 1);
  Level(level + 1);
  if (football::random01() > 0.9f)
    if (const Clip* clip = pick(goalSfx, "goalSfx")) PlaySfx(*clip, 0);
  if (const Clip* clip = pick(goalHappenedSfx, "goalHappenedSfx"))
    if (engine::AudioSource* source = _source.get()) source->playOneShot(clip->asset, 1.0f);

  co_await engine::delayMs(500);
  if (!self) co_return;
  // level was already raised above, so 1 means the first level was just passed; that goal shakes
  // the camera whatever the draw.
  if (football::random01() > 0.5f || level == 1) {
    if (CameraShake* shake = CameraShake::GetInstance()) shake->Shake(0.75f, 0.5f);
  }
  ShowPlane(goalPlane);

  co_await engine::delayMs(1000);
  if (!self) co_return;
  SpawnLevelObjects();
}

// An empty list ends the loop, so its warning comes once per start. The loop does not read
// _isDisabled, so StopGame leaves the chants running.
engine::Routine GlobalGameManager::PlayCrowdChants() {
  for (;;) {
    const Clip* clip = pick(crowdChants, "crowdChants");
    if (!clip) co_return;
    if (engine::AudioSource* source = _source.get()) source->playOneShot(clip->asset, 1.0f);
    co_await engine::waitSeconds(football::randomRange(15, 34));
  }
}

// _clip is taken by value because the task can outlive the call and needs its own copy. d = 1
// waits 1000 ms.
engine::Task GlobalGameManager::PlaySfx(Clip _clip, float d) {
  engine::Ref<GlobalGameManager> self(this);
  if (d > 0) {
    co_await engine::delayMs(static_cast<int>(d * 1000.0f));
    if (!self) co_return;
  }
  engine::AudioSource* source = _source.get();
  if (!source) co_return;
  source->clip = std::move(_clip);
  if (!source->isPlaying()) source->play();
}

void GlobalGameManager::ShowPlane(const football::ObjectTemplate<>& plane) {
  engine::SceneObject* original = plane.get();
  if (!original) {
    engine::logWarning("football: a banner template is missing; no banner is shown");
    return;
  }
  engine::SceneObject& copy = engine::World::current().instantiate(*original);
  copy.setPosition({0, 0, -2});
  copy.setRotation(engine::Quat{1, 0, 0, 0});
  copy.setLocalScale({0, 0, 0});
  engine::Ref<engine::SceneObject> banner(&copy);
  // Grows 1 s, stays 1 s, shrinks 1 s and rests at size zero for 1.5 s, so the copy is destroyed
  // after 4.5 s.
  engine::tween::sequence()
      .append(engine::tween::scale(copy, 1.0f, 1.0))
      .appendInterval(1.0)
      .append(engine::tween::scale(copy, 0.0f, 1.0))
      .appendInterval(1.5)
      .appendCallback([banner] {
        if (engine::SceneObject* o = banner.get()) engine::World::current().destroy(*o);
      })
      .linkTo(copy);
}

const GlobalGameManager::Clip* GlobalGameManager::pick(const std::vector<Clip>& clips, const char* listName) const {
  if (clips.empty()) {
    engine::logWarning("GlobalGameManager on {}: {} holds no clip; the sound is skipped", object().path(), listName);
    return nullptr;
  }
  return &clips[static_cast<size_t>(football::randomIndex(static_cast<int>(clips.size())))];
}

// The strings are the names that callers by name use. StartGame and StopGame are overloaded, so
// the casts choose the form to expose.
void GlobalGameManager::describe(engine::Describe<GlobalGameManager>& d) {
  d.field("level", &GlobalGameManager::level)
      .field("_playerHealth", &GlobalGameManager::_playerHealth)
      .field("goalHappened", &GlobalGameManager::goalHappened)
      .field("shootCheckWait", &GlobalGameManager::shootCheckWait)
      .field("goalPlane", &GlobalGameManager::goalPlane)
      .field("tryAgainPlane", &GlobalGameManager::tryAgainPlane)
      .field("uiGameLevel", &GlobalGameManager::uiGameLevel)
      .field("lifeSystem", &GlobalGameManager::lifeSystem)
      .field("_source", &GlobalGameManager::_source)
      .field("generalTap", &GlobalGameManager::generalTap)
      .field("startWistle", &GlobalGameManager::startWistle)
      .field("healthPlus", &GlobalGameManager::healthPlus)
      .field("healthMinus", &GlobalGameManager::healthMinus)
      .field("goalSfx", &GlobalGameManager::goalSfx)
      .field("goalHappenedSfx", &GlobalGameManager::goalHappenedSfx)
      .field("crowdChants", &GlobalGameManager::crowdChants)
      .field("OnWin", &GlobalGameManager::OnWin)
      .field("OnLose", &GlobalGameManager::OnLose)
      .field("_maxHealth", &GlobalGameManager::_maxHealth)
      .field("_isDisabled", &GlobalGameManager::_isDisabled)
      .method("StartGame", static_cast<void (GlobalGameManager::*)(int)>(&GlobalGameManager::StartGame))
      .method("StopGame", static_cast<void (GlobalGameManager::*)()>(&GlobalGameManager::StopGame))
      .method("RestartGame", &GlobalGameManager::RestartGame)
      .method("Eat1Up", &GlobalGameManager::Eat1Up)
      .method("ManagePostGoal", &GlobalGameManager::ManagePostGoal)
      .method("CheckGameover", &GlobalGameManager::CheckGameover);
}
