// The lives row: icons made from a template, pooled when the row shrinks.

#include <memory>
#include <string>
#include <vector>

#include "football/football_test_support.h"

namespace football_test {
namespace {

// Fixture with a row under test and an icon template that is detached from the scene, so the
// template itself is not counted among the row's children.
class LivesRow : public FootballTest {
 protected:
  LivesRow() {
    // The two pictures are separate sprite objects, which lets picture() tell them apart by
    // comparing pointers.
    full = std::make_shared<engine::Sprite>(engine::Texture::filled(4, 4, {255, 0, 0, 255}));
    empty = std::make_shared<engine::Sprite>(engine::Texture::filled(4, 4, {80, 80, 80, 255}));
    icon = detached("LifeIcon");
    auto* image = icon->addComponent<engine::Image>();
    auto* life = icon->addComponent<Life>();
    life->image = engine::Ref<engine::Image>(image);
    life->fullyLife.asset = full;
    life->emptyLife.asset = empty;
    row = SceneObject::create("Lives").addComponent<LifeSystem>();
    row->prefab = football::ObjectTemplate<Life>(icon, "Football/LifeIcon");
  }

  // "F" for a filled icon, "e" for an empty one, in sibling order; shown icons only.
  std::string picture() const {
    std::string out;
    for (auto& child : row->object().children()) {
      // Pooled icons stay children of the row, so inactive ones have to be skipped here.
      if (child->isDestroyed() || !child->activeSelf()) continue;
      Life* life = child->getComponent<Life>();
      const bool showsFull = life->image->sprite.asset == full;
      EXPECT_EQ(showsFull, life->IsFully()) << "the picture follows the flag";
      out += life->IsFully() ? "F" : "e";
    }
    return out;
  }
  // Counts all children, hidden icons and foreign objects included, which is how the tests see
  // whether a new icon was made.
  size_t iconsMade() const { return row->object().childCount(); }

  std::shared_ptr<engine::Sprite> full, empty;
  std::shared_ptr<SceneObject> icon;
  LifeSystem* row = nullptr;
};

TEST_F(LivesRow, GrowsShrinksAndReusesPooledIcons) {
  row->SetMaxLifes(3);
  EXPECT_EQ(picture(), "FFF");
  EXPECT_EQ(iconsMade(), 3u);
  EXPECT_EQ(row->pooledCount(), 0u);

  row->SetMaxLifes(2);
  EXPECT_EQ(picture(), "FF");
  EXPECT_EQ(row->pooledCount(), 1u);
  // Shrinking takes icons from the back, so the pooled one is the third child, index 2.
  Life* pooled = row->object().child(2).getComponent<Life>();
  EXPECT_FALSE(pooled->object().activeSelf());
  EXPECT_FALSE(pooled->IsFully()) << "pooled icons are kept empty";

  row->SetMaxLifes(3);
  EXPECT_EQ(picture(), "FFF");
  EXPECT_EQ(iconsMade(), 3u) << "the pooled icon is reused, none is made";
  // Comparing the pointer proves that the very same icon came back, not just an equal number of
  // them.
  EXPECT_EQ(row->shownLives().back(), pooled);
}

TEST_F(LivesRow, CurrentLifeIsClampedToTheRowAndFillsFromTheLeft) {
  struct Case {
    int current;
    const char* shown;
  };
  for (Case c : {Case{5, "FFF"}, Case{3, "FFF"}, Case{2, "FFe"}, Case{1, "Fee"}, Case{0, "eee"}, Case{-1, "eee"}}) {
    SCOPED_TRACE(c.current);
    // The row is refilled for each case, so no case depends on what the one before it left.
    row->SetMaxLifes(3);
    row->SetCurrentLife(c.current);
    EXPECT_EQ(picture(), c.shown);
  }
}

TEST_F(LivesRow, AReusedIconComesBackAtTheEndOfTheRow) {
  row->SetMaxLifes(3);
  row->SetMaxLifes(1);
  // Something else joins the row's object meanwhile: reused icons still go last.
  SceneObject::create("Decoration", &row->object());
  // Call the icons A, B, C and the decoration D. Shrinking to 1 pools C, then B, leaving the
  // children as A B C D. Growing takes B first and moves it last, then C, which gives A D B C,
  // while the row holds A B C.
  row->SetMaxLifes(3);
  std::vector<Life*> inSiblingOrder;
  for (auto& child : row->object().children())
    if (Life* life = child->getComponent<Life>(); life && child->activeSelf()) inSiblingOrder.push_back(life);
  EXPECT_EQ(inSiblingOrder, row->shownLives()) << "the display order is the row's order";
  EXPECT_EQ(row->shownLives().back()->object().siblingIndex(), static_cast<int>(row->object().childCount()) - 1);
  EXPECT_EQ(iconsMade(), 4u) << "three icons and the decoration";
}

TEST_F(LivesRow, ANegativeOrZeroCountEmptiesTheRowWithoutLooping) {
  row->SetMaxLifes(2);
  // The request for -4 lives counts as 0 and moves both icons to the pool. The later request for 0
  // finds the row already at that length and returns early.
  row->SetMaxLifes(-4);
  EXPECT_EQ(picture(), "");
  EXPECT_EQ(row->pooledCount(), 2u);
  row->SetMaxLifes(0);
  EXPECT_EQ(picture(), "");
}

// Growth must stop after the first failed attempt instead of trying until three icons exist.
TEST_F(LivesRow, WithoutATemplateNothingIsShownAndTheFaultIsNamed) {
  row->prefab = {};
  row->SetMaxLifes(3);
  EXPECT_EQ(iconsMade(), 0u);
  EXPECT_TRUE(logged("no life icon template is set"));
}

}  // namespace
}  // namespace football_test
