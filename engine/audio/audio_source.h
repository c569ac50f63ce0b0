#pragma once
// A component that plays sounds: its own clip (play, stop, loop) and
// one-shots laid over it.
//
// Whether it plays follows the world's unscaled clock, with or without a
// sound device: a clip counts as playing from play() for exactly its length
// (forever while looping) and stops counting at stop(). Headless runs are
// therefore the same every time, and a paused game (time scale 0) does not
// cut its sounds. Where a device is open the clip is also heard on a mixer
// channel of its own, and cut shortly after its time on the clock is over,
// so a fast headless run does not pile up sounds on the device.
//
// A disabled source, or one on an inactive object, is silent: disabling it
// stops what it plays and play() does nothing until it is enabled again.
// With playOnAwake it starts its clip each time it becomes enabled.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

class AudioSource : public Component {
 public:
  AssetRef<AudioClip> clip;  // none: play() plays nothing
  float volume = 1;          // 0..1 (values outside are clamped when heard)
  bool loop = false;         // taken at play(): changing it later affects the next play
  bool playOnAwake = true;
  bool mute = false;         // keeps playing (and counting) unheard

  AudioSource() = default;
  ~AudioSource() override;

  // Plays `clip` from its start, cutting what this source's clip was playing.
  // Changing `clip` while it plays does not cut it: the new clip is heard
  // from the next play().
  void play();
  // Plays a clip once over whatever plays. The source's own clip and
  // whether it plays are left alone.
  void playOneShot(const AssetRef<AudioClip>& oneShot);
  void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  // Stops the source's clip and its one-shots.
  void stop();
  // The source's own clip plays (one-shots do not count).
  bool isPlaying() const;
  // Unscaled seconds since play() while playing (wrapping with the clip
  // when looping), else 0.
  double playbackTime() const;

  void setClip(std::shared_ptr<const AudioClip> c);

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;
  void onDestroy() override;

  // Applies volume and mute to what the mixer plays and forgets sounds that
  // ended; called each frame by the system installed on the world.
  void syncWithMixer();

  static void describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("playOneShot", static_cast<void (AudioSource::*)(const AssetRef<AudioClip>&)>(&AudioSource::playOneShot));
  }

 private:
  struct OneShot {
    AudioVoice voice;
    float scale = 1;
    double endsAt = 0;
    std::shared_ptr<const AudioClip> clip;  // kept while the mixer reads it
  };
  float heardVolume(float scale = 1) const;
  double now() const;
  void stopSounds();

  std::shared_ptr<const AudioClip> playing_;  // the clip of the last play, while playing or heard
  bool playingFlag_ = false;
  bool loopingPlay_ = false;
  double startedAt_ = 0;
  AudioVoice voice_;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
