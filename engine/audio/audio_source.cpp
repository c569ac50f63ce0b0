/*
 * Tracks each sound twice: by the unscaled clock, which alone decides isPlaying(), and by a mixer
 * voice, which may not exist. play() and playOneShot() start voices and have the system watch this
 * source; syncWithMixer() then retires what has ended, passes on the volume and ends the watch
 * once no voice is left. Stopping, disabling and destroying all go through stopSounds().
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

namespace {
// Frame times add up in floating point; a clip that lasts exactly as long
// as the frames that ran has ended.
constexpr double kTimeSlack = 1e-9;
// How long the mixer may go on after a sound's time on the clock is over:
// the device plays a little behind the frame loop.
constexpr double kHeardTail = 0.1;
}  // namespace

AudioSource::~AudioSource() { stopSounds(); }

double AudioSource::now() const {
  auto* w = World::currentOrNull();
  return w ? w->unscaledTime() : 0;
}

float AudioSource::heardVolume(float scale) const { return mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> c) {
  clip.path = c ? c->resourcePath() : std::string();
  clip.asset = std::move(c);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  AudioSystem::stopVoice(voice_);
  playing_ = clip.asset;
  playingFlag_ = playing_ != nullptr;
  if (!playing_) {
    // One-shots may still be sounding, and they need the per-frame update.
    if (oneShots_.empty()) AudioSystem::unwatch(*this);
    return;
  }
  loopingPlay_ = loop;
  startedAt_ = now();
  voice_ = AudioSystem::startVoice(*playing_, heardVolume(), loopingPlay_);
  // Noted even when no voice was started, so the play log is the same without a device.
  AudioSystem::notePlay(*playing_, *this, false);
  if (voice_) AudioSystem::watch(*this);
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& oneShot) { playOneShot(oneShot.asset, 1); }

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || !oneShot) return;
  std::erase_if(oneShots_, [](const OneShot& s) { return !AudioSystem::voicePlaying(s.voice); });
  AudioVoice voice = AudioSystem::startVoice(*oneShot, heardVolume(volumeScale), false);
  AudioSystem::notePlay(*oneShot, *this, true);
  if (!voice) return;
  oneShots_.push_back({voice, volumeScale, now() + oneShot->length(), oneShot});
  AudioSystem::watch(*this);
}

void AudioSource::stop() { stopSounds(); }

void AudioSource::stopSounds() {
  AudioSystem::stopVoice(voice_);
  for (auto& s : oneShots_) AudioSystem::stopVoice(s.voice);
  oneShots_.clear();
  playing_.reset();
  playingFlag_ = false;
  AudioSystem::unwatch(*this);
}

bool AudioSource::isPlaying() const {
  if (!playingFlag_ || !playing_) return false;
  // A 0.5 s clip started at 2 ends at 2.5; the slack lets a sum of frame times just below 2.5
  // count as the end.
  return loopingPlay_ || now() < startedAt_ + playing_->length() - kTimeSlack;
}

double AudioSource::playbackTime() const {
  if (!isPlaying()) return 0;
  double t = now() - startedAt_;
  double length = playing_->length();
  return loopingPlay_ && length > 0 ? std::fmod(t, length) : t;
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stopSounds(); }

void AudioSource::onDestroy() { stopSounds(); }

void AudioSource::onFrame() { syncWithMixer(); }

void AudioSource::syncWithMixer() {
  double t = now();
  if (playingFlag_ && !isPlaying()) playingFlag_ = false;
  if (voice_) {
    // The clock may already have cleared the flag while the voice sounds on for up to kHeardTail.
    // playing_ must be kept until then, since its length is read here and the mixer reads its
    // samples.
    bool over = !playingFlag_ && t >= startedAt_ + playing_->length() + kHeardTail;
    if (over || !AudioSystem::voicePlaying(voice_)) AudioSystem::stopVoice(voice_);
  }
  if (!playingFlag_ && !voice_) playing_.reset();
  AudioSystem::setVoiceVolume(voice_, heardVolume());
  std::erase_if(oneShots_, [t](OneShot& s) {
    // A one-shot is kept only while both hold: the mixer still plays it and its time plus the tail
    // is not over.
    if (AudioSystem::voicePlaying(s.voice) && t < s.endsAt + kHeardTail) return false;
    AudioSystem::stopVoice(s.voice);
    return true;
  });
  for (auto& s : oneShots_) AudioSystem::setVoiceVolume(s.voice, heardVolume(s.scale));
  if (!voice_ && oneShots_.empty()) AudioSystem::unwatch(*this);
}

}  // namespace engine
