#pragma once
// Named analytics events: one sender and the components that let scenes
// attach event names to buttons, scene events and tab bars.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

namespace Brindle::Analytics {

class AnalyticsEventManager : public engine::Component {
 public:
  // Logs "Analytic trigger: <name>" and hands the name to the analytics client.
  static void SendAnalyticsEvent(std::string sendingEvent);
  // Logs the same line only; nothing is sent.
  static void SendAnalyticsEventWitchParametrs(std::string sendingEvent, std::string paramatrName, int parametrValue);
  static void describe(engine::Describe<AnalyticsEventManager>& d);
};

class AnalyticButtonTrigger : public engine::Component {
 public:
  void onCreate() override;
  void onDestroy() override;
  static void describe(engine::Describe<AnalyticButtonTrigger>& d);

 private:
  // Absent means "not set"; an empty name is set and sent as it is.
  std::optional<std::string> analyticEvent;
  engine::Ref<engine::Button> _button;
  engine::ListenerId listener_ = 0;
};

class AnalyticEventTriggers : public engine::Component {
 public:
  void SendAnalyticEvent();
  static void describe(engine::Describe<AnalyticEventTriggers>& d);

 private:
  std::optional<std::string> analyticEvent;
};

class ToggleMenu : public engine::Component {
 public:
  engine::Ref<engine::Label> maintext;
  std::vector<engine::Ref<engine::Label>> athertext;
  engine::Ref<engine::Image> back;
  std::vector<engine::Ref<engine::Image>> atherback;
  engine::Color32 colorOn;
  engine::Color32 colorOff;
  std::optional<std::string> analyticEvent;

  void onCreate() override;
  void change(bool on);
  void Analitic();
  static void describe(engine::Describe<ToggleMenu>& d);
};

}  // namespace Brindle::Analytics
