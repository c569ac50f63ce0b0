#pragma once
// The memory scene's audio: the music and sound players, and the player's
// music and sound switches restored from the store. The switches are the
// stored integers "MusicPlayer" and "SoundPlayer" (above 0: on), the same
// keys the jigsaw game uses, so one setting serves both games; while a key
// is missing the player keeps the state the scene gave it.

#include "engine/audio/audio_clip.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace engine {
class AudioSource;
class Toggle;
}  // namespace engine

namespace menu {

class MainMenu : public engine::Component {
 public:
  using Clip = engine::AssetRef<engine::AudioClip>;

  engine::Ref<engine::AudioSource> musicPlayer;
  engine::Ref<engine::AudioSource> soundPlayer;
  Clip musicMain;
  Clip soundClick;
  Clip soundDialog;
  engine::Ref<engine::Toggle> musicToggleUI;
  engine::Ref<engine::Toggle> soundToggleUI;

  void onStart() override;

  static void describe(engine::Describe<MainMenu>& d);

 private:
  void LoadLevel(int _levelId);
  void LoadAudioActivity();
  void SetMusicActive(bool _enabled);
  void SetSoundActive(bool _enabled);
  void PlayMusic(const Clip& _music);
  void PlaySound(const Clip& _sound);
};

}  // namespace menu
