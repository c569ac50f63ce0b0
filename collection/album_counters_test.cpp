// The collected-card counters and the button that opens at a card count.

#include "collection/album_counters.h"

#include "collection/album_test_support.h"
#include "engine/ui/button.h"

namespace collection::album_test {
namespace {

using CountersTest = AlbumTest;

TEST_F(CountersTest, BothCountersShowTheStoredCountWithAGreyTotalOnTheFirstFrame) {
  struct Case {
    int stored;  // -1: never written
    std::string players, recipes;
  } cases[] = {
      {-1, "Nombre de cartes scanés : 0<color=#8C8C8C>/35</color>", "Collectionné : 0<color=#8C8C8C>/35</color>"},
      {0, "Nombre de cartes scanés : 0<color=#8C8C8C>/35</color>", "Collectionné : 0<color=#8C8C8C>/35</color>"},
      {12, "Nombre de cartes scanés : 12<color=#8C8C8C>/35</color>", "Collectionné : 12<color=#8C8C8C>/35</color>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A key that was never written must read as 0, the same as a stored 0.
    if (c.stored < 0)
      store->deleteKey("CardOpen");
    else
      store->setInt("CardOpen", c.stored);
    engine::Label& playersText = label("PlayersCount");
    engine::Label& recipesText = label("RecipesCount");
    // A text no counter writes, so the check before frames() can tell that neither counter has run
    // yet.
    playersText.text = recipesText.text = "scene text";
    auto& players = *object("Players").addComponent<CardOpen>();
    auto& recipes = *object("Recipes").addComponent<RecettesOpen>();
    // Setting the labels after addComponent is early enough, because the counters read them only
    // at their start step, inside frames().
    players.count = &playersText;
    recipes.count = &recipesText;
    EXPECT_EQ(playersText.text, "scene text") << "the counters fill in at their start step";
    frames();
    EXPECT_EQ(playersText.text, c.players);
    EXPECT_EQ(recipesText.text, c.recipes);
  }
}

TEST_F(CountersTest, ACounterWithoutItsLabelSaysSo) {
  object("Players").addComponent<CardOpen>();
  frames();
  EXPECT_TRUE(logged({"CardOpen on /Canvas/Players", "\"count\" is not set"}));
}

// A car button prepared locked: not clickable, a lock over it, its picture faded.
struct CarButton {
  CarOpen* unlock;
  // Null when car() was called with withButton = false.
  engine::Button* button;
  engine::Image* picture;
  engine::SceneObject* lock;
};

class CarOpenTest : public AlbumTest {
 protected:
  // The unlock is added after the rest, as it would be read from a scene.
  CarButton car(int cardsNeeded, bool withButton = true) {
    engine::SceneObject& o = object("Car");
    // Kept inactive until the fields below are filled. The creation step reads them at once, and
    // with the default card of 0 it would pass the count check while car and look are still unset.
    o.setActive(false);
    engine::Button* button = withButton ? o.addComponent<engine::Button>() : nullptr;
    if (button) button->interactable = false;
    engine::Image& picture = image("Picture", &o);
    picture.color = {0.8f, 0.5f, 0.2f, 0.3f};
    engine::SceneObject& lock = object("Lock", &o);
    auto* unlock = o.addComponent<CarOpen>();
    unlock->car = &picture;
    unlock->look = &lock;
    unlock->card = cardsNeeded;
    // Runs CarOpen's creation step, so the caller can check the result without running a frame.
    // The stored count must therefore be set before car() is called.
    o.setActive(true);
    return {unlock, button, &picture, &lock};
  }
};

TEST_F(CarOpenTest, OpensFromItsCardCountOn) {
  struct Case {
    int collected;
    // 9 and 10 lie on either side of the threshold given to car(10) below.
    bool open;
  } cases[] = {{0, false}, {9, false}, {10, true}, {11, true}, {35, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collected);
    store->setInt("CardOpen", c.collected);
    CarButton b = car(10);
    EXPECT_EQ(b.button->interactable, c.open);
    EXPECT_EQ(b.lock->activeSelf(), !c.open);
    // The reference is filled only on unlock, so a locked car still holds null here.
    EXPECT_EQ(b.unlock->active.get(), c.open ? b.button : nullptr);
    const engine::Color expected{0.8f, 0.5f, 0.2f, c.open ? 1.0f : 0.3f};
    EXPECT_EQ(b.picture->color, expected) << "only the alpha changes";
    // Each case builds its own car, since the unlock is decided once, at creation, and does not
    // follow the next stored count.
    engine::World::current().destroyImmediate(b.unlock->object());
  }
}

TEST_F(CarOpenTest, AnOpenCarWithoutAButtonIsReportedAndStaysLocked) {
  // 20 is past the needed 10, so the unlock gets beyond the count check and looks for the button.
  // Below 10 it would return early and report nothing.
  store->setInt("CardOpen", 20);
  CarButton b = car(10, false);
  EXPECT_TRUE(logged({"CarOpen on /Canvas/Car", "no Button"}));
  // The lock and the picture both exist here; they stay as they were because the button is looked
  // up before either is changed.
  EXPECT_TRUE(b.lock->activeSelf());
  EXPECT_FLOAT_EQ(b.picture->color.a, 0.3f);
}

}  // namespace
}  // namespace collection::album_test
