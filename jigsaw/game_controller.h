#pragma once
// The game controller of a jigsaw board: it starts the board (restoring its
// saved progress, or scattering it), lets the pointer drag pieces and
// groups, keeps the timer and the hints, pauses, shows the win, lose and
// pause panels, plays the music and sounds, and saves the board when it is
// left half-done.
//
// Contract:
// - Enabling it starts the game. The board is `puzzle`, or, when none is
//   assigned, the one a jigsaw::BoardSource beside it gives, with the
//   limits it gives. A saved board is restored with its hints and time;
//   one that cannot be (damaged, another grid, no time left, already
//   complete) is discarded with a log line and the board starts fresh.
// - Escape released calls Pause(), which freezes (time scale 0, pause
//   panel) or resumes.
// - A complete board plays the win music once and, with a win panel,
//   calls "ShowWin" by name 2.2 s later: the source hears of the win, then
//   the panel shows. Time running out plays the lose music and shows the
//   lose panel. Either way the board's save is cleared.
// - The timer label reads "m:ss" of the time left, in whole seconds.
// - The music and sound switches are the shared store keys of
//   audio_switches.h.
// - Leaving (the controller destroyed) or quitting saves an unfinished
//   board and always gives the game its time scale 1 back.

#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class AudioSource;
class Label;
class SpriteView;
class Toggle;
}  // namespace engine
class PuzzleController;

namespace jigsaw {

class PanningCamera;

class GameController : public engine::Component {
 public:
  using Clip = engine::AssetRef<engine::AudioClip>;

  engine::Ref<PuzzleController> puzzle;
  engine::Ref<engine::SpriteView> background;
  float timeLimit = 0;  // seconds; 0 or less: no timer
  int hintLimit = 0;
  engine::Ref<engine::Label> timerLabel;
  engine::Ref<engine::Label> hintCounter;
  engine::Ref<engine::SceneObject> winPanel;
  engine::Ref<engine::SceneObject> losePanel;
  engine::Ref<engine::SceneObject> pausePanel;
  engine::Ref<engine::AudioSource> musicPlayer;
  engine::Ref<engine::AudioSource> soundPlayer;
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Toggle> soundToggle;
  Clip winMusic, loseMusic, assembleSound, dropSound;

  void onEnable() override;
  void onFrame() override;
  void onDisable() override;
  void onDestroy() override;
  void onQuit() override;

  // Freezes or resumes the game.
  virtual void Pause();
  // The win step: tells the source, then shows the win panel.
  void ShowWin();
  // Returns one loose piece home, when hints are left.
  void ShowHint();
  // Forgets the board's progress and loads the scene again.
  void Restart();
  void SetMusicActive(bool enabled);
  void SetSoundActive(bool enabled);

  bool finished() const { return finished_; }
  int hintsLeft() const { return hints_; }
  float timeLeft() const;
  // The piece being dragged, if any.
  std::optional<int> heldPiece() const { return held_; }
  // Writes the board's progress now (nothing for a finished board).
  void Save();

  // "m:ss" of `seconds`, rounded to whole seconds (never below 0:00).
  static std::string timeText(double seconds);

  static void describe(engine::Describe<GameController>& d);

 private:
  void startGame();
  void dragPieces();
  void finish();
  void showHints();
  void play(const Clip& clip);
  void playMusicOnce(const Clip& clip);
  PanningCamera* panningCamera() const;

  double deadline_ = 0;
  int hints_ = 0;
  bool finished_ = false;
  bool started_ = false;
  bool forget_ = false;  // restarting: nothing is saved on the way out
  std::optional<int> held_;
  engine::Vec2 lastPointer_{0, 0};
};

}  // namespace jigsaw
