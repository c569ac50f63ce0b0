/*
 * Runs the menu's music and sound switches and its scene changes. onStart creates the missing
 * players, starts the music and then applies the stored switches through LoadAudioActivity. The
 * two Set methods change a player, its toggle and the stored value together, so the next start
 * restores the same state.
 */
#include "memory/main_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/store/progress_store.h"
#include "engine/ui/toggle.h"

namespace menu {

namespace {

constexpr const char* kMusicKey = "MusicPlayer";
constexpr const char* kSoundKey = "SoundPlayer";

// A failed write is only logged; the player has already been switched, so the choice still holds
// for this run.
void store(const char* key, bool on) {
  try {
    engine::ProgressStore::current().setInt(key, on ? 1 : 0);
  } catch (const std::exception& e) {
    engine::logError("memory: the {} switch could not be stored: {}", key, e.what());
  }
}

// Restores one switch: the player on exactly when the stored value is above 0.
void restore(const char* key, engine::AudioSource* player, engine::Toggle* toggle) {
  // Without a stored value the player and the toggle keep the state they have.
  auto& progress = engine::ProgressStore::current();
  if (!player || !progress.hasKey(key)) return;
  player->setEnabled(progress.getInt(key) > 0);
  // Set without notifying, so restoring a switch does not fire the toggle's change callbacks.
  if (toggle) toggle->setIsOnWithoutNotify(player->enabled());
}

}  // namespace

// A player is created only when there is a clip for it. musicPlayer must be assigned before
// PlayMusic, which plays through it, and the stored switches come last so that they also reach
// players made here.
void MainMenu::onStart() {
  if (!soundPlayer.alive() && (soundClick || soundDialog)) soundPlayer = addComponent<engine::AudioSource>();
  if (!musicPlayer.alive() && musicMain) {
    auto* player = addComponent<engine::AudioSource>();
    player->loop = true;
    musicPlayer = player;
    PlayMusic(musicMain);
  }
  LoadAudioActivity();
}

void MainMenu::LoadAudioActivity() {
  restore(kMusicKey, musicPlayer.get(), musicToggleUI.get());
  restore(kSoundKey, soundPlayer.get(), soundToggleUI.get());
}

void MainMenu::SetMusicActive(bool _enabled) {
  engine::AudioSource* player = musicPlayer.get();
  if (!player) return;
  player->setEnabled(_enabled);
  if (auto* toggle = musicToggleUI.get()) toggle->setIsOnWithoutNotify(_enabled);
  store(kMusicKey, _enabled);
  // Switching on starts the clip again, as enabling alone is not relied on to do so.
  if (_enabled) player->play();
}

void MainMenu::SetSoundActive(bool _enabled) {
  engine::AudioSource* player = soundPlayer.get();
  if (!player) return;
  player->setEnabled(_enabled);
  if (auto* toggle = soundToggleUI.get()) toggle->setIsOnWithoutNotify(_enabled);
  store(kSoundKey, _enabled);
}

// While the music is switched off the request is dropped and the clip is not kept for later.
void MainMenu::PlayMusic(const Clip& _music) {
  engine::AudioSource* player = musicPlayer.get();
  if (!player || !player->enabled() || !_music) return;
  player->clip = _music;
  player->play();
}

void MainMenu::PlaySound(const Clip& _sound) {
  engine::AudioSource* player = soundPlayer.get();
  if (!player || !player->enabled() || !_sound) return;
  player->playOneShot(_sound);
}

void MainMenu::LoadLevel(int _levelId) {
  engine::World& world = engine::World::current();
  // Time scale belongs to the world, so a slowed or paused game would otherwise carry it into the
  // next scene.
  world.setTimeScale(1);
  world.loadScene(_levelId);
}

void MainMenu::describe(engine::Describe<MainMenu>& d) {
  d.field("musicPlayer", &MainMenu::musicPlayer)
      .field("soundPlayer", &MainMenu::soundPlayer)
      .field("musicMain", &MainMenu::musicMain)
      .field("soundClick", &MainMenu::soundClick)
      .field("soundDialog", &MainMenu::soundDialog)
      .field("musicToggleUI", &MainMenu::musicToggleUI)
      .field("soundToggleUI", &MainMenu::soundToggleUI)
      .method("LoadLevel", &MainMenu::LoadLevel)
      .method("SetMusicActive", &MainMenu::SetMusicActive)
      .method("SetSoundActive", &MainMenu::SetSoundActive)
      .method("PlayMusic", &MainMenu::PlayMusic)
      .method("PlaySound", &MainMenu::PlaySound);
}

}  // namespace menu
