/*
 * Builds the messages for faulty scene data and throws them as SceneDataError, with the
 * component's type and object path in front.
 */
#include "collection/scene_checks.h"

namespace collection {

std::string who(const engine::Component& c) {
  std::string out = c.typeName();
  try {
    out += " on " + c.object().path();
  } catch (const engine::DestroyedError&) {
    // A component never attached to an object has no place to name.
  }
  return out;
}

void fail(const engine::Component& c, std::string_view what) { throw SceneDataError(who(c) + ": " + std::string(what)); }

engine::SceneObject& needChild(const engine::Component& c, const engine::SceneObject& parent, std::size_t index,
                               std::string_view role) {
  // Indexes count from zero: with two children, 0 and 1 return a child, while 2 throws "has 2
  // children but needs child 2".
  if (index < parent.childCount()) return parent.child(index);
  fail(c, parent.path() + " has " + std::to_string(parent.childCount()) + (parent.childCount() == 1 ? " child" : " children") +
              " but needs child " + std::to_string(index) + " (" + std::string(role) + ")");
}

}  // namespace collection
