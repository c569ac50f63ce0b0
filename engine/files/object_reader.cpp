/*
 * Turns JSON descriptions into detached object trees and data assets, and writes trees back.
 * Reading takes two passes: build() creates the objects and components and queues each component's
 * JSON, then readAllFields() fills in the fields, when any object of the file can be found by
 * path. References to templates and assets go to Resources, which may come back here to read
 * another file. Errors from single values are rethrown as LoadError with the file and, for
 * objects, the path added.
 */
#include "engine/files/object_reader.h"

#include <algorithm>

#include "engine/core/reflect.h"
#include "engine/files/resources.h"

namespace engine {

namespace {

// The message for an unknown key in build() spells this list out again, so both must change
// together.
const std::vector<std::string> kObjectKeys = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
// Handled in build(), and passed to readFields() so that it does not take them for unknown fields.
const std::vector<std::string> kComponentKeys = {"type", "enabled"};
// The deepest scene nests 10 objects; building, copying and destroying a
// tree recurse once per level, so a hostile file must not go much deeper.
constexpr int kMaxObjectDepth = 100;

std::string knownComponentTypes() {
  std::string out;
  for (auto& n : TypeRegistry::global().componentNames()) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none registered" : out;
}

// Resolves references while the file's fields are read.
class FileContext : public ReadContext {
 public:
  // Keeps a reference, not a copy, so the list must outlive the context.
  explicit FileContext(const std::vector<std::shared_ptr<SceneObject>>& roots) : roots_(roots) {}

  // The first part of the path picks a root and the rest is looked up below it: "/Root/B/C" finds
  // root "Root", then "B/C". A path without a leading "/" gives null.
  SceneObject* object(std::string_view path) override {
    if (!path.starts_with('/')) return nullptr;
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
      // Roots may share a name. If one lacks the rest of the path, the next one with that name is
      // tried.
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r.get();
      if (auto* o = r->findChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
  }
  std::shared_ptr<SceneObject> templateAt(std::string_view p) override { return Resources::loadTemplate(p); }
  std::shared_ptr<const Asset> assetAt(std::string_view p) override { return Resources::load(p); }

 private:
  const std::vector<std::shared_ptr<SceneObject>>& roots_;
};

// Holds a component until the second pass. Both pointers are borrowed: the tree owns the component
// and the caller's document owns the JSON, so both must stay in place until readAllFields() is
// done.
struct PendingFields {
  Component* component;
  const Json* json;
  std::string objectPath;
};

class TreeReader {
 public:
  explicit TreeReader(std::string file) : file_(std::move(file)) {}

  // For a root object the parent path is empty, and the message then has no "object" part.
  [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
    throw LoadError(file_ + ": " + (objectPath.empty() ? "" : "object " + objectPath + ", ") + what);
  }

  // A missing key leaves `out` as it was, so callers set the default first. These values cannot
  // hold references, hence NoReferences.
  template <class T>
  void readValue(const Json& node, const char* key, T& out, const std::string& path) {
    if (!node.contains(key)) return;
    NoReferences none;
    try {
      Codec<T>::read(node[key], out, none);
    } catch (const FieldError& e) {
      fail(path, std::string("\"") + key + "\": " + e.what());
    }
  }

  std::shared_ptr<SceneObject> build(const Json& node, const std::string& parentPath, int depth = 1) {
    // Checked before anything is created, so recursion stops at level 101.
    if (depth > kMaxObjectDepth)
      fail(parentPath, "children nest more than " + std::to_string(kMaxObjectDepth) +
                           " levels deep; flatten the tree or split it into templates");
    if (!node.is_object()) fail(parentPath, "expected an object description {\"name\": ...}, got " + jsonKind(node));
    if (!node.contains("name") || !node["name"].is_string())
      fail(parentPath, "an object needs a \"name\" string");
    std::string name = node["name"].get<std::string>();
    // "/" separates names in reference paths, so an object with one in its name could not be
    // addressed.
    if (name.empty() || name.find('/') != std::string::npos)
      fail(parentPath, "object name \"" + name + "\" must be non-empty and contain no \"/\"");
    std::string path = parentPath + "/" + name;
    for (auto& [key, _] : node.items())
      if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
        fail(path, "unknown key \"" + key + "\" (an object has name, tag, active, position, rotation, scale, components, children)");

    auto obj = SceneObject::createDetached(name);
    std::string tag = "Untagged";
    readValue(node, "tag", tag, path);
    obj->setTag(tag);
    bool active = true;
    readValue(node, "active", active, path);
    obj->setActive(active);
    // These defaults must match the values writeObject() leaves out, or a written tree would read
    // back differently.
    Vec3 position{0, 0, 0}, scale{1, 1, 1};
    Quat rotation{1, 0, 0, 0};
    readValue(node, "position", position, path);
    readValue(node, "rotation", rotation, path);
    readValue(node, "scale", scale, path);
    obj->setLocalPosition(position);
    obj->setLocalRotation(rotation);
    obj->setLocalScale(scale);

    if (node.contains("components")) {
      const Json& list = node["components"];
      if (!list.is_array()) fail(path, "\"components\" must be a list");
      for (const Json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail(path, "each component needs a \"type\" string");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::global().find(type);
        // Assets are registered in the same registry, so finding the name is not enough.
        if (!info || info->kind != TypeInfo::Kind::Component)
          fail(path, "unknown component type \"" + type + "\" (known: " + knownComponentTypes() + ")");
        Component& comp = obj->addComponent(*info);
        bool enabled = true;
        readValue(c, "enabled", enabled, path + " (" + type + ")");
        comp.setEnabled(enabled);
        // Fields wait for the second pass because they may refer to objects that are not built
        // yet.
        pending_.push_back({&comp, &c, path});
      }
    }
    if (node.contains("children")) {
      const Json& list = node["children"];
      if (!list.is_array()) fail(path, "\"children\" must be a list");
      // The returned pointer is a temporary; from here on the parent keeps the child alive.
      for (const Json& ch : list) build(ch, path, depth + 1)->setParent(obj.get(), false);
    }
    return obj;
  }

  // Second pass: every object exists, so references inside the file resolve.
  void readAllFields(const std::vector<std::shared_ptr<SceneObject>>& roots) {
    FileContext ctx(roots);
    for (auto& p : pending_) {
      const TypeInfo& type = *p.component->type();
      // A FieldError concerns this component's own JSON. A LoadError comes from a template or
      // asset file it refers to, and that file's message is kept after this object's path.
      try {
        readFields(type, type.self(*p.component), *p.json, ctx, kComponentKeys);
      } catch (const FieldError& e) {
        fail(p.objectPath, "component " + type.name + ", " + e.what());
      } catch (const LoadError& e) {
        fail(p.objectPath, "component " + type.name + ": " + e.what());
      }
    }
  }

 private:
  std::string file_;
  std::vector<PendingFields> pending_;
};

}  // namespace

std::vector<std::shared_ptr<SceneObject>> readObjects(const Json& objects, const std::string& file) {
  if (!objects.is_array()) throw LoadError(file + ": \"objects\" must be a list of object descriptions");
  TreeReader reader(file);
  std::vector<std::shared_ptr<SceneObject>> roots;
  // All roots are built before any field is read, so a reference may point to a later root.
  for (const Json& node : objects) roots.push_back(reader.build(node, ""));
  reader.readAllFields(roots);
  return roots;
}

std::shared_ptr<SceneObject> readTemplate(const Json& document, const std::string& file) {
  if (!document.is_object() || !document.contains("template"))
    throw LoadError(file + ": a template file holds {\"template\": {object}}");
  // Wrapping the object in a list of one makes it a root, so paths inside the template start with
  // its own name, and front() always exists.
  auto roots = readObjects(Json::array({document["template"]}), file);
  return roots.front();
}

std::shared_ptr<Asset> readDataAsset(const Json& document, const std::string& file) {
  if (!document.is_object() || !document.contains("type") || !document["type"].is_string())
    throw LoadError(file + ": a data asset file holds {\"type\": \"TypeName\", fields...}");
  std::string type = document["type"].get<std::string>();
  const TypeInfo* info = TypeRegistry::global().find(type);
  if (!info || info->kind != TypeInfo::Kind::Asset) throw LoadError(file + ": unknown data asset type \"" + type + "\"");
  auto asset = info->makeAsset();
  // A data asset has no objects around it, so an object path in one resolves to nothing. Templates
  // and other assets still resolve.
  std::vector<std::shared_ptr<SceneObject>> noObjects;
  FileContext ctx(noObjects);
  try {
    readFields(*info, info->fromAsset(asset.get()), document, ctx, {"type"});
  } catch (const FieldError& e) {
    throw LoadError(file + ": " + type + ", " + e.what());
  }
  return asset;
}

// Writes only what differs from the reader's defaults: a plain object named "C" becomes {"name":
// "C"}. Destroyed objects and components are skipped, as are components without type information.
Json writeObject(const SceneObject& o) {
  Json j{{"name", o.name()}};
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (!o.activeSelf()) j["active"] = false;
  if (o.localPosition() != Vec3(0, 0, 0)) j["position"] = Codec<Vec3>::write(o.localPosition());
  if (o.localRotation() != Quat(1, 0, 0, 0)) j["rotation"] = Codec<Quat>::write(o.localRotation());
  if (o.localScale() != Vec3(1, 1, 1)) j["scale"] = Codec<Vec3>::write(o.localScale());
  Json comps = Json::array();
  for (auto& c : o.components()) {
    if (c->isDestroyed() || !c->type()) continue;
    Json cj = writeFields(*c->type(), c->type()->self(*c));
    // Set after the fields, so the type name wins if a field is also called "type".
    cj["type"] = c->type()->name;
    if (!c->enabled()) cj["enabled"] = false;
    comps.push_back(cj);
  }
  if (!comps.empty()) j["components"] = comps;
  Json children = Json::array();
  for (auto& ch : o.children())
    if (!ch->isDestroyed()) children.push_back(writeObject(*ch));
  if (!children.empty()) j["children"] = children;
  return j;
}

}  // namespace engine
