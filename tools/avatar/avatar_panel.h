#pragma once
// The main menu's avatar pieces: the editor tab and the avatar shown on the
// home panel, both drawn from the pictures of make_avatar and the options
// of avatar_palette.h.

#include "tools/support/scene_json.h"

namespace avatar_scene {

// The editor: the preview with the account label and the name field, the
// five rows of options under their tabs, the save button.
scene::Json avatarPanel();
// The stored avatar on the home panel.
scene::Json homeAvatar();

}  // namespace avatar_scene
