/*
 * Builds and maintains the object tree: parent links, active flags, transforms and component
 * lists. The parent owns its children through shared pointers while parent_ is a plain back
 * pointer, and a top object in a scene sits in that scene's root list instead. Only local
 * transform values are stored, so world values are worked out by walking up parent_ on each call.
 * Effective activity, by contrast, is cached per object and has to be pushed down the tree after a
 * change. The current World is told of changes only for objects that belong to a scene.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/reflect.h"
#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

SceneObject& SceneObject::create(std::string name, SceneObject* parent) {
  return World::current().attach(createDetached(std::move(name)), parent);
}

std::shared_ptr<SceneObject> SceneObject::createDetached(std::string name) {
  return std::make_shared<SceneObject>(std::move(name));
}

std::string SceneObject::description() const { return "object " + path(); }

std::string SceneObject::path() const {
  std::string p;
  for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

// Stores the object's own flag, then refreshes the cached state of the whole subtree before the
// World hears of it. Switching an object on under an inactive parent changes activeSelf_ alone, so
// nothing is reported.
void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  bool was = activeInHierarchy_;
  updateActiveInHierarchy(parentActive);
  if (was != activeInHierarchy_ && scene_)
    if (auto* w = World::currentOrNull()) w->onActivationChanged(*this);
}

// The recursion visits every descendant, since each one caches the result. A child whose own flag
// is off stays inactive when its parent comes back on.
void SceneObject::updateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& c : children_) c->updateActiveInHierarchy(activeInHierarchy_);
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Checks everything that can be refused before touching the tree, so a throw from these checks
// leaves both the old and the new place as they were.
void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
  if (newParent == parent_) return;
  if (destroyed_) throw DestroyedError(description() + " was destroyed and cannot be moved");
  if (newParent && newParent->destroyed_)
    throw DestroyedError("cannot move " + path() + " under " + newParent->description() + ": it was destroyed");
  // Walking up from the new parent catches both the object itself and any of its descendants.
  // Without this the parent chain would form a loop and the upward walks would never end.
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) throw std::logic_error("cannot make " + path() + " a child of its own descendant " + newParent->path());
  const bool wasDetached = isDetached();
  if (!wasDetached && newParent && newParent->isDetached())
    throw std::logic_error("cannot move " + path() + " into the detached tree " + newParent->root().path() +
                           ": it would keep running outside every scene; copy it with World::cloneDetached instead");
  // Taken before the links change, because the result depends on the old parents.
  Mat4 world = localToWorld();
  // The old list may hold the last owning pointer, so this copy keeps the object alive between the
  // erase and the insertion.
  auto self = std::static_pointer_cast<SceneObject>(shared_from_this());
  // Leave the old place.
  auto& oldList = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
  if (parent_ || scene_) std::erase(oldList, self);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(self);
    scene_ = newParent->scene_;
  } else if (scene_) {
    // Without a new parent the object becomes a root of the scene it was already in, placed after
    // the existing roots.
    scene_->roots_.push_back(self);
  }
  // Children follow the root's scene.
  std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
    // isDetached looks only at the object's own scene_, so descendants have to be updated as well
    // as the top.
    o.scene_ = scene_;
    for (auto& c : o.children_) setScene(*c);
  };
  for (auto& c : children_) setScene(*c);
  if (keepWorldPosition) {
    // Solves newParent world * local = old world for local. At the top of a tree the two are the
    // same.
    Mat4 local = newParent ? newParent->worldToLocal() * world : world;
    Vec3 scale, translation, skew;
    Vec4 perspective;
    Quat rotation;
    // Skew and perspective are dropped, so a shear caused by rotated, unevenly scaled parents
    // cannot be kept. If the matrix cannot be decomposed, the local values stay as they were.
    if (glm::decompose(local, scale, rotation, translation, skew, perspective)) {
      localPosition_ = translation;
      localRotation_ = rotation;
      localScale_ = scale;
    }
  }
  bool was = activeInHierarchy_;
  updateActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
  auto* w = World::currentOrNull();
  if (!w || !scene_) return;
  if (wasDetached)
    w->activateTree(*this);  // a detached tree just entered a scene: it comes alive
  else if (was != activeInHierarchy_)
    w->onActivationChanged(*this);
}

size_t SceneObject::siblingCount() const {
  if (parent_) return parent_->children_.size();
  if (scene_) return scene_->roots_.size();
  return 1;
}

// A detached object without a parent is in no list; it searches its own children, finds no match
// and gets 0.
int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::setSiblingIndex(int index) {
  if (!parent_ && !scene_) return;
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int from = siblingIndex();
  // Out-of-range requests land at the nearest end: with three siblings, 99 becomes 2 and -5
  // becomes 0.
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto self = list[static_cast<size_t>(from)];
  // The target is the final index, so no correction is needed after the erase: moving A from 0 to
  // 2 in A B C leaves B C, and inserting at 2 gives B C A.
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, self);
}

// Follows one name per level and takes the first living child that matches, without going back to
// try a later sibling of the same name. An empty path gives the object itself.
SceneObject* SceneObject::findChild(std::string_view relativePath) const {
  const SceneObject* o = this;
  while (!relativePath.empty()) {
    size_t slash = relativePath.find('/');
    std::string_view part = relativePath.substr(0, slash);
    relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    // Skips empty parts, so "Panel//Title" and "/Panel/Title" act like "Panel/Title".
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (auto& c : o->children_)
      if (!c->isDestroyed() && c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    o = next;
  }
  return const_cast<SceneObject*>(o);
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

// The product is translation * rotation * scale, so a point is scaled first, then rotated, then
// moved.
Mat4 SceneObject::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 SceneObject::localToWorld() const {
  Mat4 m = localMatrix();
  for (const SceneObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

Mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f));
}

void SceneObject::setPosition(const Vec3& world) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(world, 1.0f)) : world;
}

Quat SceneObject::rotation() const {
  Quat q = localRotation_;
  for (const SceneObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void SceneObject::setRotation(const Quat& world) {
  localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

// Multiplies the scales axis by axis and ignores rotations in between, so under a rotated,
// unevenly scaled parent it is only an approximation.
Vec3 SceneObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

Vec3 SceneObject::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

void SceneObject::setLocalEulerAngles(const Vec3& degrees) { localRotation_ = Quat(glm::radians(degrees)); }

Component& SceneObject::addComponent(const TypeInfo& type) {
  if (!type.makeComponent) throw std::logic_error(type.name + " is not a component type");
  return attachComponent(type.makeComponent(), &type);
}

// Shared end of both ways to add a component. The type may be null when the C++ type has no
// registry entry.
Component& SceneObject::attachComponent(std::shared_ptr<Component> component, const TypeInfo* type) {
  if (destroyed_)
    throw DestroyedError(description() + " was destroyed; " + (type ? type->name : component->typeName()) +
                         " cannot be added to it");
  Component& c = *component;
  // Owner and type are set before registration, so the World is handed a component that already
  // knows its object.
  c.object_ = this;
  c.type_ = type;
  components_.push_back(std::move(component));
  if (scene_)
    if (auto* w = World::currentOrNull()) w->registerComponent(c);
  return c;
}

const TypeInfo* typeInfoFor(const std::type_info& type) { return TypeRegistry::global().find(type); }

}  // namespace engine
