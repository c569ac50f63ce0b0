#pragma once
// Registers the puzzle game's components (and the jigsaw kit's).
void registerPuzzleTypes();
