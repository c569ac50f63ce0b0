/*
 * Handles the small interface parts: the exit and rating windows, the rating stars, pressed
 * captions, the tab underline and a movable effect. ExitMenu and RateStars work together through
 * the static ExitMenu::stars, a zero-based index that a pressed star writes, every star reads each
 * frame, and RateGame finally judges. Opening the exit menu resets that index and chooses between
 * the rating and the exit window from the configuration and the stored "RateGame" value. The other
 * widgets stand alone and act when their methods are called.
 */
#include "runner/widgets.h"

#include <string>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/store/progress_store.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "hub/menu_state.h"
#include "runner/score.h"
#include "shell/data.h"
#include "shell/startup.h"

namespace runner {
namespace {

// A reference without an object is ignored, so a window that is not set simply does not open.
void openWindow(const engine::Ref<MenuState>& m) {
  if (MenuState* s = m.get()) s->OpenMenu();
}
void closeWindow(const engine::Ref<MenuState>& m) {
  if (MenuState* s = m.get()) s->CloseMenu();
}
// Gives null both for an empty reference and for an object without a Mark, so callers need one
// check only.
Mark* markOf(const engine::Ref<engine::SceneObject>& o) { return o ? o->getComponent<Mark>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- ExitMenu

void ExitMenu::OpenMenu() {
  // Index 4 fills the stars with sibling indexes 0 to 4, so the window starts with the fifth star
  // chosen.
  stars = 4;
  const Data* data = Initialization::data.get();
  // The null test must come first, as the next one reads data. A nonzero stored value means the
  // question was already answered, so the exit window opens directly.
  if (!data || !data->active.rateGame || engine::ProgressStore::current().getInt("RateGame", 0) != 0) {
    openWindow(exitMenu);
    return;
  }
  openWindow(rateMenu);
  if (!data->rateGame.getRateReward) return;
  if (engine::SceneObject* badge = mark.get()) {
    // The label is expected two levels down, as first child of the first child. Both counts are
    // tested because child(0) is used on each level.
    if (badge->childCount() > 0 && badge->child(0).childCount() > 0)
      if (auto* l = badge->child(0).child(0).getComponent<engine::Label>()) l->setText(std::to_string(data->rateGame.rateRewardAmount));
    if (Mark* m = markOf(mark)) m->OpenMark();
  }
}

void ExitMenu::RateGame() {
  const Data* data = Initialization::data.get();
  if (!data) {
    engine::logError("{}: the configuration record \"Data/Data\" is not loaded, so the rating cannot be sent; the exit window opens instead",
                     description());
    openWindow(exitMenu);
  } else if (stars < data->rateGame.minStars - 1) {
    // stars counts from 0 and minStars from 1. With minStars 4 the limit is 3, so the third star
    // (index 2) leads to the exit window and the fourth (index 3) to the store page.
    openWindow(exitMenu);
  } else {
    // The store page goes to the platform's link opener as one argument, never through a shell.
    engine::platform::openLink(std::string(kStoreLink) + data->rateGame.productName);
    if (data->rateGame.getRateReward) {
      Rewards::ShowReward(data->rateGame.rateRewardAmount);
      if (Mark* m = markOf(mark)) m->CloseMark();
    }
  }
  // Reached on all three paths, so a low rating or an absent configuration also counts as
  // answered, and OpenMenu does not ask again.
  closeWindow(rateMenu);
  engine::ProgressStore::current().setInt("RateGame", 1);
}

void ExitMenu::describe(engine::Describe<ExitMenu>& d) {
  d.field("rateMenu", &ExitMenu::rateMenu)
      .field("exitMenu", &ExitMenu::exitMenu)
      .field("mark", &ExitMenu::mark)
      .method("OpenMenu", &ExitMenu::OpenMenu)
      .method("RateGame", &ExitMenu::RateGame);
}

// ---------------------------------------------------------------- RateStars

void RateStars::Pressed() { ExitMenu::stars = object().siblingIndex(); }

void RateStars::onFrame() {
  auto* image = getComponent<engine::Image>();
  if (!image) return;
  // Stars up to and including the chosen index are filled: after a press on index 2, stars 0 to 2
  // show starFill and the rest star. The sprite is assigned only when its asset differs, which
  // avoids a write every frame.
  const auto& want = ExitMenu::stars < object().siblingIndex() ? star : starFill;
  if (image->sprite.asset != want.asset) image->sprite = want;
}

void RateStars::describe(engine::Describe<RateStars>& d) {
  d.field("star", &RateStars::star).field("starFill", &RateStars::starFill).method("Pressed", &RateStars::Pressed);
}

// ---------------------------------------------------------------- ButtonText

void ButtonText::onStart() {
  textRect = engine::Ref<engine::RectTransform>(getComponent<engine::RectTransform>());
  // The resting position is taken once, at start. Up returns to it, even if the object was moved
  // elsewhere since.
  pos = object().localPosition();
}

void ButtonText::Down() {
  // Counted from the resting position, not the current one, so a second Down without an Up does
  // not push the caption further.
  object().setLocalPosition({pos.x + static_cast<float>(offsetX), pos.y - static_cast<float>(offsetY), pos.z});
}

void ButtonText::Up() { object().setLocalPosition(pos); }

void ButtonText::describe(engine::Describe<ButtonText>& d) {
  d.field("offsetX", &ButtonText::offsetX)
      .field("offsetY", &ButtonText::offsetY)
      .method("Down", &ButtonText::Down)
      .method("Up", &ButtonText::Up);
}

// ---------------------------------------------------------------- MoveLine

void MoveLine::moveLine(int numOfLayuot) {
  if (button.size() < 2) {
    engine::logError("{} needs its two tab captions in button (it has {})", description(), button.size());
    return;
  }
  // The f suffix matters: 60 / 255 in integers would be 0, and the colour would turn black.
  const engine::Color chosen{60 / 255.0f, 94 / 255.0f, 168 / 255.0f, 1};
  const engine::Color other{154 / 255.0f, 154 / 255.0f, 154 / 255.0f, 128 / 255.0f};
  // Any number other than 0 selects the second tab.
  const bool first = numOfLayuot == 0;
  if (engine::Label* l = button[0].get()) l->color = first ? chosen : other;
  if (engine::Label* l = button[1].get()) l->color = first ? other : chosen;
  engine::Label* caption = button[first ? 0 : 1].get();
  engine::RectTransform* underline = line.get();
  // The captions are already recoloured here, so the tabs still show the choice when there is no
  // underline to move.
  if (!caption || !underline) return;
  // The underline becomes a child of the chosen caption before the tween starts, so one fixed
  // offset serves both tabs.
  underline->object().setParent(&caption->object(), true);
  engine::tween::anchoredPosition(*underline, {-8.4f, -16.4f}, duration);
}

void MoveLine::describe(engine::Describe<MoveLine>& d) {
  d.field("line", &MoveLine::line)
      .field("button", &MoveLine::button)
      .field("duration", &MoveLine::duration)
      .method("moveLine", &MoveLine::moveLine);
}

// ---------------------------------------------------------------- MoveFx

void MoveFx::onCreate() { target = engine::Ref<engine::SceneObject>(&object()); }

void MoveFx::move() {
  engine::SceneObject* effect = fx.get();
  engine::SceneObject* to = target.get();
  if (!effect || !to) return;
  // Moved under this object first and switched on afterwards, so the effect does not become active
  // at its previous place. Objects sharing one effect take it from each other.
  effect->setParent(to, false);
  effect->setActive(true);
}

void MoveFx::describe(engine::Describe<MoveFx>& d) { d.field("fx", &MoveFx::fx).method("move", &MoveFx::move); }

}  // namespace runner
