#pragma once
// A field naming an object template by resource path ("Puzzle/Boards/Board_01"):
// a stored tree copied at run time. `Root` is the component its root object
// must carry, checked when the file is read. The field keeps the tree alive
// while it holds it.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/codec.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace jigsaw {

template <class Root>
struct TreeTemplate {
  std::shared_ptr<engine::SceneObject> root;
  std::string path;
  engine::SceneObject* get() const { return root && !root->isDestroyed() ? root.get() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace jigsaw

class PuzzleController;

namespace jigsaw {
// A board: its root carries the PuzzleController.
using BoardTemplate = TreeTemplate<PuzzleController>;
}  // namespace jigsaw

template <class Root>
struct engine::Codec<jigsaw::TreeTemplate<Root>> {
  static std::string typeName() { return "template"; }
  static void read(const Json& j, jigsaw::TreeTemplate<Root>& t, ReadContext& ctx) {
    if (j.is_null()) {
      t = {};
      return;
    }
    if (!j.is_string()) throw FieldError("expected the resource path of a template such as \"Puzzle/Boards/Board_01\", got " + jsonKind(j));
    std::string path = j.get<std::string>();
    std::shared_ptr<SceneObject> root = ctx.templateAt(path);
    if (!root) throw FieldError("no template at resource path \"" + path + "\"");
    if (!root->template getComponent<Root>()) {
      const TypeInfo* info = TypeRegistry::global().find<Root>();
      throw FieldError("the template \"" + path + "\" has no " + (info ? info->name : std::string("required")) +
                       " component on its root object");
    }
    t = {std::move(root), std::move(path)};
  }
  static Json write(const jigsaw::TreeTemplate<Root>& t) { return t.root ? Json(t.path) : Json(nullptr); }
};
