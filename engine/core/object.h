#pragma once
// Scene objects: named nodes of a tree with a transform, an own active flag
// and an ordered list of components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Scene;
struct TypeInfo;

class SceneObject : public Lifetime {
 public:
  explicit SceneObject(std::string name = "Object");
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  // A new object in the active scene (or under `parent`), alive at once.
  static SceneObject& create(std::string name, SceneObject* parent = nullptr);
  // A new detached object: inert until attached to a scene (templates, loaders).
  static std::shared_ptr<SceneObject> createDetached(std::string name);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  std::string description() const override;

  // "/Root/Child/Leaf" from the top of its tree.
  std::string path() const;

  // Activity.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  SceneObject& root();
  void setParent(SceneObject* parent, bool keepWorldPosition = true);
  size_t childCount() const { return children_.size(); }
  SceneObject& child(size_t index) const { return *children_.at(index); }
  const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling() { setSiblingIndex(static_cast<int>(siblingCount()) - 1); }
  // A descendant by relative path ("Panel/Title"), active or not; nullptr if none.
  SceneObject* findChild(std::string_view relativePath) const;
  bool isChildOf(const SceneObject& ancestor) const;

  Scene* scene() const { return scene_; }
  // Not in any scene: a template or a tree being built.
  bool isDetached() const { return scene_ == nullptr; }

  // Transform: local values are stored, world values derived.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) { localPosition_ = p; }
  void setLocalRotation(const Quat& q) { localRotation_ = q; }
  void setLocalScale(const Vec3& s) { localScale_ = s; }
  Mat4 localMatrix() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 lossyScale() const;
  // Local Euler angles in degrees (x, y, z).
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);

  // Components.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* addComponent();
  // Adds a component built by its reflected type (loaders, copies).
  Component& addComponent(const TypeInfo& type);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

 private:
  friend class World;
  friend class Component;

  Component& attachComponent(std::shared_ptr<Component> component, const TypeInfo* type);
  size_t siblingCount() const;
  void updateActiveInHierarchy(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::shared_ptr<SceneObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

// Registry lookup of a C++ type's reflected description (nullptr if none).
const TypeInfo* typeInfoFor(const std::type_info& type);

template <class T>
T* SceneObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_shared<T>();
  T* raw = c.get();
  attachComponent(std::move(c), typeInfoFor(typeid(T)));
  return raw;
}

template <class T>
T* SceneObject::getComponent() const {
  for (auto& c : components_)
    if (!c->isDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->isDestroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (auto* t : getComponents<T>()) out.push_back(t);
  for (auto& ch : children_)
    for (auto* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return object().getComponent<T>();
}

template <class T>
T* Component::addComponent() {
  return object().addComponent<T>();
}

}  // namespace engine
