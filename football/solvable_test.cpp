// Every level of every shipped preset can be won through the pointer: a
// search over the drag's direction and length finds a shot by one of the
// user's figures that puts the ball in the goal within the shot window, in
// each orientation the level builder's mirroring can give; and the levels
// get harder page by page while staying fair.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/files/resources.h"
#include "football/football_test_support.h"
#include "football/shot_search.h"
#include "football/shot_tolerance.h"

namespace football_test {
namespace {

class Solvable : public FootballTest {
 protected:
  Solvable() { engine::AudioSystem::registerFileTypes(); }
};

std::string levelPath(int number) {
  return std::string("Football/Levels/Level_") + (number < 10 ? "0" : "") + std::to_string(number);
}

TEST_F(Solvable, ThePresetsShareTheThirtyTwoLevels) {
  for (const char* name : {"Standard", "Easy", "Hard"}) {
    auto preset = engine::Resources::load<FootballLevelPreset>(std::string("Football/Presets/") + name);
    ASSERT_NE(preset, nullptr) << name;
    ASSERT_EQ(preset->LevelPrefabs.size(), 32u) << name;
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(preset->LevelPrefabs[i].path, levelPath(static_cast<int>(i) + 1)) << name;
  }
}

// One page of eight levels per test, so the pages play side by side.
class SolvablePage : public Solvable, public ::testing::WithParamInterface<int> {};

TEST_P(SolvablePage, EveryLevelHasAWinningShotInEveryOrientation) {
  std::vector<std::string> unsolved;
  int plays = 0;
  for (int n = GetParam() * 8 + 1; n <= GetParam() * 8 + 8; ++n) {
    auto level = engine::Resources::loadTemplate(levelPath(n));
    ASSERT_NE(level, nullptr) << levelPath(n);
    for (const football::Mirroring& m : football::allMirrorings()) {
      football::SearchResult r = football::findWinningShot(*level, m);
      plays += r.plays;
      if (!r.shot)
        unsolved.push_back(levelPath(n) + " (" + m.describe() + "; the ball came within " +
                           std::to_string(r.best.closest) + " of the goal)");
    }
  }
  EXPECT_TRUE(unsolved.empty()) << "no winning shot for: " << ::testing::PrintToString(unsolved);
  RecordProperty("shots_played", plays);
}

float median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The difficulty a player meets, page by page, in the orientation as
// authored, swept a degree apart (tools/measure_football sweeps every
// orientation finer): every level forgives at least 1.5 degrees of aim;
// each page's median tolerance lies below the previous page's floor, so
// each page of eight forgives less than the one before; and from level 9 on
// each page has at least three levels (a third and more of them all) that
// the full-strength shot straight through the ball from the figure nearest
// it does not win.
TEST_P(SolvablePage, TheLevelsGetHarderPageByPageAndStayFair) {
  struct PageRule {
    float medianAbove, medianBelow;
    int notStraightAtLeast;
  };
  const PageRule rules[4] = {{20, 360, 0}, {8, 20, 3}, {4.5f, 8, 3}, {1.5f, 4.5f, 3}};
  const PageRule rule = rules[GetParam()];
  football::AimOptions coarse;
  coarse.step = 1;
  coarse.lengths = {3.05f, 2.2f};
  std::vector<float> tolerances;
  int notStraight = 0;
  std::string table;
  for (int n = GetParam() * 8 + 1; n <= GetParam() * 8 + 8; ++n) {
    auto level = engine::Resources::loadTemplate(levelPath(n));
    ASSERT_NE(level, nullptr) << levelPath(n);
    const football::AimMeasure aim = football::measureAim(*level, {1, 1}, coarse);
    const float tolerance = aim.widest.degrees();
    notStraight += !aim.straightWins;
    table += "\n  " + std::to_string(n) + ": " + std::to_string(tolerance) + (aim.straightWins ? "" : " (not straight)");
    EXPECT_GE(tolerance, 1.5f) << levelPath(n) << " asks for pixel-perfect aim";
    tolerances.push_back(tolerance);
  }
  const float m = median(tolerances);
  EXPECT_GT(m, rule.medianAbove) << table;
  EXPECT_LT(m, rule.medianBelow) << table;
  EXPECT_GE(notStraight, rule.notStraightAtLeast) << table;
}

INSTANTIATE_TEST_SUITE_P(Pages, SolvablePage, ::testing::Range(0, 4));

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

// The search's window ends where the match's does: the miss is counted on
// the frame at which the frame times summed from the release frame (itself
// included) reach the window. A shot that scores on its f-th frame so
// counted wins with a window of f frames and misses with f - 1, and that
// miss is counted on frame f - 1.
TEST_F(Solvable, TheShotWindowEndsOnTheFrameTheMatchCountsTheMiss) {
  auto level = engine::Resources::loadTemplate("Football/Levels/Level_01");
  ASSERT_NE(level, nullptr);
  const football::Mirroring asAuthored{1, 1};
  football::SearchResult found = football::findWinningShot(*level, asAuthored);
  ASSERT_TRUE(found.shot);
  football::ShotOutcome scored = football::playShot(*level, asAuthored, *found.shot, 5.0, kFrame);
  ASSERT_TRUE(scored.goal);
  const int f = scored.frames;
  ASSERT_GT(f, 2);
  EXPECT_NEAR(scored.seconds, f * kFrame, 1e-9);
  EXPECT_TRUE(football::playShot(*level, asAuthored, *found.shot, f * kFrame, kFrame).goal);
  football::ShotOutcome late = football::playShot(*level, asAuthored, *found.shot, (f - 1) * kFrame, kFrame);
  EXPECT_FALSE(late.goal) << "the ball reached the goal one frame after the window";
  EXPECT_EQ(late.frames, f - 1);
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
