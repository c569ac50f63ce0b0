#pragma once
// Components: the behaviour attached to scene objects. The frame loop calls
// their steps; see World for the order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class World;
struct TypeInfo;
struct Contact;
class Collider;

class Component : public Lifetime {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& object() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and its object active in the hierarchy (and created).
  bool isActiveAndEnabled() const;

  // The reflected type, or nullptr for a type that was never registered.
  const TypeInfo* type() const { return type_; }
  std::string typeName() const;
  std::string description() const override;

  template <class T>
  T* getComponent() const;
  template <class T>
  T* addComponent();

  // Timed routines owned by this component.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  size_t runningRoutineCount() const { return routines_.size(); }

  // Delayed calls of one of this component's callable methods, by name, in
  // scaled seconds. They end with the component, not when it is disabled.
  // Only methods without an argument can be called this way; others are
  // refused with a logged error.
  void invoke(std::string_view method, double delaySeconds);
  void invokeRepeating(std::string_view method, double delaySeconds, double repeatSeconds);
  void cancelInvoke();
  void cancelInvoke(std::string_view method);
  bool isInvoking(std::string_view method) const;

  // Steps. Each is called by the frame loop; defaults do nothing.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onLateFrame() {}
  virtual void onGui() {}
  virtual void onDestroy() {}
  virtual void onQuit() {}
  virtual void onContactEnter(const Contact&) {}
  virtual void onContactStay(const Contact&) {}
  virtual void onContactExit(const Contact&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

 private:
  friend class World;
  friend class SceneObject;
  struct RoutineRecord;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;   // creation step has run
  bool live_ = false;      // between onEnable and onDisable
  bool started_ = false;   // start step has run
  bool startQueued_ = false;
  size_t worldSlot_ = 0;   // index in the world's component list (valid while registered)
  bool registered_ = false;
  std::vector<std::uint64_t> routines_;
};

}  // namespace engine
