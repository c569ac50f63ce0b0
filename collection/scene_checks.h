#pragma once
// Checks of the scene data the album components are given. The album's
// objects are prepared by hand or by a generator, so a missing reference or
// a missing child is a mistake in the scene: it is reported with the
// component, its object and what is missing, before anything is changed, so
// a faulty entry is left as the scene made it rather than half unlocked.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace collection {

class SceneDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "CardCheak on /Album/Players/Entry3"
std::string who(const engine::Component& c);

[[noreturn]] void fail(const engine::Component& c, std::string_view what);

// The target of a field that must be set and alive.
template <class T>
T& need(const engine::Component& c, const engine::Ref<T>& ref, std::string_view field) {
  if (T* t = ref.get()) return *t;
  fail(c, ref.isSet() ? "the field \"" + std::string(field) + "\" refers to something that was destroyed"
                      : "the field \"" + std::string(field) + "\" is not set");
}

// Child `index` of `parent`; `role` says what the child is for.
engine::SceneObject& needChild(const engine::Component& c, const engine::SceneObject& parent, std::size_t index,
                               std::string_view role);

// The component of type T on `o`; `role` names it in the message.
template <class T>
T& needComponent(const engine::Component& c, const engine::SceneObject& o, std::string_view role) {
  if (T* t = o.getComponent<T>()) return *t;
  fail(c, o.path() + " has no " + std::string(role));
}

}  // namespace collection
