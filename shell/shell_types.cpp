/*
 * Fills the engine's process-wide type registry with the shell's types, each under a string name.
 */
#include "shell/shell_types.h"

#include "engine/core/reflect.h"
#include "shell/analytics_events.h"
#include "shell/data.h"
#include "shell/startup.h"

void registerShellTypes() {
  auto& r = engine::TypeRegistry::global();
  // Added as an asset rather than a component, because Initialization loads it through
  // engine::Resources.
  r.addAsset<Data>("Data");
  r.addComponent<Splash>("Splash");
  r.addComponent<Initialization>("Initialization");
  r.addComponent<SceneChange>("SceneChange");
  r.addComponent<load>("load");
  r.addComponent<ChangeOrintation>("ChangeOrintation");
  r.addComponent<NoDestroy>("NoDestroy");
  r.addComponent<Tools>("Tools");
  r.addComponent<Policity>("Policity");
  r.addComponent<TutuorCheak>("TutuorCheak");
  r.addComponent<SetActivation>("SetActivation");
  r.addComponent<OpensURL>("OpensURL");
  // These types live in Brindle::Analytics, but their registered names leave the namespace out.
  r.addComponent<Brindle::Analytics::AnalyticsEventManager>("AnalyticsEventManager");
  r.addComponent<Brindle::Analytics::AnalyticButtonTrigger>("AnalyticButtonTrigger");
  r.addComponent<Brindle::Analytics::AnalyticEventTriggers>("AnalyticEventTriggers");
  r.addComponent<Brindle::Analytics::ToggleMenu>("ToggleMenu");
}
