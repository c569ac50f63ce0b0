/*
 * Builds the notice's panel by hand, creates the component with various saved counts and marks,
 * and compares the panel, texts, pictures, events and marks afterwards. The component does all its
 * work in onCreate, so a test has to fill the store before it creates the notice. Pictures are
 * compared by pointer, each being a separate sprite made for the test.
 */
#include <gtest/gtest.h>

#include <map>

#include "collection/notif_open_card.h"
#include "collection/scanning_test_support.h"

namespace collection::scan_test {
namespace {

using Brindle::Analytics::NotifOpenCard;

// The sprite is made in memory and the path is only attached to it, so no picture file is needed.
engine::AssetRef<engine::Sprite> sprite(const std::string& path) {
  engine::AssetRef<engine::Sprite> r;
  r.asset = std::make_shared<engine::Sprite>(engine::Texture::filled(2, 2, {}));
  r.path = path;
  return r;
}

// The notice panel as the main menu has it, the stars showing the scene's picture.
class NoticeTest : public ScanningTest {
 protected:
  NoticeTest() {
    panel = &engine::SceneObject::create("Panel");
    // Starts closed, so an open panel can only be the notice's doing.
    panel->setActive(false);
    head = engine::SceneObject::create("Head", panel).addComponent<engine::Label>();
    head->text = "Félicitations !";
    messag = engine::SceneObject::create("Message", panel).addComponent<engine::Label>();
    salute = engine::SceneObject::create("Salute", panel).addComponent<engine::Image>();
    salute->sprite = saluteScene;
    for (const char* n : {"Star1", "Star2"}) {
      stars.push_back(engine::SceneObject::create(n, panel).addComponent<engine::Image>());
      stars.back()->sprite = starScene;
    }
  }

  // Created as the main menu's loading creates it.
  NotifOpenCard& createNotice() {
    auto& o = engine::SceneObject::create("Notice");
    // The object stays inactive while its fields are filled, so that onCreate runs only at the
    // activation below, with everything in place.
    o.setActive(false);
    auto* n = o.addComponent<NotifOpenCard>();
    n->notifPanel = panel;
    n->head = head;
    n->messag = messag;
    n->salute = salute;
    for (auto* s : stars) n->stars.emplace_back(s);
    // The order matters, since the component picks by index: setStars(1, 0) for 20 cards gives a
    // full star, then an empty one.
    n->starsValue = {emptyStar, fullStar};
    n->saluteEnd = trophy;
    o.setActive(true);
    return *n;
  }

  engine::SceneObject* panel = nullptr;
  engine::Label* head = nullptr;
  engine::Label* messag = nullptr;
  engine::Image* salute = nullptr;
  std::vector<engine::Image*> stars;
  engine::AssetRef<engine::Sprite> starScene = sprite("Scene/star"), saluteScene = sprite("Scene/salute");
  engine::AssetRef<engine::Sprite> emptyStar = sprite("Scanning/star_empty"), fullStar = sprite("Scanning/star_full");
  engine::AssetRef<engine::Sprite> trophy = sprite("Scanning/trophy");
};

TEST_F(NoticeTest, ShowsEachMilestoneOnceWithItsTextStarsAndEvents) {
  const std::string t10 = "Tu as scanné 10 cartes.\n Un nouveau niveau est disponible\n pour chaque jeu !";
  const std::string t20 = "Tu as scanné 20 cartes.\n Un nouveau niveau est disponible\n pour chaque jeu !";
  const std::string t35 = "Tu es un champion, tu as obtenu\n tous les stickers des joueurs de foot !";
  const auto* none = static_cast<const engine::Sprite*>(nullptr);
  // In the row with 25 cards the 10 mark is already there, so only the 20 event is expected; in
  // the row with 35 cards and no marks all four events are sent but just the last text remains.
  struct Case {
    const char* what;
    int cards;
    std::map<std::string, int> marks;
    std::vector<std::string> events;
    std::string message;  // "" : the panel stays closed
    std::string head;
    const engine::Sprite *star0, *star1, *salutePicture;  // nullptr: as the scene has it
  } cases[] = {
      {"9 cards", 9, {}, {}, "", "Félicitations !", none, none, none},
      {"10 cards, first time", 10, {}, {"User_Open_10_Card"}, t10, "Félicitations !", none, none, none},
      {"10 cards again", 10, {{"Notif_10", 10}}, {}, "", "Félicitations !", none, none, none},
      {"25 cards after the 10 notice", 25, {{"Notif_10", 10}}, {"User_Open_20_Card"}, t20, "Félicitations !",
       fullStar.get(), emptyStar.get(), none},
      {"35 cards without any notice", 35, {},
       {"User_Open_10_Card", "User_Open_20_Card", "User_Open_30_Card", "User_Open_35_Card"}, t35, "BRAVO !",
       fullStar.get(), fullStar.get(), trophy.get()},
      {"35 cards, all seen", 35, {{"Notif_10", 10}, {"Notif_20", 20}, {"Notif_30", 30}, {"Notif_35", 35}}, {}, "",
       "Félicitations !", none, none, none},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one store and one panel. A mark left by an earlier case would suppress a
    // notice, and a leftover text or picture could pass for a new one, so all of it is put back
    // first.
    for (const char* key : {"Notif_10", "Notif_20", "Notif_30", "Notif_35"}) store->deleteKey(key);
    for (auto& [key, value] : c.marks) store->setInt(key, value);
    store->setInt("CardOpen", c.cards);
    panel->setActive(false);
    messag->text = "";
    head->text = "Félicitations !";
    salute->sprite = saluteScene;
    for (auto* s : stars) s->sprite = starScene;
    // Sent events pile up over the cases, so the number so far is kept and only those after it are
    // compared.
    auto sent = events().size();

    auto& notice = createNotice();
    EXPECT_EQ(notice.card, c.cards);
    EXPECT_EQ(panel->activeSelf(), !c.message.empty());
    EXPECT_EQ(messag->text, c.message);
    EXPECT_EQ(head->text, c.head);
    EXPECT_EQ(stars[0]->sprite.get(), c.star0 ? c.star0 : starScene.get());
    EXPECT_EQ(stars[1]->sprite.get(), c.star1 ? c.star1 : starScene.get());
    EXPECT_EQ(salute->sprite.get(), c.salutePicture ? c.salutePicture : saluteScene.get());
    auto all = events();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(sent), all.end()), c.events);
    // Every milestone reached is marked, whether shown now or before.
    const std::pair<int, const char*> milestones[] = {{10, "Notif_10"}, {20, "Notif_20"}, {30, "Notif_30"}, {35, "Notif_35"}};
    // A mark holds the milestone's own number, not the card total: after the case with 25 cards
    // the marks read 10, 20, 0 and 0.
    for (const auto& [count, key] : milestones) EXPECT_EQ(store->getInt(key), c.cards >= count ? count : 0) << key;
  }
}

TEST_F(NoticeTest, ASecondCreationAfterTheFirstShowsNothing) {
  store->setInt("CardOpen", 10);
  createNotice();
  EXPECT_TRUE(panel->activeSelf());
  // Closed by hand, so that the check after the second creation shows whether the notice opened it
  // again.
  panel->setActive(false);
  createNotice();
  EXPECT_FALSE(panel->activeSelf());
  // Two creations, one event: the second finds "Notif_10" at 10 and returns before it touches
  // anything.
  EXPECT_EQ(events(), std::vector<std::string>{"User_Open_10_Card"});
  EXPECT_TRUE(logged("Analytic trigger: User_Open_10_Card"));
}

// At 20 cards both the 10 and the 20 notice are due. The check runs for the higher one before
// either is shown, so the missing star also holds back the 10 notice, which needs no stars. The
// head and salute stay unset because only the 35 notice asks for them.
TEST_F(NoticeTest, TooFewStarsAreReportedAndNothingIsMarked) {
  store->setInt("CardOpen", 20);
  auto& o = engine::SceneObject::create("Notice");
  o.setActive(false);
  auto* n = o.addComponent<NotifOpenCard>();
  n->notifPanel = panel;
  n->messag = messag;
  n->stars = {stars[0]};
  n->starsValue = {emptyStar, fullStar};
  o.setActive(true);  // the engine logs a failing creation step
  // The exception from onCreate does not reach the test, so the log is where its message can be
  // seen.
  EXPECT_TRUE(logged("NotifOpenCard on /Notice: \"stars\" has 1 entries but needs at least 2"))
      << ::testing::PrintToString(engine::loggedLines());
  EXPECT_FALSE(panel->activeSelf());
  // Asks for the key itself, since a default of 0 would look the same as a stored 0.
  EXPECT_FALSE(store->hasKey("Notif_10"));
  EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace collection::scan_test
