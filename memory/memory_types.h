#pragma once

// Registers the memory game's components and its panel skin asset, so scene
// files can name them.
void registerMemoryTypes();
