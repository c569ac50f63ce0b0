// The board chooser: one board of its list given to a game controller,
// once per enabling, with the warnings of a missing controller or index.

#include "jigsaw/jigsaw_test_support.h"

#include "puzzle/puzzle_pause.h"
#include "puzzle/puzzle_types.h"

namespace jigsaw_test {
namespace {

class BoardChoice : public JigsawTest {
 protected:
  BoardChoice() { registerPuzzleTypes(); }

  // A board template of its own, outside every scene.
  jigsaw::BoardTemplate boardTemplate(const std::string& name, int columns) {
    auto root = SceneObject::createDetached(name);
    auto* b = root->addComponent<PuzzleController>();
    b->picture.asset = rampPicture(columns * 40, 80);
    b->columns = columns;
    b->rows = 2;
    return {root, name};
  }

  // The chooser on the controller's own object, as the scene would have it.
  ChoosePuzzleFromList& chooser(int active, bool assigned) {
    auto root = SceneObject::createDetached("Game");
    auto* game = root->addComponent<PuzzlePause>();
    auto* choose = root->addComponent<ChoosePuzzleFromList>();
    if (assigned) choose->gameController = engine::Ref<jigsaw::GameController>(game);
    choose->activePuzzle = active;
    choose->puzzlePosition = {1, 2, 0};
    choose->puzzles.push_back({boardTemplate("BoardA", 2), {}});
    choose->puzzles.push_back({boardTemplate("BoardB", 3), {}});
    game->setEnabled(false);  // the chooser enables it with its board
    return *world.attach(root).getComponent<ChoosePuzzleFromList>();
  }
};

TEST_F(BoardChoice, TheChosenBoardIsBuiltWhereAskedAndTheControllerStarts) {
  ChoosePuzzleFromList& choose = chooser(1, true);
  auto* game = choose.getComponent<PuzzlePause>();
  EXPECT_FALSE(choose.enabled()) << "it acts once per enabling";
  ASSERT_TRUE(game->enabled());
  ASSERT_NE(game->puzzle.get(), nullptr);
  EXPECT_EQ(game->puzzle->object().name(), "BoardB");
  EXPECT_EQ(game->puzzle->pieceCount(), 6);
  EXPECT_EQ(game->puzzle->object().position(), Vec3(1, 2, 0));
  EXPECT_FALSE(logged("There's no GameController"));
}

TEST_F(BoardChoice, WithoutAControllerItTakesItsOwnAndAnIndexOutOfTheListChangesNothing) {
  ChoosePuzzleFromList& choose = chooser(5, false);
  EXPECT_TRUE(logged("There's no GameController assigned to ChoosePuzzle component"));
  EXPECT_TRUE(logged("Saved puzzle number is out of Puzzles list in ChoosePuzzle component"));
  auto* game = choose.getComponent<PuzzlePause>();
  EXPECT_EQ(choose.gameController.get(), game);
  EXPECT_EQ(game->puzzle.get(), nullptr) << "no board was given";
  EXPECT_FALSE(game->enabled()) << "enabled again, it found no board and warned";
  EXPECT_TRUE(logged("PuzzleController should be assigned to puzzle property of GameController - check Game"));
}

}  // namespace
}  // namespace jigsaw_test
