/*
 * Sends named events to the log and to the current analytics client, on button clicks, on method
 * calls and on tab switches. The components here all end in the static SendAnalyticsEvent, which
 * logs first and then looks for a client. Names are optional: the two triggers and change() skip
 * an absent name but send an empty one, while Analitic() turns an absent name into an empty one
 * and sends it.
 */
#include "shell/analytics_events.h"

#include "analytics/client.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/text/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace Brindle::Analytics {

void AnalyticsEventManager::describe(engine::Describe<AnalyticsEventManager>& d) {
  d.staticMethod("SendAnalyticsEvent", &AnalyticsEventManager::SendAnalyticsEvent);
}

void AnalyticsEventManager::SendAnalyticsEvent(std::string sendingEvent) {
  engine::logInfo("Analytic trigger: " + sendingEvent);
  // The client is looked up on each call, so an event sent while none is current is logged but not
  // kept for later.
  if (auto* client = analytics::Client::current()) client->logEvent(sendingEvent);
}

void AnalyticsEventManager::SendAnalyticsEventWitchParametrs(std::string sendingEvent, std::string, int) {
  engine::logInfo("Analytic trigger: " + sendingEvent);
}

void AnalyticButtonTrigger::describe(engine::Describe<AnalyticButtonTrigger>& d) {
  d.field("analyticEvent", &AnalyticButtonTrigger::analyticEvent);
}

void AnalyticButtonTrigger::onCreate() {
  _button = engine::Ref<engine::Button>(object().getComponent<engine::Button>());
  // The listener holds its own copy of the name and does not refer back to this component. If the
  // name or the button is missing, listener_ stays 0.
  if (analyticEvent && _button)
    listener_ = _button->onClick.addListener([name = *analyticEvent] { AnalyticsEventManager::SendAnalyticsEvent(name); });
}

void AnalyticButtonTrigger::onDestroy() {
  if (auto* b = _button.get(); b && listener_) b->onClick.removeListener(listener_);
  listener_ = 0;
}

void AnalyticEventTriggers::describe(engine::Describe<AnalyticEventTriggers>& d) {
  d.field("analyticEvent", &AnalyticEventTriggers::analyticEvent).method("SendAnalyticEvent", &AnalyticEventTriggers::SendAnalyticEvent);
}

void AnalyticEventTriggers::SendAnalyticEvent() {
  if (analyticEvent) AnalyticsEventManager::SendAnalyticsEvent(*analyticEvent);
}

void ToggleMenu::describe(engine::Describe<ToggleMenu>& d) {
  d.field("maintext", &ToggleMenu::maintext).field("athertext", &ToggleMenu::athertext).field("back", &ToggleMenu::back)
      .field("atherback", &ToggleMenu::atherback).field("colorOn", &ToggleMenu::colorOn).field("colorOff", &ToggleMenu::colorOff)
      .field("analyticEvent", &ToggleMenu::analyticEvent).method("change", &ToggleMenu::change).method("Analitic", &ToggleMenu::Analitic);
}

void ToggleMenu::onCreate() {
  colorOn = {77, 97, 161, 255};
  colorOff = {154, 154, 154, 255};
}

void ToggleMenu::change(bool on) {
  // Being switched off is ignored, so neither the colours nor the backgrounds change and no event
  // goes out.
  if (!on) return;
  maintext->color = colorOn.toColor();
  back->setEnabled(false);
  // One index walks both lists, so atherback needs at least as many entries as athertext; at()
  // throws on a shorter one.
  for (size_t i = 0; i < athertext.size(); ++i) {
    athertext[i]->color = colorOff.toColor();
    atherback.at(i)->setEnabled(true);
  }
  if (analyticEvent) AnalyticsEventManager::SendAnalyticsEvent(*analyticEvent);
}

void ToggleMenu::Analitic() { AnalyticsEventManager::SendAnalyticsEvent(analyticEvent.value_or("")); }

}  // namespace Brindle::Analytics
