#pragma once
// The sound device and the bookkeeping every AudioSource shares.
//
// The mixer is opened once per process (44100 Hz, stereo). Where no device
// can be opened the app runs silent: one warning is logged and every source
// still keeps time on the world's clock, so a run behaves the same with or
// without sound. Everything here is for the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class AudioClip;
class AudioSource;

// One started sound, as tests and the automation protocol read them.
struct AudioPlay {
  std::string clip;    // the clip's resource path ("Sounds/kick"); empty for clips made by code
  std::string source;  // the path of the object whose source played it
  bool oneShot = false;
  double time = 0;     // the world's unscaled time when it started
};

// A sound started on a mixer channel. It stays valid only while the channel
// has not been given to another sound, so a stale handle never stops or
// changes someone else's sound.
struct AudioVoice {
  int channel = -1;
  std::uint64_t generation = 0;
  explicit operator bool() const { return channel >= 0; }
};

class AudioSystem {
 public:
  // Opens the mixer if it is not open yet; returns whether sound is heard.
  // A failure is logged once and leaves the app silent.
  static bool open();
  // Halts every sound and closes the mixer (the app calls it on exit).
  static void close();
  // Whether sounds reach a device: the mixer is open and not silenced.
  static bool audible();
  // Halts every sound on the mixer at once (sources still keep their time).
  static void stopAll();

  // Opens the mixer, teaches Resources the sound files and keeps the mixer
  // in step with the sources of this world: volume changes made during a
  // frame (tweens included) are heard in that frame.
  static void install(World& world);

  // Teaches Resources to load ".wav" and ".ogg" files as AudioClips. Calling
  // it again does nothing.
  static void registerFileTypes();
  // Decodes a sound file. The mixer decodes it when open; otherwise only its
  // length is read. Throws LoadError naming the file when it is not usable.
  static std::shared_ptr<AudioClip> loadFile(const std::string& file);

  // Test hook: true behaves as if no device could be opened (nothing reaches
  // the mixer, files are measured without it); false goes back to normal.
  static void setSilent(bool silent);

  // How many times a clip started since the last reset (plays and one-shots),
  // by resource path.
  static int playCount(std::string_view clipPath);
  // The most recent plays, oldest first (at most the last 256).
  static std::vector<AudioPlay> recentPlays();
  static void resetPlayLog();

  // Mixer channels currently allocated (they grow as sounds overlap).
  static int channelCount();

  // ---- used by AudioSource
  // Starts a clip on a free channel; an empty voice when nothing can be heard.
  static AudioVoice startVoice(const AudioClip& clip, float volume, bool loop);
  static void stopVoice(AudioVoice& voice);
  // Whether the mixer still plays this voice (false once its channel is reused).
  static bool voicePlaying(const AudioVoice& voice);
  static void setVoiceVolume(const AudioVoice& voice, float volume);
  static void notePlay(const AudioClip& clip, const AudioSource& source, bool oneShot);
  // Sources whose volume the installed hook keeps in step with the mixer.
  static void watch(AudioSource& source);
  static void unwatch(AudioSource& source);
};

// Registers the AudioSource component for scene files.
void registerAudioTypes();

}  // namespace engine
