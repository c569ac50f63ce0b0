/*
 * Runs one level from its start to a win or a loss. Enabling the component finds a board, restores
 * its saved progress or scatters it, and sets the deadline. Each frame then handles Escape,
 * dragging, completion and the time limit, in that order. Progress is saved after drops and hints
 * and when the component is disabled or the app quits, and cleared on a win, a loss or a restart.
 * The flags started_, finished_ and forget_ decide whether a save may still be written, so they
 * must be set before anything that can trigger one.
 */
#include "jigsaw/game_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "jigsaw/audio_switches.h"
#include "jigsaw/board_save.h"
#include "jigsaw/board_source.h"
#include "jigsaw/puzzle_controller.h"

namespace jigsaw {

namespace {

constexpr double kWinDelay = 2.2;

// Does nothing for an unset reference, so a scene may leave out any of the panels.
void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (auto* p = o.get()) p->setActive(on);
}

}  // namespace

void GameController::describe(engine::Describe<GameController>& d) {
  d.field("puzzle", &GameController::puzzle)
      .field("background", &GameController::background)
      .field("timeLimit", &GameController::timeLimit)
      .field("hintLimit", &GameController::hintLimit)
      .range(0, 1000)
      .field("timerLabel", &GameController::timerLabel)
      .field("hintCounter", &GameController::hintCounter)
      .field("winPanel", &GameController::winPanel)
      .field("losePanel", &GameController::losePanel)
      .field("pausePanel", &GameController::pausePanel)
      .field("musicPlayer", &GameController::musicPlayer)
      .field("soundPlayer", &GameController::soundPlayer)
      .field("musicToggle", &GameController::musicToggle)
      .field("soundToggle", &GameController::soundToggle)
      .field("winMusic", &GameController::winMusic)
      .field("loseMusic", &GameController::loseMusic)
      .field("assembleSound", &GameController::assembleSound)
      .field("dropSound", &GameController::dropSound)
      .method("Pause", &GameController::Pause)
      .method("ShowWin", &GameController::ShowWin)
      .method("ShowHint", &GameController::ShowHint)
      .method("Restart", &GameController::Restart)
      .method("SetMusicActive", &GameController::SetMusicActive)
      .method("SetSoundActive", &GameController::SetSoundActive);
}

std::string GameController::timeText(double seconds) {
  // Whole seconds first: splitting 59.6 s would read "0:60".
  const long whole = std::max(0L, std::lround(seconds));
  const long s = whole % 60;
  // 59.6 is rounded to 60 and reads "1:00"; 65 reads "1:05".
  return std::to_string(whole / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void GameController::onEnable() { startGame(); }

void GameController::startGame() {
  engine::World& world = engine::World::current();
  // The component can be enabled again, so what the last run held or finished is dropped first.
  held_.reset();
  finished_ = false;
  if (!puzzle) {
    // BoardSource is not itself a component type, so each component beside this one is tested for
    // it. The first source found is the only one asked, even if it has no board. A board assigned
    // earlier skips the search and keeps the present limits.
    for (auto* c : object().getComponents<engine::Component>())
      if (auto* source = dynamic_cast<BoardSource*>(c)) {
        if (PuzzleController* board = source->GetPuzzle()) {
          puzzle = engine::Ref<PuzzleController>(board);
          timeLimit = source->levelTime();
          hintLimit = source->levelHints();
        }
        break;
      }
  }
  PuzzleController* board = puzzle.get();
  if (!board || !board->Prepare()) {
    engine::logWarning("PuzzleController should be assigned to puzzle property of GameController - check {}", object().name());
    setEnabled(false);
    return;
  }
  // Set only once the board is prepared: when the first start fails above, the save made on
  // disabling has nothing to write.
  started_ = true;
  engine::ProgressStore& store = engine::ProgressStore::current();
  const std::string name = board->object().name();
  LoadedProgress saved = loadProgress(store, name, board->pieceCount());
  // A timed level resumed with no time would be lost almost at once. Untimed levels store 0, so
  // this also turns down their saves if the level has since been given a limit.
  if (saved.progress && timeLimit > 0 && saved.progress->timer <= 0) saved.problem = "it has no time left";
  if (saved.progress && std::count(saved.progress->placed.begin(), saved.progress->placed.end(), true) == board->pieceCount())
    saved.problem = "it is already complete";
  bool restored = false;
  if (saved.progress && saved.problem.empty()) restored = board->Restore(*saved.progress);
  if (saved.progress && saved.problem.empty() && !restored) saved.problem = "it does not fit the board";
  // Reached for a save that could not be read as well as for one rejected here. A board that was
  // never saved has no problem text and starts fresh without a warning.
  if (!saved.problem.empty()) {
    engine::logWarning("the saved board {} cannot be restored ({}); it is discarded and the level starts fresh", name, saved.problem);
    clearProgress(store, name);
  }
  float remaining = timeLimit;
  if (restored) {
    hints_ = std::max(0, saved.progress->hints);
    remaining = saved.progress->timer;
  } else {
    board->Scatter(static_cast<std::uint32_t>(world.frameCount()));
    hints_ = hintLimit;
  }
  show(winPanel, false);
  show(losePanel, false);
  show(pausePanel, false);
  if (auto* label = timerLabel.get()) {
    label->object().setActive(timeLimit > 0);
    label->text = timeText(remaining);
  }
  showHints();
  // Storing the end time means nothing has to be counted down: with 90 s left at time 12 the
  // deadline is 102, and at time 40 timeLeft() gives 62.
  deadline_ = world.time() + remaining;
  world.setTimeScale(1);
  if (auto on = storedSwitch(kMusicKey); on && musicPlayer) musicPlayer->setEnabled(*on);
  if (auto on = storedSwitch(kSoundKey); on && soundPlayer) soundPlayer->setEnabled(*on);
  // The toggles copy the players' final state, so this must follow the stored switches. Setting
  // them without notification keeps this from being taken for a user's change.
  if (musicToggle && musicPlayer) musicToggle->setIsOnWithoutNotify(musicPlayer->enabled());
  if (soundToggle && soundPlayer) soundToggle->setIsOnWithoutNotify(soundPlayer->enabled());
}

void GameController::showHints() {
  if (auto* label = hintCounter.get()) {
    label->object().setActive(hints_ > 0);
    label->text = std::to_string(hints_);
  }
}

float GameController::timeLeft() const {
  return static_cast<float>(deadline_ - engine::World::current().time());
}

PanningCamera* GameController::panningCamera() const {
  // The camera must be found even while disabled: dragPieces turns it off on a grab and looks it
  // up again to turn it back on.
  return engine::World::current().findObjectOfType<PanningCamera>(true);
}

void GameController::onFrame() {
  engine::World& world = engine::World::current();
  // Comes before the finished check, so Escape still works after a win or a loss.
  if (world.input().keyUp("Escape")) Pause();
  PuzzleController* board = puzzle.get();
  if (finished_ || !board) return;
  if (world.timeScale() > 0) dragPieces();
  // Tested before the clock, so a last piece placed just as time runs out still wins.
  if (board->IsComplete()) {
    // No dragging happens once the game is finished, so a piece still in hand is let go here and
    // the camera gets its panning back.
    if (held_) {
      held_.reset();
      if (auto* camera = panningCamera()) camera->setEnabled(true);
    }
    playMusicOnce(winMusic);
    if (winPanel) invoke("ShowWin", kWinDelay);
    finish();
    return;
  }
  if (timeLimit > 0) {
    const double left = deadline_ - world.time();
    if (left < 0) {
      playMusicOnce(loseMusic);
      show(losePanel, true);
      finish();
      return;
    }
    if (auto* label = timerLabel.get()) label->text = timeText(left);
  }
}

void GameController::finish() {
  // Set along with the clearing, so that a later save on disable or quit cannot bring the finished
  // board back.
  finished_ = true;
  if (PuzzleController* board = puzzle.get()) clearProgress(engine::ProgressStore::current(), board->object().name());
}

void GameController::dragPieces() {
  engine::World& world = engine::World::current();
  engine::Input& input = world.input();
  engine::Camera* camera = engine::Camera::main(world);
  PuzzleController& board = *puzzle;
  if (!camera) return;
  const engine::Vec2 pointer = engine::Vec2(camera->screenToWorld(input.mousePosition(), board.object().position().z));
  PanningCamera* panning = panningCamera();
  if (!held_) {
    // Only a fresh press can grab, so a button already down when the pointer reaches a piece does
    // nothing.
    if (!input.mouseButtonDown(0) || (panning && panning->enabled() && panning->IsCameraMoved())) return;
    // A press on a button of the screen is the button's.
    if (engine::raycastUi(engine::UiSystem::rootCanvases(world), input.mousePosition())) return;
    held_ = board.PieceAt(pointer);
    if (!held_) return;
    board.BringToFront(board.groupOf(*held_));
    lastPointer_ = pointer;
    // Otherwise the same drag would move the view along with the piece.
    if (panning) panning->setEnabled(false);
    return;
  }
  const int piece = *held_;
  // Moving by the pointer's change keeps the piece at the offset where it was grabbed: from x 2.0
  // to 2.3 the whole group shifts by 0.3.
  if (pointer != lastPointer_) board.MoveGroup(board.groupOf(piece), pointer - lastPointer_);
  lastPointer_ = pointer;
  // Checked after the move, so the frame of the release still carries the piece to the final
  // pointer position.
  if (input.mouseButton(0)) return;
  held_.reset();
  if (panning) panning->setEnabled(true);
  play(board.Drop(piece) ? assembleSound : dropSound);
  // A completed board is not saved, since onFrame goes on in the same frame to clear its progress.
  if (!board.IsComplete()) Save();
}

void GameController::Pause() {
  engine::World& world = engine::World::current();
  // The time scale itself is the paused state, so a second call resumes.
  if (world.timeScale() > 0) {
    world.setTimeScale(0);
    show(pausePanel, true);
  } else {
    world.setTimeScale(1);
    show(pausePanel, false);
  }
}

void GameController::ShowWin() {
  // Sources hear of the win before the panel appears, so what they change is in place when it
  // shows.
  for (auto* c : object().getComponents<engine::Component>())
    if (auto* source = dynamic_cast<BoardSource*>(c)) source->levelWon();
  show(winPanel, true);
}

void GameController::ShowHint() {
  PuzzleController* board = puzzle.get();
  if (!board || finished_ || hints_ == 0) return;
  if (held_) return;  // the held piece stays in the hand
  // A negative answer means no loose piece was left, and then no hint is spent.
  if (board->ReturnOnePiece() < 0) return;
  hints_ = std::max(0, hints_ - 1);
  showHints();
  play(assembleSound);
  if (!board->IsComplete()) Save();
}

void GameController::Save() {
  PuzzleController* board = puzzle.get();
  if (!started_ || finished_ || forget_ || !board || board->pieceCount() == 0) return;
  BoardProgress p = board->Progress();
  p.hints = hints_;
  // The clamp covers a deadline that has passed before onFrame noticed; startGame turns down a
  // timed save with 0 left.
  p.timer = timeLimit > 0 ? std::max(0.0f, timeLeft()) : 0.0f;
  saveProgress(engine::ProgressStore::current(), board->object().name(), p);
}

void GameController::Restart() {
  if (PuzzleController* board = puzzle.get()) clearProgress(engine::ProgressStore::current(), board->object().name());
  // Must be set before the reload, which disables this component and would otherwise save the
  // board just cleared.
  forget_ = true;
  engine::World& world = engine::World::current();
  world.setTimeScale(1);
  world.reloadScene();
}

void GameController::SetMusicActive(bool enabled) {
  if (!musicPlayer) return;
  // Enabled before play() below is called. The choice is stored even when no toggle is assigned.
  musicPlayer->setEnabled(enabled);
  if (musicToggle) musicToggle->setIsOnWithoutNotify(enabled);
  storeSwitch(kMusicKey, enabled);
  if (enabled) musicPlayer->play();
}

void GameController::SetSoundActive(bool enabled) {
  if (!soundPlayer) return;
  soundPlayer->setEnabled(enabled);
  if (soundToggle) soundToggle->setIsOnWithoutNotify(enabled);
  storeSwitch(kSoundKey, enabled);
}

void GameController::play(const Clip& clip) {
  if (!clip) return;
  if (auto* player = soundPlayer.get(); player && player->enabled()) player->playOneShot(clip);
}

void GameController::playMusicOnce(const Clip& clip) {
  auto* player = musicPlayer.get();
  if (!clip || !player || !player->enabled()) return;
  // The win or loss tune takes over the music player, replacing its clip, and plays once.
  player->loop = false;
  player->setClip(clip.asset);
  player->play();
}

// Leaving the scene disables every object before any is destroyed, so the
// board is still whole here whichever of the two goes first.
void GameController::onDisable() { Save(); }

void GameController::onDestroy() {
  // A game left while paused must not leave the whole app frozen.
  if (auto* world = engine::World::currentOrNull(); world && world->timeScale() == 0) world->setTimeScale(1);
}

void GameController::onQuit() { Save(); }

}  // namespace jigsaw
