/*
 * Starts, stops and measures sounds through SDL_mixer, with the device, voice and play-log data in
 * one process-wide state. While sound is audible a file is decoded for the device; otherwise it is
 * only measured, giving a clip with a length but no samples. Starting a clip picks an idle channel
 * and stamps it with a fresh generation number; the returned voice carries the same number, and
 * later calls on it act only while the two match. Play counts and recent plays are kept apart from
 * the mixer, so they work without a device.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/files/load_error.h"
#include "engine/files/resources.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
// Past this many overlapping sounds a new one is dropped rather than
// growing the mixer without bound.
constexpr int kMaxChannels = 256;
constexpr size_t kKeptPlays = 256;

struct State {
  // Set by the first attempt, so a failed open is neither repeated nor logged again until close()
  // clears it.
  bool triedOpen = false;
  bool open = false;
  bool silent = false;
  bool fileTypes = false;
  bool warnedFull = false;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  std::vector<std::uint64_t> generations;  // per mixer channel: which sound owns it
  // Incremented before each use, so 0 is never handed out and marks a channel without a voice.
  // Closing does not reset it, so voices from before a reopen cannot match new ones.
  std::uint64_t nextGeneration = 0;
  std::unordered_map<std::string, int> counts;
  std::deque<AudioPlay> recent;
  // Plain pointers, not owned: a source has to be unwatched before it is destroyed, because the
  // draw hook calls through them.
  std::vector<AudioSource*> watched;
};

State& state() {
  static State s;
  return s;
}

// Rounds to the nearest mixer step out of 128: 0.7 gives 89.6, plus 0.5 is 90.1, so 90. Values
// outside 0 to 1 are clamped first.
int toMixVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

// The bounds check comes first, so a default voice (channel -1), or one left from before the mixer
// closed, never indexes the list. A sound that ended by itself stays valid until its channel is
// reused.
bool valid(const AudioVoice& v) {
  auto& s = state();
  return s.open && v.channel >= 0 && static_cast<size_t>(v.channel) < s.generations.size() &&
         s.generations[static_cast<size_t>(v.channel)] == v.generation;
}

// A channel the mixer is not using, growing the channel count when every
// one is busy; -1 when the limit is reached.
int freeChannel() {
  auto& s = state();
  int count = Mix_AllocateChannels(-1);
  if (s.generations.size() < static_cast<size_t>(count)) s.generations.resize(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i)
    if (!Mix_Playing(i)) return i;
  if (count >= kMaxChannels) {
    if (!s.warnedFull)
      logWarning("{} sounds already play at once; further sounds are dropped until one ends", count);
    s.warnedFull = true;
    return -1;
  }
  // Doubles up to the limit. With 16 busy channels it grows to 32 and returns 16, the index of the
  // first new channel.
  int grown = std::min(std::max(count * 2, kFirstChannels), kMaxChannels);
  Mix_AllocateChannels(grown);
  s.generations.resize(static_cast<size_t>(grown), 0);
  return count;
}

std::string lowerExtension(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext;
}

// Widened before shifting, since a high byte moved 24 places could overflow a signed int. The
// bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int64_t le64(const unsigned char* p) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// The length of an Ogg Vorbis or Opus file from its headers alone: the first
// packet gives the sample rate, the granule position of the last page the
// number of samples. Throws LoadError when the file is not an Ogg stream;
// nullopt when the stream's codec is neither.
std::optional<double> oggLength(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 28 || std::memcmp(bytes.data(), "OggS", 4) != 0)
    throw LoadError(file + ": not an Ogg sound file (it does not start with an Ogg page); save it again as Ogg Vorbis or WAV");
  size_t segments = bytes[26];
  // A page header has 27 fixed bytes, the last of them the size of the segment table that follows.
  // With one segment the first packet starts at byte 28.
  size_t packet = 27 + segments;
  double rate = 0;
  std::int64_t skip = 0;
  if (bytes.size() >= packet + 16 && bytes[packet] == 1 && std::memcmp(&bytes[packet + 1], "vorbis", 6) == 0) {
    // The rate follows the type byte, the six letters, a four-byte version and the channel count:
    // 1 + 6 + 4 + 1 = 12.
    rate = le32(&bytes[packet + 12]);
  } else if (bytes.size() >= packet + 12 && std::memcmp(&bytes[packet], "OpusHead", 8) == 0) {
    rate = 48000;  // Opus positions count 48 kHz samples whatever the input rate
    // Samples the decoder discards at the start; they count in the granule position but are not
    // heard. A position of 48312 with a skip of 312 lasts 1 second.
    skip = bytes[packet + 10] | bytes[packet + 11] << 8;
  } else {
    return std::nullopt;
  }
  if (rate <= 0) throw LoadError(file + ": the Ogg stream gives a sample rate of 0; save the file again");
  // Searches backwards for the last page. Starting 14 bytes before the end keeps the 8-byte
  // position at offset 6 inside the buffer.
  for (size_t i = bytes.size() - 14; i-- > 0;) {
    if (std::memcmp(&bytes[i], "OggS", 4) != 0) continue;
    std::int64_t granule = le64(&bytes[i + 6]);
    // A position of -1 means no packet ends on that page, so the search moves on to an earlier
    // one. At 44100 Hz a position of 88200 gives 2 seconds.
    if (granule >= 0) return static_cast<double>(std::max<std::int64_t>(granule - skip, 0)) / rate;
  }
  return 0.0;
}

std::shared_ptr<AudioClip> decodeWithMixer(const std::string& file) {
  auto& s = state();
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) throw LoadError(file + ": the sound file cannot be opened (" + SDL_GetError() + ")");
  // Closed here rather than by the mixer, which forgets to on some errors.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
  SDL_RWclose(rw);
  if (!chunk)
    throw LoadError(file + ": the sound cannot be decoded (" + Mix_GetError() +
                    "); save it again as 16-bit PCM WAV or Ogg Vorbis");
  // The mixer has already converted the samples to the device's format, so the device's numbers
  // apply, not the file's. At 44100 Hz, stereo, 16 bits that is 176400 bytes per second, and
  // 352800 bytes last 2 seconds.
  double bytesPerSecond = static_cast<double>(s.frequency) * s.channels * (SDL_AUDIO_BITSIZE(s.format) / 8);
  double length = bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0;
  std::shared_ptr<void> owned(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  return std::make_shared<AudioClip>(std::move(owned), length);
}

// The clips made here carry no chunk, so startVoice gives an empty voice for them even if sound is
// switched on later.
std::shared_ptr<AudioClip> measureWithoutMixer(const std::string& file) {
  std::string ext = lowerExtension(file);
  if (ext == ".ogg") {
    auto length = oggLength(file);
    if (!length) {
      logWarning("{}: the length of this Ogg file can only be read with a sound device; it counts as 0 seconds", file);
      length = 0.0;
    }
    return std::make_shared<AudioClip>(nullptr, *length);
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes))
    throw LoadError(file + ": the sound cannot be decoded (" + SDL_GetError() +
                    "); save it again as 16-bit PCM WAV");
  SDL_FreeWAV(buffer);
  // SDL_LoadWAV leaves the samples in the file's own format, so here the rate comes from the
  // file's header.
  double bytesPerSecond = static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
  return std::make_shared<AudioClip>(nullptr, bytesPerSecond > 0 ? bytes / bytesPerSecond : 0);
}

}  // namespace

bool AudioSystem::open() {
  auto& s = state();
  if (s.open || s.triedOpen) return audible();
  s.triedOpen = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning("no sound: the audio system cannot start ({}); the app runs silent. Check the system's sound "
               "settings, or set SDL_AUDIODRIVER=dummy to run without a device",
               SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logWarning("no sound: the audio device cannot be opened ({}); the app runs silent. Check the system's sound "
               "settings, or set SDL_AUDIODRIVER=dummy to run without a device",
               Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may settle on another rate or channel count than requested; decodeWithMixer needs
  // the actual values to work out lengths.
  Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
  Mix_AllocateChannels(kFirstChannels);
  s.generations.assign(kFirstChannels, 0);
  s.open = true;
  s.warnedFull = false;
  return audible();
}

void AudioSystem::close() {
  auto& s = state();
  if (s.open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.open = false;
  s.triedOpen = false;
  s.generations.clear();
}

bool AudioSystem::audible() { return state().open && !state().silent; }

void AudioSystem::install(World& world) {
  open();
  registerFileTypes();
  world.addHook(Phase::Draw, [] {
    // A copy: a source that stopped leaves the list.
    for (AudioSource* source : std::vector(state().watched)) source->syncWithMixer();
  });
}

void AudioSystem::registerFileTypes() {
  auto& s = state();
  if (s.fileTypes) return;
  s.fileTypes = true;
  Resources::registerFileType(".wav", [](const std::filesystem::path& p) { return loadFile(p.string()); });
  Resources::registerFileType(".ogg", [](const std::filesystem::path& p) { return loadFile(p.string()); });
}

std::shared_ptr<AudioClip> AudioSystem::loadFile(const std::string& file) {
  std::error_code ec;
  // The error_code form reports failure as false instead of throwing, so callers get a LoadError
  // for a bad path. Folders are refused here too.
  if (!std::filesystem::is_regular_file(file, ec))
    throw LoadError(file + ": the sound file does not exist; check the path and the assets folder");
  return audible() ? decodeWithMixer(file) : measureWithoutMixer(file);
}

void AudioSystem::stopAll() {
  auto& s = state();
  if (!s.open) return;
  Mix_HaltChannel(-1);
  for (auto& g : s.generations) g = ++s.nextGeneration;  // every handed-out voice goes stale
}

void AudioSystem::setSilent(bool silent) {
  // The flag alone only blocks new sounds; those already on the mixer have to be halted. Going
  // back to false does not restart them.
  if (silent) stopAll();
  state().silent = silent;
}

int AudioSystem::playCount(std::string_view clipPath) {
  auto& counts = state().counts;
  // Looked up with find, because indexing would add an entry for each unknown path asked about.
  auto it = counts.find(std::string(clipPath));
  return it == counts.end() ? 0 : it->second;
}

std::vector<AudioPlay> AudioSystem::recentPlays() {
  auto& r = state().recent;
  return {r.begin(), r.end()};
}

void AudioSystem::resetPlayLog() {
  state().counts.clear();
  state().recent.clear();
}

int AudioSystem::channelCount() { return state().open ? Mix_AllocateChannels(-1) : 0; }

AudioVoice AudioSystem::startVoice(const AudioClip& clip, float volume, bool loop) {
  auto& s = state();
  // An empty chunk set to loop would keep a channel forever for nothing.
  if (!audible() || !clip.chunk() || clip.length() <= 0) return {};
  int channel = freeChannel();
  if (channel < 0) return {};
  // Getting a channel arms the warning again, so the next time the mixer fills up it is logged
  // once more.
  s.warnedFull = false;
  Mix_Volume(channel, toMixVolume(volume));
  if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(clip.chunk()), loop ? -1 : 0) < 0) {
    logWarning("the sound {} cannot be played: {}", clip.resourcePath(), Mix_GetError());
    return {};
  }
  // Stamped only after the mixer accepts the sound, which makes voices that held this channel
  // earlier stale.
  std::uint64_t generation = ++s.nextGeneration;
  s.generations[static_cast<size_t>(channel)] = generation;
  return {channel, generation};
}

void AudioSystem::stopVoice(AudioVoice& voice) {
  if (valid(voice)) {
    Mix_HaltChannel(voice.channel);
    // A new number makes other copies of this voice stale at once, not just the one cleared below.
    state().generations[static_cast<size_t>(voice.channel)] = ++state().nextGeneration;
  }
  voice = {};
}

bool AudioSystem::voicePlaying(const AudioVoice& voice) { return valid(voice) && Mix_Playing(voice.channel); }

void AudioSystem::setVoiceVolume(const AudioVoice& voice, float volume) {
  if (valid(voice)) Mix_Volume(voice.channel, toMixVolume(volume));
}

void AudioSystem::notePlay(const AudioClip& clip, const AudioSource& source, bool oneShot) {
  auto& s = state();
  ++s.counts[clip.resourcePath()];
  AudioPlay play;
  play.clip = clip.resourcePath();
  play.source = source.object().path();
  play.oneShot = oneShot;
  // Without a current world the time stays 0.
  if (auto* w = World::currentOrNull()) play.time = w->unscaledTime();
  s.recent.push_back(std::move(play));
  while (s.recent.size() > kKeptPlays) s.recent.pop_front();
}

void AudioSystem::watch(AudioSource& source) {
  auto& w = state().watched;
  // Watching twice keeps one entry, so the hook syncs a source once per run.
  if (std::find(w.begin(), w.end(), &source) == w.end()) w.push_back(&source);
}

void AudioSystem::unwatch(AudioSource& source) {
  auto& w = state().watched;
  w.erase(std::remove(w.begin(), w.end(), &source), w.end());
}

void registerAudioTypes() { TypeRegistry::global().addComponent<AudioSource>("AudioSource"); }

}  // namespace engine
