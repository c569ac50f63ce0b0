// The screens around the levels: the hub's list and its tier text and
// stars, the tier stars by card count, the win panel's next buttons, the
// win raising the stored progress, and the tip button.

#include "jigsaw/jigsaw_test_support.h"

#include "engine/text/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "puzzle/puzzle_level.h"
#include "puzzle/puzzle_menu.h"
#include "puzzle/puzzle_progress.h"
#include "puzzle/puzzle_types.h"

namespace jigsaw_test {
namespace {

// Builds small copies of the menu screens in code and checks what they make of given card counts
// and progress. The helpers list() and nextPanel() assemble a panel detached from the world, wire
// its references and only then attach it, because onCreate reads the fields at that moment. For
// the same reason progress() and PuzzleLoader::CurrentLevel must be set before a panel is built.
// The level and icon objects are shared by the panels, so tests can compare pointers to see which
// one was assigned.
class PuzzleMenu : public JigsawTest {
 protected:
  PuzzleMenu() {
    registerPuzzleTypes();
    // The chosen level is static and outlives a test, so it is reset here and again in the
    // destructor; otherwise one test's choice would leak into the next.
    PuzzleLoader::CurrentPuzzle = nullptr;
    PuzzleLoader::CurrentLevel = 0;
    starOn_ = rampPicture(8, 8);
    for (int i = 0; i < puzzle::kLevelCount; ++i) {
      auto level = std::make_shared<PuzzleLevel>();
      level->timeForLevel = static_cast<float>(100 + i);
      levels_.push_back(level);
      icons_.push_back(rampPicture(4 + i, 4));
    }
  }
  ~PuzzleMenu() override {
    PuzzleLoader::CurrentPuzzle = nullptr;
    PuzzleLoader::CurrentLevel = 0;
  }
  // Writes the store keys by their literal names, so a renamed key in the code would show up as a
  // failure.
  void progress(int cards, int completed) {
    store().setInt("CardOpen", cards);
    store().setInt("LevelPuzzleComplete", completed);
  }

  // The hub's list of 19 buttons (levels 1 to 19), each with a caption and a lock.
  PuzzleLevelOpen& list() {
    auto root = SceneObject::createDetached("PuzzlePanel");
    auto* open = root->addComponent<PuzzleLevelOpen>();
    open->levelInfo = engine::Ref<engine::Label>(root->addComponent<engine::Label>());
    // A text of its own lets the tier 1 cases prove that the label is left alone.
    open->levelInfo->text = "scene text";
    open->starOn.asset = starOn_;
    for (int s = 0; s < 3; ++s) {
      auto star = SceneObject::createDetached("Star");
      star->setParent(root.get(), false);
      open->stars.emplace_back(star->addComponent<engine::Image>());
    }
    for (int i = 0; i < 19; ++i) {
      auto b = SceneObject::createDetached("Level");
      b->setParent(root.get(), false);
      auto* button = b->addComponent<engine::Button>();
      // Starts locked, so any button found pressable later was opened by onCreate.
      button->interactable = false;
      // The order matters: the lock must be child 1, the one the list hides, with the caption
      // before it as child 0.
      for (const char* child : {"Caption", "Lock"}) SceneObject::createDetached(child)->setParent(b.get(), false);
      open->level.emplace_back(button);
    }
    return *world.attach(root).getComponent<PuzzleLevelOpen>();
  }

  NextPuzzle& nextPanel(size_t levelCount = puzzle::kLevelCount) {
    auto root = SceneObject::createDetached("WinPanel");
    auto* next = root->addComponent<NextPuzzle>();
    for (size_t i = 0; i < levelCount; ++i) {
      next->level.push_back({levels_[i], "Puzzle/Levels/Level_" + std::to_string(i)});
      next->icon.push_back({icons_[i], ""});
    }
    for (int k = 0; k < 2; ++k) {
      auto b = SceneObject::createDetached("Next");
      b->setParent(root.get(), false);
      next->setLevel.emplace_back(b->addComponent<PuzzleLevelSetter>());
      next->nextLevel.emplace_back(b->addComponent<engine::Image>());
      next->activButt.emplace_back(b->addComponent<engine::Button>());
      auto lock = SceneObject::createDetached("Lock");
      // Starts hidden, so an overlay found showing was switched on by onCreate.
      lock->setActive(false);
      lock->setParent(b.get(), false);
      next->look.emplace_back(lock.get());
    }
    return *world.attach(root).getComponent<NextPuzzle>();
  }

  std::shared_ptr<engine::Sprite> starOn_;
  std::vector<std::shared_ptr<PuzzleLevel>> levels_;
  std::vector<std::shared_ptr<engine::Sprite>> icons_;
};

TEST_F(PuzzleMenu, TheListOpensByTierAndProgress) {
  // The lock pictures follow the tier and the pressable buttons follow both tier and progress.
  // With 10 cards and 3 completed, ten locks go but three buttons open; with 19 completed the
  // tier's ten are the limit. With 9 cards four buttons open while no lock is removed.
  struct Case {
    int cards, completed;
    const char* text;
    int litStars;
    int unlockedPictures;  // buttons whose lock is gone
    int interactable;      // buttons made pressable
  } cases[] = {
      {0, 0, "scene text", 0, 0, 0},
      {9, 19, "scene text", 0, 0, 4},
      {10, 3, "Niveau 2 : Tu as 10 puzzles disponibles", 1, 10, 3},
      {10, 19, "Niveau 2 : Tu as 10 puzzles disponibles", 1, 10, 10},
      {20, 19, "Niveau 3 : Tu as 15 puzzles disponibles ", 2, 14, 14},
      {30, 19, "Niveau 4 : Tu as 20 puzzles disponibles ", 3, 19, 19},
      {35, 7, "Niveau 4 : Tu as 20 puzzles disponibles ", 3, 19, 7},
  };
  for (const Case& c : cases) {
    progress(c.cards, c.completed);
    PuzzleLevelOpen& open = list();
    EXPECT_EQ(open.levelInfo->text, c.text) << c.cards;
    // The first litStars stars must hold the lit sprite and the others must not, so one star too
    // many fails as well.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(open.stars[static_cast<size_t>(s)]->sprite.get() == starOn_.get(), s < c.litStars) << c.cards;
    int unlocked = 0, pressable = 0;
    for (auto& b : open.level) {
      unlocked += b->object().child(1).activeSelf() ? 0 : 1;
      pressable += b->interactable ? 1 : 0;
    }
    EXPECT_EQ(unlocked, c.unlockedPictures) << c.cards;
    EXPECT_EQ(pressable, c.interactable) << c.cards << " cards, " << c.completed << " completed";
    // A panel evaluates once, so each case removes its own and builds a new one.
    world.destroyImmediate(open.object());
  }
}

TEST_F(PuzzleMenu, TheStarsFillByCardCount) {
  // The counts sit on and between the tier borders: 10 fills the first star exactly, 15 gives (15
  // - 10) / 10 = 0.5 of the second and 35 gives (35 - 20) / 15 = 1 for the third. At 40 nothing is
  // written and the marker -1 remains.
  struct Case {
    int cards;
    float fill[3];
  } cases[] = {{0, {0, 0, 0}}, {9, {0.9f, 0, 0}}, {10, {1, 0, 0}}, {15, {1, 0.5f, 0}}, {20, {1, 1, 0}}, {29, {1, 1, 0.6f}}, {35, {1, 1, 1}}, {40, {-1, -1, -1}}};
  for (const Case& c : cases) {
    progress(c.cards, 0);
    auto root = SceneObject::createDetached("Stars");
    auto* filling = root->addComponent<StarFilling>();
    for (int s = 0; s < 3; ++s) {
      auto star = SceneObject::createDetached("Star");
      star->addComponent<engine::Image>()->fillAmount = -1;  // untouched shows as -1
      star->setParent(root.get(), false);
      filling->star.emplace_back(star.get());
    }
    world.attach(root);
    // The amounts are checked right after attaching, with no frame run, so they must be set during
    // creation.
    for (size_t s = 0; s < 3; ++s) EXPECT_NEAR(filling->star[s]->getComponent<engine::Image>()->fillAmount, c.fill[s], 1e-5) << c.cards;
    world.destroyImmediate(filling->object());
  }
}

TEST_F(PuzzleMenu, TheNextButtonsOpenOnlyLevelsThatExistInTheTierAndAreReached) {
  // A button needs its level to exist, to lie in the tier and to be reached, and the rows break
  // these conditions in turn. With 12 cards, level 8 and progress 9, level 9 opens and level 10 is
  // not reached; after level 9 with progress 10, level 10 is reached but the tier ends at 9.
  struct Case {
    int cards, level, completed;
    bool open0, open1;
  } cases[] = {
      {0, 0, 1, true, false},    // just won level 0: level 1 open, level 2 not reached
      {0, 1, 3, true, true},
      {5, 3, 4, true, false},    // level 5 lies beyond the first tier
      {5, 3, 9, true, false},    // replaying level 3 never opens level 5 with few cards
      {9, 4, 9, false, false},   // the tier's last level
      {12, 8, 9, true, false},
      {12, 9, 10, false, false},
      {32, 13, 19, true, false},   // 30 to 34 cards: the next panel still caps at 15 levels
      {32, 14, 19, false, false},
      {35, 13, 15, true, true},
      {35, 18, 19, true, false},   // level 19 is the last
      {35, 19, 20, false, false},  // nothing after the last level
  };
  for (const Case& c : cases) {
    progress(c.cards, c.completed);
    // Set before nextPanel() because the panel copies the number while it is being created.
    PuzzleLoader::CurrentLevel = c.level;
    NextPuzzle& next = nextPanel();
    EXPECT_EQ(next.CurrentLevel, c.level);
    const bool open[2] = {c.open0, c.open1};
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(next.activButt[k]->interactable, open[k]) << "level " << c.level << ", button " << k << ", cards " << c.cards;
      // The overlay must be the exact opposite of the button, so no button is both open and
      // covered.
      EXPECT_EQ(next.look[k]->activeSelf(), !open[k]) << "level " << c.level << ", button " << k;
      const size_t target = static_cast<size_t>(c.level) + 1 + k;
      // Levels past the end have nothing to assign. Those that exist must be wired even when the
      // button is locked, so open[k] plays no part here.
      if (target < levels_.size()) {
        EXPECT_EQ(next.setLevel[k]->level.get(), levels_[target].get());
        EXPECT_EQ(next.setLevel[k]->levelNum, static_cast<int>(target));
        EXPECT_EQ(next.nextLevel[k]->sprite.get(), icons_[target].get());
      }
    }
    world.destroyImmediate(next.object());
  }
}

TEST_F(PuzzleMenu, WinningRaisesTheProgressOnlyWhenHigher) {
  // The rows cover a first win, a replay far below the stored value, an equal value (level 7 gives
  // 8 and 8 stays) and the last level, which brings progress to 20.
  struct Case {
    int level, before, after;
  } cases[] = {{0, 0, 1}, {4, 4, 5}, {3, 9, 9}, {7, 8, 8}, {19, 19, 20}};
  for (const Case& c : cases) {
    store().setInt("LevelPuzzleComplete", c.before);
    PuzzleLoader::CurrentLevel = c.level;
    // A bare loader without a scene object is enough, since levelWon uses only the static level
    // number and the store.
    PuzzleLoader loader;
    loader.levelWon();
    EXPECT_EQ(store().getInt("LevelPuzzleComplete"), c.after) << c.level;
  }
}

TEST_F(PuzzleMenu, ALevelButtonChoosesItsLevelForTheWholeRun) {
  auto* setter = SceneObject::create("Button").addComponent<PuzzleLevelSetter>();
  // Asset and number are set separately on the button; nothing derives one from the other, so both
  // are checked below.
  setter->level.asset = levels_[6];
  setter->levelNum = 6;
  setter->SetCurrentLevel();
  EXPECT_EQ(PuzzleLoader::CurrentPuzzle.get(), levels_[6].get());
  EXPECT_EQ(PuzzleLoader::CurrentLevel, 6);
}

TEST_F(PuzzleMenu, TheTipButtonHidesTheTipFirstThenShowsIt) {
  SceneObject& tip = SceneObject::create("BackgroundTip");
  auto root = SceneObject::createDetached("TipButton");
  auto* image = root->addComponent<engine::Image>();
  auto* hint = root->addComponent<HintPuzzle>();
  // Two separate sprites, so the pointer checks can tell which one the icon shows.
  hint->hintOn.asset = rampPicture(3, 3);
  hint->hintOff.asset = rampPicture(5, 5);
  world.attach(root);
  // One frame lets onStart find the tip and the button's own image, so the first press can already
  // change both.
  run(1);
  // The flag starts as false and each press applies it before flipping it, so this press hides the
  // tip and the next one shows it.
  hint->show();
  EXPECT_FALSE(tip.activeSelf());
  EXPECT_EQ(image->sprite.get(), hint->hintOff.get());
  hint->show();
  EXPECT_TRUE(tip.activeSelf());
  EXPECT_EQ(image->sprite.get(), hint->hintOn.get());
}

}  // namespace
}  // namespace jigsaw_test
