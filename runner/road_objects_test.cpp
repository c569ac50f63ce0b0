// Road objects on their paths: a pushed car still counts as passed, a pause
// stops traffic, a wrecked road leaves traffic backing off.

#include "runner/road_objects.h"
#include "runner/runner_test_support.h"

namespace runner::test {
namespace {

class RoadObjectsTest : public RunnerTest {
 protected:
  Traffic& carInLane(int lane, float ownSpeed) {
    engine::SceneObject& container = engine::SceneObject::create("Road_Lane_" + std::to_string(lane));
    engine::SceneObject& car = engine::SceneObject::create("Car", &container);
    car.setLocalPosition({70, 41, 0});
    auto* t = car.addComponent<Traffic>();
    t->speed = ownSpeed;
    return *t;
  }
};

TEST_F(RoadObjectsTest, ACarPushedOffTheRoadStillCountsAsPassedOncePerTrip) {
  drivingVehicle(10);
  Traffic& car = carInLane(1, 6);
  frames();
  car.push = true;  // as a boosted vehicle sends it, before it reached "Road"
  seconds(0.5);
  EXPECT_FALSE(car.object().activeSelf()) << "off the road and back in its pool";
  EXPECT_EQ(SpawnTraffic::passed, 1);
  EXPECT_FALSE(car.push);
  EXPECT_EQ(car.startPos, (engine::Vec2{70, 41})) << "the default path again";
  car.object().setActive(true);
  car.push = true;
  seconds(0.5);
  EXPECT_EQ(SpawnTraffic::passed, 0) << "the second pass of the pair started a wave";
}

TEST_F(RoadObjectsTest, TrafficMovesRelativeToTheVehicleAndWaitsDuringAPause) {
  drivingVehicle(10);
  Traffic& car = carInLane(0, 6);
  frames();
  seconds(1);
  EXPECT_NEAR(car.journey, 0.4f, 0.03f) << "(10 - 6) x 0.1 of the path per second";
  Pause::pauseGame = true;
  const float paused = car.journey;
  seconds(1);
  EXPECT_EQ(car.journey, paused);
  Pause::pauseGame = false;
  PlayerController::staticSpeed = 0;  // a wreck: the others back off towards their start
  seconds(1);
  EXPECT_LT(car.journey, paused);
}

}  // namespace
}  // namespace runner::test
