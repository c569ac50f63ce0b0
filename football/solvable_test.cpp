// Every level of every shipped preset can be won: a search over the drag's
// direction and length finds a shot by one of the user's figures that puts
// the ball in the goal within the shot window, in each orientation the level
// builder's mirroring can give.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/files/resources.h"
#include "football/football_test_support.h"
#include "football/shot_search.h"

namespace football_test {
namespace {

class Solvable : public FootballTest {
 protected:
  Solvable() { engine::AudioSystem::registerFileTypes(); }
};

TEST_F(Solvable, EveryLevelOfEveryPresetHasAWinningShotInEveryOrientation) {
  std::set<std::string> solved;  // presets share templates: each is searched once
  std::vector<std::string> unsolved;
  int plays = 0;
  for (const char* name : {"Standard", "Easy", "Hard"}) {
    auto preset = engine::Resources::load<FootballLevelPreset>(std::string("Football/Presets/") + name);
    ASSERT_NE(preset, nullptr) << name;
    ASSERT_EQ(preset->LevelPrefabs.size(), 32u) << name;
    for (const auto& entry : preset->LevelPrefabs) {
      if (!solved.insert(entry.path).second) continue;
      const SceneObject* level = entry.get();
      ASSERT_NE(level, nullptr) << entry.path;
      for (const football::Mirroring& m : football::allMirrorings()) {
        football::SearchResult r = football::findWinningShot(*level, m);
        plays += r.plays;
        if (!r.shot)
          unsolved.push_back(entry.path + " (" + m.describe() + "; the ball came within " +
                             std::to_string(r.best.closest) + " of the goal)");
      }
    }
  }
  EXPECT_EQ(solved.size(), 32u) << "the presets share the 32 level templates";
  EXPECT_TRUE(unsolved.empty()) << "no winning shot for: " << ::testing::PrintToString(unsolved);
  RecordProperty("shots_played", plays);
}

// The search really plays the shot: the shot it finds scores when played
// again, the same shot with the level mirrored left-right does not (the
// figure then runs away from the ball), and a drag too short to shoot
// leaves the ball where it was.
TEST_F(Solvable, TheFoundShotScoresAndOthersDoNot) {
  auto level = engine::Resources::loadTemplate("Football/Levels/Level_05");
  ASSERT_NE(level, nullptr);
  const football::Mirroring asAuthored{1, 1}, mirrored{-1, 1};
  football::SearchResult found = football::findWinningShot(*level, asAuthored);
  ASSERT_TRUE(found.shot);
  EXPECT_TRUE(football::playShot(*level, asAuthored, *found.shot).goal);
  EXPECT_FALSE(football::playShot(*level, mirrored, *found.shot).goal);

  football::ShotOutcome tooShort = football::playShot(*level, asAuthored, {0, {0.5f, 0}});
  EXPECT_FALSE(tooShort.goal);
  EXPECT_LT(tooShort.seconds, 0.5) << "nothing moved, so the play ended at once";

  EXPECT_THROW(football::playShot(*level, asAuthored, {7, {3, 0}}), std::invalid_argument);
  EXPECT_FALSE(playerController::canShoot) << "the search leaves the shooting flag as it found it";
}

// A level whose goal mouth is walled off has no winning shot: the whole
// search runs and reports the closest the ball came. (A window of 1 s is
// plenty for this pitch and keeps the hundreds of plays quick.)
TEST_F(Solvable, AWalledOffGoalHasNoWinningShot) {
  auto original = engine::Resources::loadTemplate("Football/Levels/Level_01");
  ASSERT_NE(original, nullptr);
  auto level = world.cloneDetached(*original);
  SceneObject& wall = childOf(*level, "Wall", {12.6f, 0, -0.5f}, "Border");
  wall.addComponent<engine::BoxCollider2D>()->setSize({0.4f, 4.6f});
  football::SearchResult r = football::findWinningShot(*level, {1, 1}, 1.0);
  EXPECT_FALSE(r.shot);
  EXPECT_GT(r.plays, 100);
  EXPECT_GT(r.best.closest, 0.5f);
}

}  // namespace
}  // namespace football_test
