#pragma once
// Checks of the scene data the hub's components are given. A reference that
// must be set is reported with the field's name before anything changes, so
// a faulty panel is left as the scene made it rather than half filled.

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/handle.h"

namespace hub {

class SceneDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The target of a field that must be set and alive; `field` names it as the
// scene file does ("levelName", "star 2").
template <class T>
T& need(const engine::Ref<T>& ref, std::string_view field) {
  if (T* t = ref.get()) return *t;
  throw SceneDataError(ref.isSet() ? "the field \"" + std::string(field) + "\" refers to something that was destroyed"
                                   : "the field \"" + std::string(field) + "\" is not set");
}

}  // namespace hub
