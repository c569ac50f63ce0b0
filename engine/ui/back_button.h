#pragma once
// Escape as the screen's way back. On a desktop people press Escape to leave
// a page, close a notice or go back a screen; the scenes already have a
// button for each of these, so Escape presses the one the user could press
// now: the topmost back button that a pointer pressing its centre would
// reach (active, interactable, on the screen, neither clipped away nor
// covered). A component that acts on Escape itself (a game's pause) takes
// the key first with Input::useKeyDown("Escape"), since the interface
// system looks only after every frame step and routine.

#include <string_view>

namespace engine {

class Button;
class World;

// A button is a way back when its object is named so: BackButton (a page's
// or a screen's "Retour"), Close or CloseButton (a popup's), OkButton (a
// notice's only button), LevelsButton (a game's way back to its level list).
bool isBackButtonName(std::string_view objectName);

// The back button Escape would press now; nullptr when the screen has none.
Button* topmostBackButton(World& world);

// Presses it when Escape went down this frame and nothing used the key;
// true when a button was pressed.
bool pressBackButtonOnEscape(World& world);

}  // namespace engine
