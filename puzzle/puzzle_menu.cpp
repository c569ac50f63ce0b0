/*
 * Sets up the screens around the levels from two stored numbers, the card count and the level
 * progress. The card count gives a tier, looked up in a separate column for the list, the next
 * panel and the stars, so the same count can mean different tiers on different screens. The list
 * and the next panel combine the tier with progress, and the next panel also passes its levels on
 * to PuzzleLevelSetter. All three read the store once in onCreate, so a later change shows only on
 * a newly created screen.
 */
#include "puzzle/puzzle_menu.h"

#include <array>
#include <string>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/text/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "puzzle/puzzle_level.h"
#include "puzzle/puzzle_progress.h"

namespace {

using puzzle::TierColumn;

// Scene lists may be shorter than the code expects or hold unset references; both give nullptr, so
// callers need a single test.
template <class T>
T* at(const std::vector<engine::Ref<T>>& list, size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

struct ListTier {
  const char* text;  // nullptr: the scene's own
  int litStars;
  int buttons;       // -1: every button
  // When false, the lock pictures stay as the scene has them, even on buttons that become
  // pressable.
  bool unlockPictures;
};

// By tier 1 to 4.
constexpr std::array<ListTier, 4> kListTiers{{
    {nullptr, 0, 4, false},
    {"Niveau 2 : Tu as 10 puzzles disponibles", 1, 10, true},
    {"Niveau 3 : Tu as 15 puzzles disponibles ", 2, 14, true},
    {"Niveau 4 : Tu as 20 puzzles disponibles ", 3, -1, true},
}};

}  // namespace

void PuzzleLevelOpen::describe(engine::Describe<PuzzleLevelOpen>& d) {
  d.field("level", &PuzzleLevelOpen::level)
      .field("levelInfo", &PuzzleLevelOpen::levelInfo)
      .field("stars", &PuzzleLevelOpen::stars)
      .field("starOn", &PuzzleLevelOpen::starOn);
}

void PuzzleLevelOpen::onCreate() {
  // Tier 1 sits at index 0, and the index is not checked, so tier() must stay within 1 to 4.
  const ListTier& t = kListTiers[static_cast<size_t>(puzzle::tier(TierColumn::List, puzzle::storedCards()) - 1)];
  if (t.text)
    if (auto* label = levelInfo.get()) label->text = t.text;
  for (int s = 0; s < t.litStars; ++s)
    if (auto* image = at(stars, static_cast<size_t>(s)); image && starOn) image->setSprite(starOn.asset);
  // The scene's list may be shorter than the tier allows. With 19 buttons, tier 3 handles 14 and
  // tier 4 all 19.
  const size_t count = t.buttons < 0 ? level.size() : std::min(level.size(), static_cast<size_t>(t.buttons));
  for (size_t i = 0; i < count; ++i) {
    engine::Button* button = level[i].get();
    if (!button) continue;
    // Buttons are only ever switched on here, so the scene must start them locked. With 3 levels
    // of progress, buttons 0, 1 and 2 open.
    if (static_cast<int>(i) < puzzle::storedProgress()) button->setInteractable(true);
    // The lock picture goes by tier alone, whatever the progress. The count is checked first
    // because child 1 may not exist.
    if (t.unlockPictures && button->object().childCount() > 1) button->object().child(1).setActive(false);
  }
}

void NextPuzzle::describe(engine::Describe<NextPuzzle>& d) {
  d.field("level", &NextPuzzle::level)
      .field("icon", &NextPuzzle::icon)
      .field("setLevel", &NextPuzzle::setLevel)
      .field("nextLevel", &NextPuzzle::nextLevel)
      .field("activButt", &NextPuzzle::activButt)
      .field("look", &NextPuzzle::look)
      .field("CurrentLevel", &NextPuzzle::CurrentLevel);
}

void NextPuzzle::onCreate() {
  const int n = PuzzleLoader::CurrentLevel;
  CurrentLevel = n;
  const int lastInTier = puzzle::lastLevelOfTier(puzzle::tier(TierColumn::NextPanel, puzzle::storedCards()));
  for (size_t k = 0; k < 2; ++k) {
    const int next = n + 1 + static_cast<int>(k);
    const size_t index = static_cast<size_t>(next);
    const bool exists = next >= 0 && index < level.size() && level[index];
    // Picture and setter are filled for any level that exists, even if its button stays locked
    // below.
    if (exists) {
      if (auto* image = at(nextLevel, k); image && index < icon.size() && icon[index]) image->setSprite(icon[index].asset);
      if (auto* setter = at(setLevel, k)) {
        setter->level = level[index];
        setter->levelNum = next;
      }
    }
    // Progress is one more than the highest level won, so the win must be stored before this panel
    // is created. After level 3 with progress 4, level 4 is reached and level 5 is not.
    const bool open = exists && next <= lastInTier && next <= puzzle::storedProgress();
    if (auto* overlay = at(look, k)) overlay->setActive(!open);
    if (auto* button = at(activButt, k)) button->setInteractable(open);
  }
}

void StarFilling::describe(engine::Describe<StarFilling>& d) { d.field("star", &StarFilling::star); }

void StarFilling::onCreate() {
  const int c = puzzle::storedCards();
  float fill[3];
  // Each tier fills one star and leaves the earlier ones full: 9 cards give 0.9 of the first, 15
  // give half of the second, 29 give 9 / 15 = 0.6 of the third. The last tier returns before the
  // loop, since fill holds no values then, and the scene's amounts stay.
  switch (puzzle::tier(TierColumn::Stars, c)) {
    case 1: fill[0] = static_cast<float>(c) / 10, fill[1] = 0, fill[2] = 0; break;
    case 2: fill[0] = 1, fill[1] = static_cast<float>(c - 10) / 10, fill[2] = 0; break;
    case 3: fill[0] = 1, fill[1] = 1, fill[2] = static_cast<float>(c - 20) / 15; break;
    default: return;
  }
  for (size_t i = 0; i < 3; ++i)
    if (auto* o = at(star, i))
      if (auto* image = o->getComponent<engine::Image>()) image->fillAmount = fill[i];
}

void HintPuzzle::describe(engine::Describe<HintPuzzle>& d) {
  d.field("hint", &HintPuzzle::hint)
      .field("icon", &HintPuzzle::icon)
      .field("hintOn", &HintPuzzle::hintOn)
      .field("hintOff", &HintPuzzle::hintOff)
      .field("on", &HintPuzzle::on)
      .method("show", &HintPuzzle::show);
}

void HintPuzzle::onStart() {
  if (engine::SceneObject* tip = engine::World::current().find("/BackgroundTip")) hint = engine::Ref<engine::SceneObject>(tip);
  if (auto* image = getComponent<engine::Image>()) icon = engine::Ref<engine::Image>(image);
}

void HintPuzzle::show() {
  // Looks again if onStart found nothing, so a tip added to the scene later still works.
  if (!hint)
    if (engine::SceneObject* tip = engine::World::current().findPath("/BackgroundTip")) hint = engine::Ref<engine::SceneObject>(tip);
  if (auto* image = icon.get()) {
    // The icon shows the state this press brings about, not what the next press will do.
    const auto& picture = on ? hintOn : hintOff;
    if (picture) image->setSprite(picture.asset);
  }
  if (auto* tip = hint.get()) tip->setActive(on);
  else engine::logWarning("HintPuzzle on {}: there is no BackgroundTip object to show; add one at the scene's root", object().path());
  // Flips even when no tip was found, so the icon keeps alternating.
  on = !on;
}
