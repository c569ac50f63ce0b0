/*
 * Reads listener entries from scene JSON, calls them by component type and method name, and writes
 * them back. Reading is strict and throws a FieldError that names the entry's index. Calling looks
 * the component up afresh each time and logs problems instead of throwing, so one broken listener
 * does not keep the rest from running.
 */
#include "engine/core/event.h"

#include <atomic>

#include "engine/base/log.h"
#include "engine/core/component.h"

namespace engine {

// One atomic counter serves all events, so an id from one event does not match a listener in
// another. Counting starts at 1, which leaves 0 free to mean no listener yet.
ListenerId nextListenerId() {
  static std::atomic<ListenerId> next{1};
  return next++;
}

namespace {

// Gives the first live match in component order, so with two components of the same type only the
// first is called. Components of an unregistered type have no type() and are passed over.
Component* findComponentByType(SceneObject& o, std::string_view type) {
  for (auto& c : o.components())
    if (!c->isDestroyed() && c->type() && c->type()->name == type) return c.get();
  return nullptr;
}

}  // namespace

void callBoundListener(const BoundListener& l, const Json& eventValue) {
  SceneObject* target = l.target.get();
  if (!target) {
    try {
      (void)*l.target;  // the handle's own error says what is gone
    } catch (const DestroyedError& e) {
      logError("event listener {}.{} skipped: {}", l.component, l.method, e.what());
    }
    return;
  }
  Component* c = findComponentByType(*target, l.component);
  if (!c) {
    logError("event listener {}.{}: {} has no {} component", l.component, l.method, target->path(), l.component);
    return;
  }
  try {
    // The decoded argument comes first, then the raw one, then the event's value. The test is for
    // null, not for truth: a bound false still wins over an event value of true.
    if (l.decoded)
      callMethod(*c, l.method, *l.decoded);
    else
      callMethod(*c, l.method, l.argument.is_null() ? eventValue : l.argument);
  } catch (const std::exception& e) {
    logError("event listener {}.{} on {} failed: {}", l.component, l.method, target->path(), e.what());
  }
}

void readBoundListeners(const Json& j, std::vector<BoundListener>& out, ReadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected a list of listeners [{\"target\", \"component\", \"method\", \"arg\"}]");
  // Cleared only after the list check, so a value that is not an array leaves the old listeners in
  // place. A later error keeps the entries already read: if entry 2 fails, entries 0 and 1 stay in
  // out.
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    auto where = "listener " + std::to_string(i) + ": ";
    if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method"))
      throw FieldError(where + "needs \"target\", \"component\" and \"method\"");
    // Refusing other keys makes a misspelt "arg" an error instead of a listener that silently
    // passes the event's value.
    for (auto& [key, _] : e.items())
      if (key != "target" && key != "component" && key != "method" && key != "arg")
        throw FieldError(where + "unknown key \"" + key + "\"");
    BoundListener l;
    try {
      l.target = Ref<SceneObject>(&resolveObjectPath(e["target"], ctx));
    } catch (const FieldError& err) {
      throw FieldError(where + err.what());
    }
    if (!e["component"].is_string() || !e["method"].is_string())
      throw FieldError(where + "\"component\" and \"method\" must be strings");
    l.component = e["component"].get<std::string>();
    l.method = e["method"].get<std::string>();
    const TypeInfo* type = TypeRegistry::global().find(l.component);
    if (!type || type->kind != TypeInfo::Kind::Component)
      throw FieldError(where + "unknown component type \"" + l.component + "\"");
    if (!type->method(l.method))
      throw FieldError(where + l.component + " has no callable method \"" + l.method + "\"");
    if (!findComponentByType(*l.target.get(), l.component))
      throw FieldError(where + "the object " + e["target"].get<std::string>() + " has no " + l.component + " component");
    if (e.contains("arg")) {
      if (!type->method(l.method)->takesArgument)
        throw FieldError(where + l.component + "." + l.method + " takes no argument, but the listener gives one");
      l.argument = e["arg"];
    }
    // An explicit "arg": null lands here like a missing one: nothing is decoded and the event's
    // value is passed.
    if (!l.argument.is_null()) {
      // Decoded now, while the file's objects and the asset paths resolve.
      try {
        l.decoded = type->method(l.method)->bind(l.argument, ctx);
      } catch (const FieldError& err) {
        throw FieldError(where + "the argument of " + l.component + "." + l.method + ": " + err.what());
      }
    }
    out.push_back(std::move(l));
  }
}

Json writeBoundListeners(const std::vector<BoundListener>& in) {
  Json a = Json::array();
  for (auto& l : in) {
    // A target that is gone is written as null. The decoded argument is not written, since the raw
    // one still holds its JSON.
    Json e{{"target", l.target.get() ? Json(l.target.get()->path()) : Json(nullptr)},
           {"component", l.component},
           {"method", l.method}};
    if (!l.argument.is_null()) e["arg"] = l.argument;
    a.push_back(e);
  }
  return a;
}

}  // namespace engine
