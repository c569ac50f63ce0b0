/*
 * Turns the stored card count and the per-level "passed" records into the look and clickability of
 * a football level button, and a click into a call of startLevel. UpdateState does the first part
 * anew at each enable, reading the progress store and the label's text, and keeps only the
 * resulting state. The click listener is added at creation and removed at destruction, and OnClick
 * parses the label again instead of relying on anything UpdateState found.
 */
#include "hub/level_button.h"

#include <charconv>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace hub {

int storedCardCount() { return engine::ProgressStore::current().getInt(kCardOpenKey, 0); }

}  // namespace hub

int LevelButton::GetStars() {
  // The tiers are tested from the top down, so the first match is the highest one reached: 25
  // cards fail the test for 30 and return 2, which opens 8 * 2 + 8 = 24 levels.
  const int cards = hub::storedCardCount();
  if (cards >= 30) return 3;
  if (cards >= 20) return 2;
  if (cards >= 10) return 1;
  return 0;
}

int LevelButton::CountOfAvailableLevels() { return 8 * GetStars() + 8; }

void LevelButton::setCardOpen15() { engine::ProgressStore::current().setInt(hub::kCardOpenKey, 15); }

void LevelButton::setCardOpen35() { engine::ProgressStore::current().setInt(hub::kCardOpenKey, 35); }

namespace {

constexpr std::string_view kPassed = "passed";

std::string levelKey(std::string_view number) { return "FootballLevel_" + std::string(number); }

}  // namespace

// Returns the text unparsed. UpdateState builds the level's own key from it as it stands, while
// the key of the level before comes from the parsed number: "6" reads FootballLevel_6 and
// FootballLevel_5.
std::optional<std::string> LevelButton::LevelNum() const {
  if (engine::Label* label = textNumber.get()) return label->text;
  return std::nullopt;
}

std::optional<int> LevelButton::levelNumber() const {
  std::optional<std::string> text = LevelNum();
  if (!text) {
    engine::logError("LevelButton on {}: no number label is set, so the button starts no level", object().path());
    return std::nullopt;
  }
  int n = 0;
  auto [end, fault] = std::from_chars(text->data(), text->data() + text->size(), n);
  // from_chars stops at the first character that is no digit, so the end check is what rejects
  // "12a". Empty text and a number too big for int are reported through fault.
  if (fault != std::errc() || end != text->data() + text->size()) {
    engine::logError("LevelButton on {}: the number label holds \"{}\", which is not a whole number", object().path(),
                     *text);
    return std::nullopt;
  }
  return n;
}

void LevelButton::UpdateState() {
  engine::ProgressStore& store = engine::ProgressStore::current();
  _currentState = GetStars() >= starNeeded ? State::Opened : State::Closed;
  const std::optional<std::string> number = LevelNum();
  const engine::AssetRef<engine::Sprite>* picture = _currentState == State::Opened ? &openedSprite : &closedSprite;
  // Checked after the tier so that it overrides it: a passed level keeps its passed picture even
  // when the stars no longer reach starNeeded.
  if (store.getString(levelKey(number.value_or(""))) == kPassed) {
    _currentState = State::Passed;
    picture = &passedSprite;
  }
  if (engine::Image* image = icon.get()) image->setSprite(picture->asset);

  engine::Button* clickable = button.get();
  if (clickable) clickable->setInteractable(_currentState != State::Closed);
  if (engine::Label* label = textNumber.get()) label->object().setActive(_currentState != State::Closed);

  // Every level but the first waits for the one before it.
  if (number == "1") return;
  // From here on clickability can only be taken away. With a missing or unreadable number n is
  // empty, which counts as previous level not passed, so the button ends up not clickable. The
  // picture and state stay as set above.
  std::optional<int> n = levelNumber();
  const bool previousPassed = n && store.getString(levelKey(std::to_string(*n - 1))) == kPassed;
  if (!previousPassed && clickable) clickable->setInteractable(false);
}

void LevelButton::OnClick() {
  std::optional<int> n = levelNumber();
  if (!n) return;
  // Calling an empty std::function would throw, so an unconnected match is logged and the click
  // dropped.
  if (!startLevel) {
    engine::logWarning("LevelButton on {}: no football match is connected; level {} is not started", object().path(),
                       *n);
    return;
  }
  startLevel(*n - 1);
}

void LevelButton::onCreate() {
  // The listener captures this, so it must not outlive the component; onDestroy removes it by the
  // id kept here.
  if (engine::Button* clickable = button.get()) clickListener_ = clickable->onClick.addListener([this] { OnClick(); });
}

void LevelButton::onEnable() { UpdateState(); }

void LevelButton::onDestroy() {
  if (engine::Button* clickable = button.get(); clickable && clickListener_) clickable->onClick.removeListener(clickListener_);
  clickListener_ = 0;
}

void LevelButton::describe(engine::Describe<LevelButton>& d) {
  d.field("starNeeded", &LevelButton::starNeeded)
      .field("icon", &LevelButton::icon)
      .field("closedSprite", &LevelButton::closedSprite)
      .field("openedSprite", &LevelButton::openedSprite)
      .field("passedSprite", &LevelButton::passedSprite)
      .field("button", &LevelButton::button)
      .field("textNumber", &LevelButton::textNumber)
      .field("_currentState", &LevelButton::_currentState)
      .method("UpdateState", &LevelButton::UpdateState)
      .staticMethod("setCardOpen15", &LevelButton::setCardOpen15)
      .staticMethod("setCardOpen35", &LevelButton::setCardOpen35);
}
