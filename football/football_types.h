#pragma once

// Registers the football game's components, its level preset asset type and
// its record type, so scene, template and asset files can name them.
void registerFootballTypes();
