#pragma once
// A sound: decoded samples and their length. "Sounds/kick" names
// <assets>/Sounds/kick.wav (or .ogg).

#include <memory>
#include <string>

#include "engine/core/codec.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip(std::shared_ptr<void> chunk, double lengthSeconds) : chunk_(std::move(chunk)), length_(lengthSeconds) {}
  // Seconds of sound.
  double length() const { return length_; }
  // The mixer's sample chunk (null where no audio device could be opened).
  void* chunk() const { return chunk_.get(); }

 private:
  std::shared_ptr<void> chunk_;
  double length_;
};

}  // namespace engine
