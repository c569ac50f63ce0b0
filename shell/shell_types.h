#pragma once

// Registers the start-up, scene-flow and analytics components and the
// configuration record, so scene files can name them.
void registerShellTypes();
