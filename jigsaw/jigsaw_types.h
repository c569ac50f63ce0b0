#pragma once
// Registers the jigsaw kit's components with the reflection registry.
void registerJigsawTypes();
