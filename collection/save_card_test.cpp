/*
 * Follows a card from being found to its popup, with time advanced by the frame driver instead of
 * real waiting. Most tests start at the image target, whose found event leads to SaveCard::save();
 * that writes the store at once and schedules openPopup(). The checks therefore come in two steps,
 * the store right after the finding and the popup, vibration and analytics event once four seconds
 * have been run. Faulty data, a refused write and a scene change each interrupt this path at a
 * different point.
 */
#include <gtest/gtest.h>

#include <limits>

#include "collection/save_card.h"
#include "collection/scanning_test_support.h"
#include "engine/store/store_test_support.h"

namespace collection::scan_test {
namespace {

using Brindle::Analytics::SaveCard;

// One card, index 2 of the picture list, bound to one popup. The constructor runs a frame so that
// the start steps are over before a test reports the card as found.
class SaveCardTest : public ScanningTest {
 protected:
  SaveCardTest() {
    popup = makePopup();
    target = &makeCard("card_02", popup, "Tiago Albernaz", 2);
    driver.runFrames(1);  // start step: the content is hidden
  }
  engine::SceneObject& content() const { return target->object().child(0); }

  Popup popup;
  ExtensionImageTarget* target = nullptr;
};

TEST_F(SaveCardTest, FindingACardCountsItOnceAndOpensItsPopupFourSecondsLater) {
  // save() treats an empty key as not yet collected, which is what keyBefore sets up. In the last
  // case min(max, max - 1) + 1 gives max again, so the count stays put instead of overflowing.
  struct Case {
    const char* what;
    const char* keyBefore;
    int countBefore, countAfter;
  } cases[] = {{"first recognition", "", 4, 5},
               {"already collected", "true", 7, 7},
               {"count already at its largest", "", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->setString("Tiago Albernaz", c.keyBefore);
    store->setInt("CardOpen", c.countBefore);
    popup.panel->setActive(false);
    // Vibrations and events add up over the cases, so each case compares against its own starting
    // values.
    int vibrated = vibrations();
    auto sent = events().size();

    target->onTrackingFound();
    EXPECT_EQ(store->getString("Tiago Albernaz"), "true");
    EXPECT_EQ(store->getInt("CardOpen"), c.countAfter);
    EXPECT_TRUE(content().activeSelf()) << "the content is shown on the card";

    // 3.98 and then 0.03 more seconds bracket the delay of 4.0 from both sides.
    driver.runSeconds(3.98);
    EXPECT_FALSE(popup.panel->activeSelf()) << "not before 4 seconds";
    EXPECT_EQ(vibrations(), vibrated);
    driver.runSeconds(0.03);
    ASSERT_TRUE(popup.panel->activeSelf());
    EXPECT_EQ(popup.picture->sprite.get(), pictures->cardOpen[2].get());
    EXPECT_EQ(popup.frame->color, (engine::Color{0.55f, 0.78f, 0.92f, 1}));
    EXPECT_EQ(popup.name->text, "Tiago Albernaz");
    EXPECT_EQ(vibrations(), vibrated + 1);
    ASSERT_EQ(events().size(), sent + 1);
    EXPECT_EQ(events().back(), "Scan_Card_2");
    EXPECT_TRUE(logged("Analytic trigger: Scan_Card_2"));
    // Ends the tracking, so that the next case begins with a card that is not in view.
    target->onTrackingLost();
  }
}

TEST_F(SaveCardTest, FoundLostAndFoundAgainWithinFourSecondsOpensThePopupTwiceAndCountsOnce) {
  store->setInt("CardOpen", 3);
  target->onTrackingFound();
  driver.runSeconds(1);
  target->onTrackingLost();
  EXPECT_FALSE(content().activeSelf());
  driver.runSeconds(1);
  target->onTrackingFound();
  EXPECT_EQ(store->getInt("CardOpen"), 4);

  // The findings were at 0 and 2 seconds, so their popups are due at 4 and 6. This run stops at
  // 4.05, between the two, and the later one stops at 6.05. Losing the card does not cancel a
  // scheduled popup.
  driver.runSeconds(2.05);  // 4 s after the first finding, though the card was lost meanwhile
  EXPECT_TRUE(popup.panel->activeSelf());
  EXPECT_EQ(vibrations(), 1);
  EXPECT_EQ(events().size(), 1u);
  popup.panel->setActive(false);  // the user closes it
  driver.runSeconds(2);
  EXPECT_TRUE(popup.panel->activeSelf());
  EXPECT_EQ(vibrations(), 2);
  EXPECT_EQ(events(), (std::vector<std::string>{"Scan_Card_2", "Scan_Card_2"}));
  EXPECT_EQ(store->getInt("CardOpen"), 4);
}

TEST_F(SaveCardTest, WithoutAnEventNameThePopupOpensAndNothingIsSent) {
  auto* save = target->object().getComponent<SaveCard>();
  // An absent name differs from an empty one, which openPopup() would still send.
  save->analyticEvent.reset();
  target->onTrackingFound();
  driver.runSeconds(4.01);
  EXPECT_TRUE(popup.panel->activeSelf());
  EXPECT_EQ(vibrations(), 1);
  EXPECT_TRUE(events().empty());
}

TEST_F(SaveCardTest, FaultyCardDataIsReportedByNameAndChangesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(SaveCard&);
    const char* error;
    bool counted;  // the fault shows only when the popup opens
  } cases[] = {
      {"picture index past the end", [](SaveCard& s) { s.id = 35; }, "id 35 is not an index of the 35 card pictures of Cards/DataCardOpen", true},
      {"negative picture index", [](SaveCard& s) { s.id = -1; }, "id -1 is not an index", true},
      {"no picture list", [](SaveCard& s) { s.dataCardOpen = {}; }, "\"dataCardOpen\" is not set", true},
      {"no popup", [](SaveCard& s) { s.popup.reset(); }, "\"popup\" is not set", true},
      {"no name label", [](SaveCard& s) { s.playerName.reset(); }, "\"playerName\" is not set", true},
      {"no name", [](SaveCard& s) { s.name.clear(); }, "\"name\" is empty", false},
  };
  // Each case gets its own SaveCard on an object named after it, which lets the log check tell
  // whose fault was reported. The popup is shared, so one wrongly opened would show here.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& holder = engine::SceneObject::create(c.what);
    auto& save = addSaveCard(holder, popup, "Awa Sagnane", 1);
    c.spoil(save);
    store->setInt("CardOpen", 0);
    // Without the key the card counts as new, so save() raises the count again in each case that
    // gets past the name check.
    store->deleteKey("Awa Sagnane");
    engine::clearLoggedLines();
    // As the scene calls it: through the found binding, which logs failures.
    engine::callBoundListener({&holder, "SaveCard", "save", nullptr}, nullptr);
    driver.runSeconds(4.01);
    EXPECT_TRUE(logged(c.error)) << "log: " << ::testing::PrintToString(engine::loggedLines());
    EXPECT_TRUE(logged(std::string("SaveCard on /") + c.what));
    // An empty name fails in save() before the store is touched, leaving 0. The other faults
    // surface in openPopup(), four seconds after the card was counted, leaving 1.
    EXPECT_EQ(store->getInt("CardOpen"), c.counted ? 1 : 0);
    EXPECT_FALSE(popup.panel->activeSelf());
    EXPECT_EQ(vibrations(), 0);
    EXPECT_TRUE(events().empty());
  }
}

// The card's key and its count are one write: when the count cannot be
// written, the card is not kept as collected either, so the next finding
// counts it instead of calling it "already collected" for good.
TEST_F(SaveCardTest, ACountThatCannotBeWrittenLeavesTheCardToBeCountedNextTime) {
  // This must come before the trigger: it creates the row, so that the count written by save() is
  // an update, which is what the trigger refuses.
  store->setInt("CardOpen", 4);
  engine::store_test::query(store->file(),
               "CREATE TRIGGER refuse BEFORE UPDATE ON store WHEN NEW.key = 'CardOpen' "
               "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END");
  target->onTrackingFound();
  // save() writes the key before the count, so an empty key here shows that the first write was
  // undone with the second.
  EXPECT_EQ(store->getString("Tiago Albernaz"), "");
  EXPECT_EQ(store->getInt("CardOpen"), 4);
  EXPECT_TRUE(logged("the disk gave up"));
  driver.runSeconds(4.01);
  EXPECT_TRUE(popup.panel->activeSelf()) << "the popup still opens";
  target->onTrackingLost();

  engine::store_test::query(store->file(), "DROP TRIGGER refuse");
  target->onTrackingFound();
  EXPECT_EQ(store->getString("Tiago Albernaz"), "true");
  EXPECT_EQ(store->getInt("CardOpen"), 5);
}

// Two scenes made in code: the scanning scene with one card, and a menu.
class TwoScenes : public engine::SceneSource {
 public:
  // build() answers by position in names(): 0 is the scanning scene, 1 the menu.
  explicit TwoScenes(std::shared_ptr<DataCardOpen> pictures) : pictures_(std::move(pictures)) {}
  std::vector<std::string> names() const override { return {"Scanning", "MainMenu"}; }
  std::vector<std::shared_ptr<engine::SceneObject>> build(int index, const std::shared_ptr<const void>&) override {
    if (index == 1) return {engine::SceneObject::createDetached("Menu")};
    auto popup = engine::SceneObject::createDetached("Popup");
    popup->setActive(false);
    auto card = engine::SceneObject::createDetached("Card");
    auto* frame = card->addComponent<engine::Image>();
    card->setParent(popup.get());
    auto holder = engine::SceneObject::createDetached("Card_05");
    auto* save = holder->addComponent<SaveCard>();
    // openPopup() needs these four references, a picture list and a valid index. With all of them
    // set, a popup that stays away cannot be blamed on faulty card data.
    save->popup = popup.get();
    save->player = frame;
    save->card = frame;
    save->playerName = popup->addComponent<engine::Label>();
    save->dataCardOpen.asset = pictures_;
    save->name = "Lou Quéméner";
    save->id = 5;
    save->analyticEvent = "Scan_Card_5";
    return {popup, holder};
  }

 private:
  std::shared_ptr<DataCardOpen> pictures_;
};

TEST_F(SaveCardTest, LeavingTheSceneWithinFourSecondsCancelsThePopup) {
  world.setSceneSource(std::make_shared<TwoScenes>(pictures));
  world.loadScene("Scanning");
  world.applyPendingLoad();
  auto* save = world.findObjectOfType<SaveCard>();
  ASSERT_NE(save, nullptr);
  // Called directly, as this scene has no image target to report a finding.
  save->save();
  EXPECT_EQ(store->getString("Lou Quéméner"), "true") << "the card stays collected";
  driver.runSeconds(2);
  world.loadScene("MainMenu");
  // Two seconds before the change and three after make five, past the moment the popup was due.
  // The count of 1 below shows that the collecting itself was kept.
  driver.runSeconds(3);
  EXPECT_EQ(world.activeScene().name(), "MainMenu");
  EXPECT_EQ(vibrations(), 0);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(store->getInt("CardOpen"), 1);
}

}  // namespace
}  // namespace collection::scan_test
