// The spawners' pools and the passes that keep the waves going.

#include "runner/runner_test_support.h"

namespace runner::test {
namespace {

using SpawnTest = RunnerTest;

// With only slot 1 free the random draw has a single outcome, so the result is certain. The empty
// pool checks that activateFree returns before it draws from an empty range.
TEST_F(SpawnTest, AFullPoolActivatesNothingAndNeverSpins) {
  engine::SceneObject& lane = engine::SceneObject::create("Road_Lane_0");
  Pool pool;
  for (int i = 0; i < 3; ++i) pool.emplace_back(&engine::SceneObject::create("Car" + std::to_string(i), &lane));
  EXPECT_FALSE(activateFree(pool)) << "every instance is already on the road";
  pool[1]->setActive(false);
  EXPECT_TRUE(activateFree(pool));
  EXPECT_TRUE(pool[1]->activeSelf());
  EXPECT_FALSE(activateFree(Pool{}));
}

// The failing names cover both ways to get -1. "Road_Lane_" has ten characters, so index 10 lies
// past its end, while "RoadLane_1x" has its digit at index 9 and an x at index 10.
TEST_F(SpawnTest, NamesCarryTheirDigitWhereTheRoadObjectsReadIt) {
  struct Case {
    const char* name;
    size_t index;
    int digit;
  } cases[] = {{"Road_Lane_2", kLaneDigit, 2}, {"Road_Lane_", kLaneDigit, -1}, {"RoadLane_1x", kLaneDigit, -1},
               {"Scenery1", kLayerDigit, 1}, {"Scenery", kLayerDigit, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(digitAt(engine::SceneObject::create(c.name), c.index), c.digit);
  }
}

// Two passes make one step, so 20 passes give ten steps of 0.1: the speed goes from 10 to 11. The
// comparison allows a tolerance because repeated float additions of 0.1 round.
TEST_F(SpawnTest, TwentyPassesInARunGiveTenWavesOfSpeedAndScore) {
  drivingVehicle(10);
  SpawnTraffic::fullSpawning = true;
  for (int i = 0; i < 20; ++i) SpawnTraffic::Passed();
  EXPECT_NEAR(SpawnTraffic::increaseSpeed, 1.0f, 1e-4);
  EXPECT_NEAR(PlayerController::staticSpeed, 11.0f, 1e-4);
  EXPECT_EQ(Score::GetScore(), 10);
}

// Four passes complete two pairs, so the code gets as far as the fullSpawning test and returns
// there, before speed and score change.
TEST_F(SpawnTest, MenuPassesAddNeitherSpeedNorScore) {
  drivingVehicle(10);
  for (int i = 0; i < 4; ++i) SpawnTraffic::Passed();
  EXPECT_EQ(SpawnTraffic::increaseSpeed, 0);
  EXPECT_EQ(Score::GetScore(), 0);
}

// Two valid lanes and one bad one show that a single wrong name stops all spawning. "LaneThree"
// has nine characters, so there is nothing at index 10.
TEST_F(SpawnTest, ALaneWithoutItsDigitIsRefusedByName) {
  engine::SceneObject& traffic = engine::SceneObject::create("Traffic");
  auto* spawner = traffic.addComponent<SpawnTraffic>();
  for (const char* name : {"Road_Lane_0", "Road_Lane_1", "LaneThree"})
    spawner->roadLanes.emplace_back(&engine::SceneObject::create(name, &traffic));
  frames();
  EXPECT_TRUE(spawner->roadObjects.empty()) << "nothing is spawned";
  bool named = false;
  for (const auto& line : engine::loggedLines()) named = named || line.find("/Traffic/LaneThree") != std::string::npos;
  EXPECT_TRUE(named) << "the error names the object";
}

// "Hedges" is too short to have an eighth character. The valid first layer must get no props
// either, since the check runs before props is sized.
TEST_F(SpawnTest, ASceneryLayerWithoutItsDigitIsRefusedByName) {
  engine::SceneObject& scenery = engine::SceneObject::create("Scenery");
  auto* spawner = scenery.addComponent<SpawnEnvironment>();
  for (const char* name : {"Scenery0", "Hedges"}) spawner->layers.emplace_back(&engine::SceneObject::create(name, &scenery));
  frames();
  EXPECT_TRUE(spawner->props.empty()) << "nothing is spawned";
  bool named = false;
  for (const auto& line : engine::loggedLines()) named = named || line.find("/Scenery/Hedges") != std::string::npos;
  EXPECT_TRUE(named) << "the error names the object";
}

}  // namespace
}  // namespace runner::test
