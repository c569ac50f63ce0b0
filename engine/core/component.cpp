/*
 * Component keeps its own flags and passes the timed work, routines and delayed calls, to the
 * current World with itself as the owner. Calls that start work go through World::current(), while
 * those that stop, cancel or query use currentOrNull() and do nothing, or answer false, when there
 * is no world.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

SceneObject& Component::object() const {
  if (!object_) throw DestroyedError("a component without an object was used");
  return *object_;
}

void Component::setEnabled(bool enabled) {
  // Setting the same value again returns here, so the world refreshes only on a real change;
  // before registration just the flag is kept.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (registered_)
    if (auto* w = World::currentOrNull()) w->refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && created_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

std::string Component::typeName() const {
  if (type_) return type_->name;
  int status = 0;
  // The demangler allocates its result with malloc, so it is copied and then freed; on failure the
  // raw type name is used.
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
  std::free(demangled);
  return name;
}

std::string Component::description() const {
  return "component " + typeName() + (object_ ? " on " + object_->path() : std::string());
}

RoutineHandle Component::startRoutine(Routine routine) { return World::current().startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(RoutineHandle handle) {
  // A handle owned by another component is ignored.
  if (handle && handle.owner == this)
    if (auto* w = World::currentOrNull()) w->stopRoutine(*this, handle.id);
}

void Component::stopAllRoutines() {
  if (auto* w = World::currentOrNull()) w->stopAllRoutines(*this);
}

void Component::invoke(std::string_view method, double delay) { World::current().invoke(*this, method, delay, -1); }

void Component::invokeRepeating(std::string_view method, double delay, double repeat) {
  World::current().invoke(*this, method, delay, repeat);
}

void Component::cancelInvoke() {
  if (auto* w = World::currentOrNull()) w->cancelInvoke(*this, {}, true);
}

void Component::cancelInvoke(std::string_view method) {
  if (auto* w = World::currentOrNull()) w->cancelInvoke(*this, method, false);
}

bool Component::isInvoking(std::string_view method) const {
  auto* w = World::currentOrNull();
  return w && w->isInvoking(*this, method);
}

}  // namespace engine
