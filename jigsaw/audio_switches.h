#pragma once
// The music and sound switches, shared by every game that has them: one
// integer each in the progress store, above 0 meaning on. While a key is
// absent the game leaves its player as its scene made it.

#include <optional>

namespace jigsaw {

inline constexpr const char* kMusicKey = "MusicPlayer";
inline constexpr const char* kSoundKey = "SoundPlayer";

// The stored switch, or none when it was never set.
std::optional<bool> storedSwitch(const char* key);
// Stores 1 or 0.
void storeSwitch(const char* key, bool on);

}  // namespace jigsaw
