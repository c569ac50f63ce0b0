// The jigsaw content as shipped: 20 levels growing from 3 x 3 to 8 x 6
// pieces with time and hints growing with them, every board buildable from
// its picture, and board names that share the store with no fixed key and
// no card.

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "engine/files/resources.h"
#include "jigsaw/jigsaw_test_support.h"
#include "puzzle/puzzle_level.h"
#include "puzzle/puzzle_progress.h"
#include "puzzle/puzzle_types.h"

namespace jigsaw_test {
namespace {

// Loads the shipped level assets by number and checks them as a series, as boards and as sources
// of storage keys. The constructor registers the picture files and puzzle types before a level is
// loaded. Tests count levels from 0 while the files count from 01, and level() converts: 0 gives
// Level_01, 8 gives Level_09 and 9 gives Level_10.
class Content : public JigsawTest {
 protected:
  Content() {
    engine::registerPictureFiles();
    registerPuzzleTypes();
  }
  static std::shared_ptr<const PuzzleLevel> level(int i) {
    return engine::Resources::load<PuzzleLevel>("Puzzle/Levels/Level_" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
  }
};

TEST_F(Content, TwentyLevelsGrowInPiecesTimeAndHints) {
  int pieces = 0, time = 0, hints = 0;
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    auto l = level(i);
    // These three stop the test at once, because the lines below dereference the level and its
    // board.
    ASSERT_TRUE(l) << i;
    ASSERT_TRUE(l->Puzzle()) << i;
    ASSERT_TRUE(l->BackgroundSprite()) << i;
    const PuzzleController* b = l->Puzzle().get()->getComponent<PuzzleController>();
    const int n = b->columns * b->rows;
    if (i == 0) {
      EXPECT_EQ(n, 9);
    }
    if (i == puzzle::kLevelCount - 1) {
      EXPECT_EQ(n, 48);
    }
    // Equal neighbours are allowed here; a level may only not be smaller than the one before it.
    EXPECT_GE(n, pieces) << i;
    EXPECT_GE(static_cast<int>(l->TimeForLevel()), time) << i;
    EXPECT_GE(l->HintLimit(), hints) << i;
    pieces = n;
    time = static_cast<int>(l->TimeForLevel());
    hints = l->HintLimit();
  }
  // The loop would also accept values that never change, so the last level must strictly exceed
  // the first.
  EXPECT_GT(time, static_cast<int>(level(0)->TimeForLevel()));
  EXPECT_GT(hints, level(0)->HintLimit());
}

TEST_F(Content, EveryBoardIsBuiltWholeFromItsPicture) {
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    // Cleared for each board, so that a logged line belongs to the board being built.
    engine::clearLoggedLines();
    SceneObject& copy = world.instantiate(*level(i)->Puzzle().get());
    const PuzzleController& b = *copy.getComponent<PuzzleController>();
    // No frame runs in between: the pieces must exist as soon as instantiate returns.
    EXPECT_EQ(b.pieceCount(), b.columns * b.rows) << i;
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(engine::loggedLines().empty()) << engine::loggedLines().front();
    world.destroyImmediate(copy);
  }
}

TEST_F(Content, BoardNamesAreUniqueAndClearOfEveryOtherStoredKey) {
  std::set<std::string> taken = {"CardOpen", "Plicity", "Tutorial", "Games", "Puzzle", "LevelPuzzleComplete", "MusicPlayer",
                                 "SoundPlayer", "Highscore", "Wallet", "SelectedVehicle", "RateGame", "Skin", "hairColor",
                                 "hairType", "shorts", "background", "UserName"};
  // The player name on each of the 35 cards, files 00 to 34, also counts as taken.
  for (int card = 0; card < 35; ++card) {
    const auto file = engine::Resources::root() / "Cards" / ("DataInfo_" + std::string(card < 10 ? "0" : "") + std::to_string(card) + ".json");
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    taken.insert(nlohmann::json::parse(in).at("playerName").get<std::string>());
  }
  std::set<std::string> boards;
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    const std::string name = level(i)->Puzzle().get()->name();
    EXPECT_TRUE(boards.insert(name).second) << name << " twice";
    // A board's name is also the stem of three more keys, so all four must be free.
    for (const std::string& key : {name, name + "_Positions", name + "_hints", name + "_timer"}) {
      EXPECT_EQ(taken.count(key), 0u) << key;
      // rfind with position 0 looks only at the start of the key, so the result is 0 exactly when
      // the key begins with the prefix.
      EXPECT_NE(key.rfind("FootballLevel_", 0), 0u) << key;
      EXPECT_NE(key.rfind("Notif_", 0), 0u) << key;
    }
  }
}

}  // namespace
}  // namespace jigsaw_test
