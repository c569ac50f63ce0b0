/*
 * Pairs each runner component class with its text name in the process-wide type registry, in one
 * call that has to come before a scene naming these types is loaded.
 */
#include "runner/runner_types.h"

#include "engine/core/reflect.h"
#include "runner/player_controller.h"
#include "runner/road_objects.h"
#include "runner/score.h"
#include "runner/screens.h"
#include "runner/spawn_traffic.h"
#include "runner/widgets.h"

// The function is global, not in namespace runner; the using-directive stays inside it so the
// runner's short names don't spill into the rest of the file.
void registerRunnerTypes() {
  using namespace runner;
  auto& r = engine::TypeRegistry::global();
  // The strings are written out apart from the class names: a class can be renamed freely while
  // its string stays, but a changed string no longer matches the files that use it.
  r.addComponent<PlayerController>("PlayerController");
  r.addComponent<SpawnTraffic>("SpawnTraffic");
  r.addComponent<SpawnWind>("SpawnWind");
  r.addComponent<SpawnEnvironment>("SpawnEnvironment");
  r.addComponent<Traffic>("Traffic");
  r.addComponent<Trap>("Trap");
  r.addComponent<Coin>("Coin");
  r.addComponent<Boost>("Boost");
  r.addComponent<Wind>("Wind");
  r.addComponent<Environment>("Environment");
  r.addComponent<Line>("Line");
  r.addComponent<Score>("Score");
  r.addComponent<Highscore>("Highscore");
  r.addComponent<Wallet>("Wallet");
  r.addComponent<Rewards>("Rewards");
  r.addComponent<End>("End");
  r.addComponent<Game>("Game");
  r.addComponent<ScreenChanger>("ScreenChanger");
  r.addComponent<Pause>("Pause");
  r.addComponent<DeadMenu>("DeadMenu");
  r.addComponent<RushRestart>("RushRestart");
  r.addComponent<MainMenu>("MainMenu");
  r.addComponent<StartMenu>("StartMenu");
  r.addComponent<DisplayCar>("DisplayCar");
  r.addComponent<Tutorial>("Tutorial");
  r.addComponent<Tutorials>("Tutorials");
  r.addComponent<ExitMenu>("ExitMenu");
  r.addComponent<RateStars>("RateStars");
  r.addComponent<ButtonText>("ButtonText");
  r.addComponent<MoveLine>("MoveLine");
  r.addComponent<MoveFx>("MoveFx");
}
