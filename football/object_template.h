#pragma once
// A field that names an object template (a stored tree copied at run time:
// levels, banners, life icons). It keeps the tree alive for as long as the
// field holds it, whatever happens to the resource cache, and refuses at load
// time a template whose root lacks the component its user needs.
//
// In a file: a resource path ("Football/Levels/Level_01") or the path of an
// object of the same file ("/Templates/Banner"); null for none.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/codec.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace football {

// `Root` is the component type the template's root must carry (void: any tree).
template <class Root = void>
struct ObjectTemplate {
  std::shared_ptr<engine::SceneObject> root;
  std::string path;

  ObjectTemplate() = default;
  explicit ObjectTemplate(std::shared_ptr<engine::SceneObject> r, std::string p = {})
      : root(std::move(r)), path(std::move(p)) {}

  // The tree to copy, or nullptr when none is set or it was destroyed.
  engine::SceneObject* get() const { return root && !root->isDestroyed() ? root.get() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace football

namespace engine {

template <class Root>
struct Codec<football::ObjectTemplate<Root>> {
  static std::string typeName() { return "template"; }
  static void read(const Json& j, football::ObjectTemplate<Root>& t, ReadContext& ctx) {
    if (j.is_null()) {
      t = {};
      return;
    }
    if (!j.is_string()) throw FieldError("expected a template path such as \"Football/Levels/Level_01\", got " + jsonKind(j));
    std::string path = j.get<std::string>();
    std::shared_ptr<SceneObject> root;
    if (path.starts_with('/')) {
      SceneObject* o = ctx.object(path);
      if (!o) throw FieldError("no object at " + path + " in this file");
      root = std::static_pointer_cast<SceneObject>(o->shared_from_this());
    } else {
      root = ctx.templateAt(path);
      if (!root) throw FieldError("no template at resource path \"" + path + "\"");
    }
    if constexpr (!std::is_void_v<Root>) {
      if (!root->template getComponent<Root>()) {
        const TypeInfo* info = TypeRegistry::global().find<Root>();
        std::string name = info ? info->name : readableTypeName(typeid(Root));
        throw FieldError("the template \"" + path + "\" has no " + name + " component on its root object");
      }
    }
    t = football::ObjectTemplate<Root>(std::move(root), std::move(path));
  }
  static Json write(const football::ObjectTemplate<Root>& t) {
    if (!t.root) return nullptr;
    return t.path.empty() ? Json(t.root->path()) : Json(t.path);
  }
};

}  // namespace engine
