#pragma once
// Makes the text components known to scene files by name.

namespace engine {

// Registers "Label" and "InputField". Safe to call more than once.
void registerTextTypes();

}  // namespace engine
