#pragma once
// The world: every loaded scene, the frame loop, time, routines, delayed
// calls, tasks and destruction.
//
// One frame, in order:
//   1. a pending scene load is carried out;
//   2. pending start steps, in creation order;
//   3. fixed physics steps owed by the scaled time (onPhysicsStep, then the
//      physics hooks: world step and contact delivery);
//   4. input is sampled; onFrame;
//   5. routines, delayed calls and asynchronous tasks resume;
//   6. animation hooks (tweens, clips);
//   7. onLateFrame; drawing hooks and onGui;
//   8. end-of-frame waits resume; deferred destructions take effect.

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

// Input runs before input is sampled (backends feed events), Pointer right after
// (interface pointer events), both before the frame step.
enum class Phase { PhysicsStep, Input, Pointer, Animate, Draw, EndOfFrame, Count };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the frame loop currently drives (the most recently constructed
  // one that still exists). Throws std::logic_error if there is none.
  static World& current();
  static World* currentOrNull();

  // ---- the frame loop
  // Runs one frame that lasted `unscaledDelta` seconds of real (or virtual) time.
  void frame(double unscaledDelta);
  // Calls onQuit on every live component (once) and marks the world as quitting.
  void quit();
  bool quitRequested() const { return quitRequested_; }
  void requestQuit() { quitRequested_ = true; }
  // Engine systems plug in here (physics world, input backends, tweens, drawing).
  void addHook(Phase phase, std::function<void()> hook);

  // ---- time
  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  double unscaledDeltaTime() const { return unscaledDelta_; }
  double fixedDeltaTime() const { return fixedDelta_; }
  // Refuses (and logs) a step that is not more than 0 seconds.
  void setFixedDeltaTime(double s);
  double fixedTime() const { return fixedTime_; }
  double timeScale() const { return timeScale_; }
  void setTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  std::int64_t frameCount() const { return frame_; }
  // Longest frame the loop accepts; longer frames are cut to it.
  void setMaxDeltaTime(double s);
  bool inPhysicsStep() const { return inPhysics_; }

  Input& input() { return input_; }

  // ---- scenes
  void setSceneSource(std::shared_ptr<SceneSource> source);
  SceneSource* sceneSource() const { return source_.get(); }
  int sceneCount() const;
  int sceneIndex(std::string_view name) const;
  // Requests a single-scene load, carried out at the start of the next frame.
  // Unknown names or indices are logged and ignored. A later request
  // replaces an earlier one that was not carried out yet.
  void loadScene(std::string_view name);
  void loadScene(int index);
  // Loads like loadScene and reports through the returned state: done (and
  // failed when it did not happen) after the frame that carries it out.
  // prepare() runs in that frame too, so headless runs stay deterministic.
  std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
  std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
  void reloadScene();
  Scene& activeScene() { return *active_; }
  Scene& survivorScene() { return *survivors_; }
  // Marks the tree that holds `object` to survive scene changes.
  void keepAcrossScenes(SceneObject& object);
  // Carries out a pending load now (used by drivers before the first frame).
  void applyPendingLoad();

  // ---- objects
  // Attaches a detached tree to a scene (the active one by default) or under
  // a parent; its components come alive (creation and enable steps).
  SceneObject& attach(std::shared_ptr<SceneObject> root, SceneObject* parent = nullptr, Scene* scene = nullptr);
  // Clones a template (or any object) and attaches the copy; references inside
  // the tree point at the copies, references outside stay.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Clones without attaching (the copy is inert).
  std::shared_ptr<SceneObject> cloneDetached(const SceneObject& original);

  // Deferred destruction: takes effect at the end of the frame (or after a delay in scaled seconds).
  // The tree is disabled first, then destroyed, parents before children;
  // what those last steps destroy goes in the same frame.
  void destroy(SceneObject& object, double delaySeconds = 0);
  void destroy(Component& component, double delaySeconds = 0);
  // Immediate destruction.
  void destroyImmediate(SceneObject& object);
  void destroyImmediate(Component& component);

  // ---- lookups (all loaded scenes, survivors included)
  // Active object by name, or by root path when the name starts with "/" ("/Canvas/Panel").
  SceneObject* find(std::string_view nameOrPath) const;
  // Object by path whether active or not.
  SceneObject* findPath(std::string_view path) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  // Visits every object of every loaded scene in tree order.
  void forEachObject(const std::function<void(SceneObject&)>& visit) const;
  std::vector<Scene*> loadedScenes() const;

  // ---- internal services used by components and objects
  void registerComponent(Component& c);
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(Component& owner, std::uint64_t id);
  void stopAllRoutines(Component& owner);
  void scheduleTask(Wait wait, std::coroutine_handle<> h);
  void invoke(Component& owner, std::string_view method, double delay, double repeat);
  void cancelInvoke(Component& owner, std::string_view method, bool all);
  bool isInvoking(const Component& owner, std::string_view method) const;
  void onActivationChanged(SceneObject& object);
  // Registers the components of a tree that has just entered a scene.
  void activateTree(SceneObject& object);
  void refreshComponent(Component& c);
  size_t liveRoutineCount() const;
  size_t pendingTaskCount() const { return tasks_.size(); }

 private:
  class CurrentScope;
  struct RoutineRecord;
  struct Invocation;
  struct TaskEntry {
    Wait wait;
    std::coroutine_handle<> handle;
  };
  struct PendingLoad {
    int index = -1;
    std::shared_ptr<AsyncLoad> async;
  };
  enum class ResumePhase { Routines, EndOfFrame };

  void runHooks(Phase phase);
  void runStarts();
  void runPhysics();
  void runRoutines(ResumePhase phase);
  void runInvocations();
  void runTasks(ResumePhase phase);
  void runDeferredDestructions();
  void compactComponents();
  template <class F>
  void forEachLive(F&& step);
  bool ready(const Wait& w, ResumePhase phase) const;
  bool waitIsOver(const Wait& w, ResumePhase phase);
  bool advanceCoroutine(std::coroutine_handle<Routine::promise_type> h, ResumePhase phase);
  void destroyTree(SceneObject& object);
  void retire(Component& c);
  void bury(Component& c);
  void unregister(Component& c);
  void createComponentIfNeeded(Component& c);
  void requestLoad(int index, std::shared_ptr<AsyncLoad> async);
  bool doLoad(int index, std::shared_ptr<const void> prepared);
  void clearScene(Scene& scene);
  SceneObject* findPathIn(const Scene& scene, std::string_view path) const;

  static World* current_;
  World* previous_ = nullptr;

  double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
  double fixedDelta_ = 0.02, fixedTime_ = 0, physicsDebt_ = 0, timeScale_ = 1, maxDelta_ = 1.0 / 3.0;
  std::int64_t frame_ = 0;
  bool inPhysics_ = false;
  bool inEndOfFrame_ = false;
  bool quitRequested_ = false;
  bool quitDone_ = false;

  Input input_;
  std::shared_ptr<SceneSource> source_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> survivors_;
  PendingLoad pending_;

  std::vector<Component*> components_;  // creation order; nullptr for removed slots
  size_t removedSlots_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<std::unique_ptr<RoutineRecord>> routines_;
  std::unordered_map<std::uint64_t, RoutineRecord*> routineById_;
  std::uint64_t nextRoutineId_ = 1;
  std::vector<std::unique_ptr<Invocation>> invocations_;
  std::vector<TaskEntry> tasks_;
  struct DeferredDestroy {
    std::weak_ptr<Lifetime> target;
    double at;
  };
  std::vector<DeferredDestroy> deferred_;
  // Destroyed things stay in memory until the end of the frame so raw
  // pointers held by the step that destroyed them stay valid.
  std::vector<std::shared_ptr<Lifetime>> graveyard_;
  std::vector<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];
};

// Shorthands for the current world's clock.
namespace Time {
inline double time() { return World::current().time(); }
inline float deltaTime() { return static_cast<float>(World::current().deltaTime()); }
inline double unscaledTime() { return World::current().unscaledTime(); }
inline float unscaledDeltaTime() { return static_cast<float>(World::current().unscaledDeltaTime()); }
inline float fixedDeltaTime() { return static_cast<float>(World::current().fixedDeltaTime()); }
inline double timeScale() { return World::current().timeScale(); }
inline void setTimeScale(double s) { World::current().setTimeScale(s); }
inline std::int64_t frameCount() { return World::current().frameCount(); }
}  // namespace Time

// Shorthands for destruction.
inline void destroy(SceneObject& o, double delay = 0) { World::current().destroy(o, delay); }
inline void destroy(Component& c, double delay = 0) { World::current().destroy(c, delay); }

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
  for (Component* c : components_)
    if (c && !c->isDestroyed() && (includeInactive || c->object().activeInHierarchy()))
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (c && !c->isDestroyed() && (includeInactive || c->object().activeInHierarchy()))
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

}  // namespace engine
