// The football level list: closed, open and passed buttons, the rule that
// a level waits for the one before it, and a click that starts the match.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "football/football_test_support.h"
#include "hub/level_button.h"

namespace football_test {
namespace {

// Gives each state a sprite of its own; the tests compare sprite pointers, so the colours do not
// matter. Buttons hang under list, so hiding list hides them too.
class LevelList : public PitchTest {
 protected:
  LevelList() {
    closed = sprite({90, 90, 90, 255});
    opened = sprite({0, 160, 0, 255});
    passed = sprite({240, 200, 0, 255});
    list = &SceneObject::create("LevelList");
  }
  static std::shared_ptr<engine::Sprite> sprite(engine::Color32 c) {
    return std::make_shared<engine::Sprite>(engine::Texture::filled(2, 2, c));
  }

  // Button `number` ("1" for the first level), built inactive and then shown.
  LevelButton& button(const std::string& number, int starNeeded) {
    SceneObject& o = SceneObject::create("Level" + number, list);
    // A button works out its state from its fields and the store when it is shown, so everything
    // below must be set before setActive(true).
    o.setActive(false);
    auto* image = SceneObject::create("Icon", &o).addComponent<engine::Image>();
    auto* label = SceneObject::create("Number", &o).addComponent<engine::Label>();
    label->text = number;
    auto* click = o.addComponent<engine::Button>();
    auto* b = o.addComponent<LevelButton>();
    b->starNeeded = starNeeded;
    b->icon = engine::Ref<engine::Image>(image);
    b->closedSprite = {closed, "Football/UI/closed"};
    b->openedSprite = {opened, "Football/UI/opened"};
    b->passedSprite = {passed, "Football/UI/passed"};
    b->button = engine::Ref<engine::Button>(click);
    b->textNumber = engine::Ref<engine::Label>(label);
    o.setActive(true);
    return *b;
  }
  static bool clickable(const LevelButton& b) { return b.button->interactable; }
  static bool numberShown(const LevelButton& b) { return b.textNumber->object().activeSelf(); }
  const engine::Sprite* shown(const LevelButton& b) const { return b.icon->sprite.get(); }
  // Hides and shows the list again, as leaving and coming back does.
  void showListAgain() {
    list->setActive(false);
    list->setActive(true);
  }

  std::shared_ptr<engine::Sprite> closed, opened, passed;
  SceneObject* list = nullptr;
};

// Two rules meet here: a stored pass or the tier gives the state, and the pass of the level before
// decides the click unless the button is closed. Level 12 stored as passed without 11 shows Passed
// even with 0 cards, yet cannot be clicked. Level 1 has no level before it, so the tier alone
// decides.
TEST_F(LevelList, EachButtonShowsItsStateFromTheTierAndTheStoredPasses) {
  using State = LevelButton::State;
  struct Case {
    const char* what;
    int cards;
    const char* number;
    int starNeeded;
    std::vector<int> passedLevels;
    State state;
    bool clickable, numberShown;
  };
  // Tier 1 takes 10 cards: the two rows for level 9 differ in having 9 or 10 cards, and just the
  // second opens.
  const Case cases[] = {
      {"level 1, tier reached, nothing passed", 0, "1", 0, {}, State::Opened, true, true},
      {"level 1, tier not reached", 0, "1", 1, {}, State::Closed, false, false},
      {"open, previous not passed", 0, "2", 0, {}, State::Opened, false, true},
      {"open, previous passed", 0, "2", 0, {1}, State::Opened, true, true},
      {"closed although the previous is passed", 9, "9", 1, {8}, State::Closed, false, false},
      {"passed above the tier, previous passed", 0, "12", 2, {11, 12}, State::Passed, true, true},
      {"passed above the tier, previous not passed", 0, "12", 2, {12}, State::Passed, false, true},
      {"tier reached by the card count", 10, "9", 1, {8}, State::Opened, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passes from earlier rows would leak into this one; clearing 1 to 32 covers the highest
    // number used, 12. The store must be filled before button() shows the button, since the state
    // is read then.
    for (int n = 1; n <= 32; ++n) store().deleteKey("FootballLevel_" + std::to_string(n));
    store().setInt("CardOpen", c.cards);
    for (int n : c.passedLevels) store().setString("FootballLevel_" + std::to_string(n), "passed");
    LevelButton& b = button(c.number, c.starNeeded);
    EXPECT_EQ(b.CurrentState(), c.state);
    const auto* expected = c.state == State::Passed ? passed.get() : c.state == State::Opened ? opened.get() : closed.get();
    EXPECT_EQ(shown(b), expected);
    EXPECT_EQ(clickable(b), c.clickable);
    EXPECT_EQ(numberShown(b), c.numberShown);
  }
}

// Button number 3 becomes index 2, while the label and the template name stay 1-based. Level 2 is
// stored first, or the button could not be clicked.
TEST_F(LevelList, AClickStartsTheMatchAtThatLevel) {
  store().setString("FootballLevel_2", "passed");
  LevelButton& third = button("3", 0);
  ASSERT_TRUE(clickable(third));
  third.button->onClick.invoke();
  EXPECT_EQ(manager->Level(), 2);
  EXPECT_EQ(levelLabel->text, "3");
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  EXPECT_EQ(level()->name(), "Level_3");
}

TEST_F(LevelList, PassingALevelShowsItPassedAndOpensTheNextOnTheNextShowing) {
  LevelButton& first = button("1", 0);
  LevelButton& second = button("2", 0);
  LevelButton& ninth = button("9", 1);  // needs 10 cards
  store().setString("FootballLevel_8", "");
  ASSERT_FALSE(clickable(second));
  first.button->onClick.invoke();
  ASSERT_GE(runUntil([] { return playerController::canShoot; }, 60), 0);
  shoot({-2, 0, 0});
  ASSERT_GE(runUntil([&] { return manager->goalHappened; }, 120), 0);
  EXPECT_EQ(store().getString("FootballLevel_1"), "passed");
  EXPECT_EQ(first.CurrentState(), LevelButton::State::Opened) << "an enabled button does not follow the store";

  // With level 8 passed, the tier is the one thing left that can keep the ninth button closed, so
  // the last check tests that rule by itself.
  store().setString("FootballLevel_8", "passed");
  // Toggling the parent shows all three buttons anew, which is when they read the store again.
  showListAgain();
  EXPECT_EQ(first.CurrentState(), LevelButton::State::Passed);
  EXPECT_EQ(shown(first), passed.get());
  EXPECT_TRUE(clickable(second));
  EXPECT_FALSE(clickable(ninth)) << "its previous level is passed but the tier is not reached";
}

TEST_F(LevelList, ALabelWithoutANumberStartsNothing) {
  LevelButton& odd = button("deux", 0);
  EXPECT_FALSE(clickable(odd));
  EXPECT_TRUE(logged("holds \"deux\", which is not a whole number"));
  // Invoking the event directly goes past interactable, so the handler itself must refuse a label
  // that gives no number.
  odd.button->onClick.invoke();
  run(30);
  EXPECT_EQ(level(), nullptr);
}

}  // namespace
}  // namespace football_test
