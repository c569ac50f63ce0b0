#pragma once
// The football level button. For now it holds the star rule every part of
// the app applies to the collected-card count, and the developer commands
// that set that count; the button's own behaviour joins it with the
// football game.
//
// Star tier from the count stored under "CardOpen" (0 when never stored):
//   fewer than 10 (negative too)  0    8 football levels
//   10 to 19                      1   16
//   20 to 29                      2   24
//   30 or more                    3   32
//
// In a scene file (developer commands, reached by the automation protocol
// and the scene-editing tools, never by the app's screens):
//   {"target": "/Levels/Button1", "component": "LevelButton", "method": "setCardOpen35"}

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace hub {

// The store key of the collected-card count.
inline constexpr std::string_view kCardOpenKey = "CardOpen";

// The collected-card count as stored, 0 when never stored.
int storedCardCount();

}  // namespace hub

class LevelButton : public engine::Component {
 public:
  // 0..3, from the stored count.
  static int GetStars();
  // 8 × GetStars() + 8.
  static int CountOfAvailableLevels();

  // Developer commands: store 15 or 35 collected cards.
  static void setCardOpen15();
  static void setCardOpen35();

  static void describe(engine::Describe<LevelButton>& d);
};
