#pragma once
// Makes the hub's components known to scene files by name: LevelButton,
// LevelOpenInfo, LevelInfo, LevelChange, LevelScroller, SwitchLayouts,
// MenuState and Mark. Calling it again does nothing.

void registerHubTypes();
