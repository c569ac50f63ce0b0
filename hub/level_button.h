#pragma once
// The football level button, and the star rule every part of the app
// applies to the collected-card count (with the developer commands that set
// that count).
//
// A button shows its level closed, open or passed and starts an open level
// when clicked. Its state is computed each time it is enabled, so the list
// is up to date whenever it is shown again:
//   open when the star tier reaches starNeeded, else closed;
//   passed, whatever the tier, when "FootballLevel_<n>" holds "passed";
//   clickable and numbered unless closed; and, for every level but "1",
//   clickable only once "FootballLevel_<n - 1>" holds "passed".
// The label's text is the level's 1-based number and its identity. A click
// hands the 0-based level to `startLevel`, which the football game
// connects to its match manager.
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

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace hub {

// The store key of the collected-card count.
inline constexpr std::string_view kCardOpenKey = "CardOpen";

// The collected-card count as stored, 0 when never stored.
int storedCardCount();

}  // namespace hub

class LevelButton : public engine::Component {
 public:
  enum class State { Closed = 0, Opened = 1, Passed = 2, Inactive = 3 };

  // 0..3, from the stored count.
  static int GetStars();
  // 8 × GetStars() + 8.
  static int CountOfAvailableLevels();

  // Developer commands: store 15 or 35 collected cards.
  static void setCardOpen15();
  static void setCardOpen35();

  int starNeeded = 0;
  engine::Ref<engine::Image> icon;
  engine::AssetRef<engine::Sprite> closedSprite;
  engine::AssetRef<engine::Sprite> openedSprite;
  engine::AssetRef<engine::Sprite> passedSprite;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Label> textNumber;

  // Starts the level with the given 0-based index; connected by the
  // football game, whose match manager the list drives.
  inline static std::function<void(int)> startLevel;

  State CurrentState() const { return _currentState; }
  void UpdateState();

  void onCreate() override;
  void onEnable() override;
  void onDestroy() override;

  static void describe(engine::Describe<LevelButton>& d);

 private:
  // The label's text, or nothing without a label.
  std::optional<std::string> LevelNum() const;
  // The level's 1-based number, or nothing (logged) when the label holds none.
  std::optional<int> levelNumber() const;
  void OnClick();

  State _currentState = State::Closed;
  engine::ListenerId clickListener_ = 0;
};
