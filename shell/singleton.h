#pragma once
// A component base that keeps one registered instance per derived type:
//
//   class MatchManager : public Brindle::Singleton<MatchManager> {
//    protected:
//     void OnAwake() override { /* creation work */ }
//   };
//   MatchManager::Instance().kickOff();
//
// The first instance created registers itself; any later one removes its own
// component (at the end of the frame; its object stays) after running
// OnAwake() once. Instance() finds or creates one when none is registered.

#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Brindle {

namespace detail {
// The reflected name of a type when it is registered, else its demangled C++ name.
std::string singletonTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class Singleton : public engine::Component {
 public:
  // The registered instance; never fails to give one. When none is registered
  // (or it was destroyed), the first active T of the world is registered, and
  // when there is none a new object "Singleton of <type name>" with a T is created.
  static T& Instance();

  // The creation step: registers this component, or removes it when another
  // live instance is already registered. Derived types put their own
  // creation work in OnAwake(), which runs in both cases.
  void onCreate() final;

 protected:
  virtual void OnAwake() {}

 private:
  inline static engine::Ref<T> _instance;
  // Set on a duplicate whose removal is pending, so Instance() never hands it out.
  bool leaving_ = false;
};

template <class T>
T& Singleton<T>::Instance() {
  static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Brindle::Singleton<T>");
  if (T* registered = _instance.get()) return *registered;
  engine::World& world = engine::World::current();
  T* found = nullptr;
  for (T* candidate : world.findObjectsOfType<T>()) {
    if (!static_cast<Singleton<T>*>(candidate)->leaving_) {
      found = candidate;
      break;
    }
  }
  if (!found) {
    engine::SceneObject& holder = engine::SceneObject::create("Singleton of " + detail::singletonTypeName(typeid(T)));
    // Its creation step runs at once and registers it.
    found = holder.addComponent<T>();
  }
  _instance = found;
  return *found;
}

template <class T>
void Singleton<T>::onCreate() {
  static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Brindle::Singleton<T>");
  T* self = static_cast<T*>(this);
  T* registered = _instance.get();  // nullptr when never set or destroyed
  if (!registered || registered == self) {
    _instance = self;
  } else {
    leaving_ = true;
    engine::World::current().destroy(*this);  // this component only, at the end of the frame
  }
  OnAwake();
}

}  // namespace Brindle
