/*
 * Drives the engine's main loop over components, routines, tasks, delayed calls and scenes. Trees
 * enter through attach, which registers their components and queues their start steps; frame then
 * applies a pending scene load, runs the starts and goes through its phases in a fixed order.
 * Destruction only empties slots and parks what was destroyed in a graveyard, so indexes and raw
 * pointers used during a frame stay valid until its end. Frame, attach and immediate destruction
 * make this world the current one while they run and put the former one back.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/core/reflect.h"

namespace engine {

// Null while no world exists. A new world takes the role over, and its destructor gives it back
// along the previous_ links.
World* World::current_ = nullptr;

// Makes a world current while it runs components' steps, so code in those
// steps reaches the world that runs it even when several worlds exist.
class World::CurrentScope {
 public:
  // The old value is saved before the body replaces it, so nested scopes unwind in reverse order.
  explicit CurrentScope(World* w) : saved_(current_) { current_ = w; }
  ~CurrentScope() { current_ = saved_; }
  // A copy would put the saved world back a second time, at the wrong moment.
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  World* saved_;
};

// Records are held by unique_ptr, so the raw pointers in routineById_ survive growth of routines_.
// A stopped record stays in the list until runRoutines sweeps it.
struct World::RoutineRecord {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle handle;
  // Set while the coroutine is executing, when its frame must not be destroyed.
  bool running = false;
  bool stopped = false;
};

// Cancelling only sets a flag, so it can happen while runInvocations walks the list; the entry
// goes in the sweep at the end.
struct World::Invocation {
  Component* owner = nullptr;
  std::string method;
  // Due time on the scaled clock, so a time scale of 0 holds the call back.
  double at = 0;
  // Zero or less means that the call happens once.
  double repeat = -1;
  bool cancelled = false;
};

namespace {

// Sums of frame times drift: 60 frames of 1/60 s may fall just short of 1 s.
constexpr double kTimeTolerance = 1e-9;

// Runs one step of a component, so a fault ends that step only.
template <class F>
void guarded(Component& c, const char* step, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // Logging and returning lets the caller's loop go on with the next component.
    logError("{} of {} failed: {}", step, c.description(), e.what());
  }
}

// A coroutine's error arrives as an exception_ptr, whose message can be read only by throwing it
// again.
void logRoutineError(Component& owner, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    logError("routine of {} ended by an error: {}", owner.description(), e.what());
  } catch (...) {
    logError("routine of {} ended by an unknown error", owner.description());
  }
}

}  // namespace

// Index -1 marks a scene that is not from the scene list. The active scene exists from the start,
// so objects made before any load have a place to go.
World::World() : active_(std::make_unique<Scene>("", -1)), survivors_(std::make_unique<Scene>("(kept across scenes)", -1)) {
  // Saved before current_ changes; the other way round the world would link to itself.
  previous_ = current_;
  current_ = this;
}

World::~World() {
  // Tear everything down with this world current, so destruction steps can
  // still reach it, then hand the role back.
  World* saved = current_;
  current_ = this;
  // Scenes go first, while the routine and call lists still exist, because burying a component
  // stops its routines and cancels its calls.
  clearScene(*active_);
  clearScene(*survivors_);
  // Stopped records have had their handles cleared, so the check keeps a coroutine from being
  // destroyed twice.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  // Tasks have no owner whose destruction would end them, so their coroutine frames are freed
  // here.
  for (auto& t : tasks_) t.handle.destroy();
  tasks_.clear();
  // The objects buried above are let go only after the coroutine frames, whose locals may still
  // refer to them.
  graveyard_.clear();
  // Leave the chain of worlds wherever this one sits in it, so no world is
  // left pointing at this one.
  current_ = saved == this ? previous_ : saved;
  // With worlds A, B and C made in that order and B destroyed first, C stays current and its link
  // changes from B to A.
  for (World* w = current_; w; w = w->previous_)
    if (w->previous_ == this) w->previous_ = previous_;
}

// For code that cannot work without a world; currentOrNull gives null instead of throwing.
World& World::current() {
  if (!current_) throw std::logic_error("no world exists: create an engine::World first");
  return *current_;
}

World* World::currentOrNull() { return current_; }

void World::addHook(Phase phase, std::function<void()> hook) { hooks_[static_cast<int>(phase)].push_back(std::move(hook)); }

void World::runHooks(Phase phase) {
  // A hook may add hooks (a system installing itself on first use); those
  // run from the next frame on, and the list may grow under the walk.
  auto& list = hooks_[static_cast<int>(phase)];
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    // Called through a copy, because a hook that adds another may move the list's storage and with
    // it the function being run.
    auto hook = list[i];
    hook();
  }
}

// ------------------------------------------------------------------ frame

void World::frame(double unscaledDelta) {
  World* saved = current_;
  current_ = this;
  if (unscaledDelta < 0) unscaledDelta = 0;
  // The cut comes before either clock advances, so after a long stall scaled and unscaled time
  // both lose the excess.
  if (unscaledDelta > maxDelta_) unscaledDelta = maxDelta_;
  // Raised before any step runs, so waits stamped in the last frame now count as begun in an
  // earlier one.
  ++frame_;
  unscaledDelta_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  // At a scale of 3, a frame of 0.02 s adds 0.06 s to time_ and 0.02 s to unscaledTime_. At 0 the
  // scaled clock and physics stand still while frame steps go on.
  deltaTime_ = unscaledDelta * timeScale_;
  time_ += deltaTime_;

  // Ahead of the starts, so a scene loaded now starts and runs in this very frame.
  applyPendingLoad();                                     // 1
  runStarts();                                            // 2
  runPhysics();                                           // 3
  runHooks(Phase::Input);
  // Sampled before the frame steps, so these read this frame's input; the physics steps above ran
  // before the sample.
  input_.sample();                                        // 4
  runHooks(Phase::Pointer);
  forEachLive([](Component& c) { guarded(c, "frame step", [&] { c.onFrame(); }); });
  // Routines, delayed calls and tasks run in this order, after all frame steps and before the late
  // ones, which therefore see their results.
  runRoutines(ResumePhase::Routines);                     // 5
  runInvocations();
  runTasks(ResumePhase::Routines);
  runHooks(Phase::Animate);  // 6
  forEachLive([](Component& c) { guarded(c, "late frame step", [&] { c.onLateFrame(); }); });  // 7
  runHooks(Phase::Draw);
  forEachLive([](Component& c) { guarded(c, "gui step", [&] { c.onGui(); }); });
  // Waits begun from here on are stamped with this flag, so an end-of-frame wait begun in this
  // part lasts until the next frame's end.
  inEndOfFrame_ = true;                                   // 8
  runRoutines(ResumePhase::EndOfFrame);
  runTasks(ResumePhase::EndOfFrame);
  runHooks(Phase::EndOfFrame);
  inEndOfFrame_ = false;
  // After every phase, so an object passed to destroy during the frame still takes part in the
  // rest of it.
  runDeferredDestructions();
  // Slots move only here, when none of the frame's loops over components_ is under way.
  compactComponents();
  // Drops the world's hold on what was destroyed, now that the phases above are through with their
  // raw pointers.
  graveyard_.clear();
  current_ = saved;
}

template <class F>
void World::forEachLive(F&& step) {
  // Index loop: components added during the step land at the end and are
  // not started yet, so they are skipped this frame.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // A component destroyed earlier in the same walk has left a null slot behind.
    if (c && c->started_ && c->live_ && !c->destroyed_) step(*c);
  }
}

void World::runStarts() {
  // Components created by a start step wait for the next frame, like those
  // created by any other step.
  const size_t count = startQueue_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = startQueue_[i];
    if (!c || c->destroyed_ || c->started_) {
      startQueue_[i] = nullptr;
      continue;
    }
    if (!c->live_) continue;  // starts when it is first enabled and active
    // Set before the step, so a start step that throws is not tried again and the component still
    // gets its frame steps.
    c->started_ = true;
    startQueue_[i] = nullptr;
    guarded(*c, "start step", [&] { c->onStart(); });
  }
  // Entries are only nulled during the walk; erasing them there would shift the indexes still to
  // come.
  std::erase(startQueue_, nullptr);
}

void World::runPhysics() {
  // Scaled time is saved up and spent in fixed steps. With a step of 0.02 s, a frame of 0.05 s
  // runs two steps and leaves 0.01 s for the next frame.
  physicsDebt_ += deltaTime_;
  int steps = 0;
  // The tolerance lets a step run when rounding has left the debt a hair short of it.
  while (physicsDebt_ + kTimeTolerance >= fixedDelta_ && steps < 16) {
    physicsDebt_ -= fixedDelta_;
    fixedTime_ += fixedDelta_;
    ++steps;
    inPhysics_ = true;
    forEachLive([](Component& c) { guarded(c, "physics step", [&] { c.onPhysicsStep(); }); });
    runHooks(Phase::PhysicsStep);
    inPhysics_ = false;
  }
  // With a step of 0.02 s and a debt of 0.5 s, sixteen steps pay 0.32 s and the other 0.18 s is
  // dropped, so slow frames cannot pile up ever more work.
  if (steps == 16) physicsDebt_ = 0;  // give up on a debt the machine cannot pay
}

void World::setFixedDeltaTime(double s) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(s > 0)) {
    logError("fixed time step of {} s refused: it must be more than 0; it stays {} s", s, fixedDelta_);
    return;
  }
  fixedDelta_ = s;
}

void World::setMaxDeltaTime(double s) {
  // Refuses NaN as well. A longest frame of 0 would cut every delta to 0 and stop both clocks.
  if (!(s > 0)) {
    logError("longest frame of {} s refused: it must be more than 0; it stays {} s", s, maxDelta_);
    return;
  }
  maxDelta_ = s;
}

void World::quit() {
  if (quitDone_) return;
  // Set before the walk, so a quit step that calls quit again returns at once and no component
  // gets the step twice.
  quitDone_ = true;
  quitRequested_ = true;
  World* saved = current_;
  current_ = this;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // Asks for an active object and not for live_, so a disabled component that was created gets
    // its quit step too.
    if (c && c->created_ && !c->destroyed_ && c->object().activeInHierarchy())
      guarded(*c, "quit step", [&] { c->onQuit(); });
  }
  current_ = saved;
}

// ------------------------------------------------------------------ components

void World::registerComponent(Component& c) {
  // Registering twice would put the component into two slots and give it each step twice.
  if (c.registered_) return;
  c.registered_ = true;
  // Lets unregister find the slot without a search. compactComponents has to rewrite it when slots
  // move.
  c.worldSlot_ = components_.size();
  components_.push_back(&c);
  // Creation comes first, because refreshComponent enables only what has been created.
  createComponentIfNeeded(c);
  refreshComponent(c);
}

void World::createComponentIfNeeded(Component& c) {
  // Creation waits until the object is active in its hierarchy. The enabled flag is not asked, so
  // a disabled component is created but gets no enable step.
  if (c.created_ || c.destroyed_ || !c.object_ || c.object_->destroyed_ || !c.object_->activeInHierarchy()) return;
  // Set before the step, so an activation change made inside onCreate does not create the
  // component again.
  c.created_ = true;
  if (!c.startQueued_) {
    c.startQueued_ = true;
    // Queued before the creation step, so a parent's start comes ahead of those of components that
    // its creation step makes.
    startQueue_.push_back(&c);
  }
  guarded(c, "creation step", [&] { c.onCreate(); });
}

void World::refreshComponent(Component& c) {
  // Nothing in a tree being destroyed comes back to life, whatever its last steps do.
  bool shouldLive = c.registered_ && c.created_ && c.enabled_ && !c.destroyed_ && c.object_ && !c.object_->destroyed_ &&
                    c.object_->activeInHierarchy();
  // Steps follow changes only: enabling a component under an inactive object leaves both sides
  // false and runs nothing.
  if (shouldLive == c.live_) return;
  // Changed before the step, so a refresh made from inside the step compares against the new
  // state.
  c.live_ = shouldLive;
  if (shouldLive)
    guarded(c, "enable step", [&] { c.onEnable(); });
  else
    guarded(c, "disable step", [&] { c.onDisable(); });
}

void World::onActivationChanged(SceneObject& object) {
  // Parents first, then children, components in their order.
  auto obj = std::static_pointer_cast<SceneObject>(object.shared_from_this());
  // A copy, because the steps may add or remove components; its shared pointers also keep removed
  // ones alive for this loop.
  auto comps = object.components_;
  bool active = object.activeInHierarchy();
  for (auto& c : comps) {
    if (c->destroyed_ || !c->registered_) continue;
    if (active) createComponentIfNeeded(*c);
    refreshComponent(*c);
    // startRoutine accepts only owners on active objects, and the same rule ends running routines
    // when the object goes inactive.
    if (!active) stopAllRoutines(*c);
  }
  auto children = object.children_;
  // A child that is switched off itself was inactive before and stays so; its whole subtree is
  // skipped.
  for (auto& ch : children)
    if (ch->activeSelf()) onActivationChanged(*ch);
}

void World::unregister(Component& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  if (c.worldSlot_ < components_.size() && components_[c.worldSlot_] == &c) {
    // Nulled and not erased, so walks in progress keep their index and the other components their
    // slot numbers.
    components_[c.worldSlot_] = nullptr;
    ++removedSlots_;
  }
  // The queue has no slot numbers, so it is searched. The entry is nulled because runStarts may be
  // walking the queue.
  std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
}

void World::compactComponents() {
  if (removedSlots_ == 0) return;
  // Closes gaps without changing the order in which steps run: slots a, null, b become a, b, and
  // b's slot goes from 2 to 1.
  size_t out = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (Component* c = components_[i]) {
      c->worldSlot_ = out;
      components_[out++] = c;
    }
  }
  components_.resize(out);
  removedSlots_ = 0;
  std::erase(startQueue_, nullptr);
}

// ------------------------------------------------------------------ attach and copy

SceneObject& World::attach(std::shared_ptr<SceneObject> root, SceneObject* parent, Scene* scene) {
  CurrentScope scope(this);
  if (!root) throw std::logic_error("attach: no object given");
  if (root->isDestroyed()) throw DestroyedError("attach: " + root->description() + " was destroyed");
  if (parent && parent->isDestroyed())
    throw DestroyedError("attach: " + parent->description() + " was destroyed; nothing can be put under it");
  if (!root->isDetached()) throw std::logic_error("attach: " + root->path() + " is already in a scene");
  if (root->parent_)
    throw std::logic_error("attach: " + root->path() +
                           " belongs to another tree; use setParent to move it or instantiate to copy it");
  // A parent's scene wins over the scene argument, and the active scene serves when neither is
  // given. The target is null when the parent is itself detached.
  Scene* target = parent ? parent->scene_ : scene ? scene : active_.get();
  root->parent_ = parent;
  if (parent)
    parent->children_.push_back(root);
  else
    target->roots_.push_back(root);
  std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
    o.scene_ = target;
    for (auto& c : o.children_) setScene(*c);
  };
  // The whole tree learns its scene before any step runs, since a creation step may ask any part
  // of the tree for it.
  setScene(*root);
  // The active state has to be settled before activateTree, because createComponentIfNeeded reads
  // it.
  root->updateActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
  // Under a detached parent the tree stays inert like the parent's own.
  if (target) activateTree(*root);
  return *root;
}

void World::activateTree(SceneObject& object) {
  // Registers every component of the tree in tree order; live ones get their
  // creation and enable steps at once, the others at their first activation.
  auto keep = std::static_pointer_cast<SceneObject>(object.shared_from_this());
  // Creation steps may add components while this loop runs, so it walks a copy.
  auto comps = object.components_;
  for (auto& c : comps)
    if (!c->destroyed_) registerComponent(*c);
  auto children = object.children_;
  for (auto& ch : children)
    if (!ch->isDestroyed()) activateTree(*ch);
}

namespace {

// First half of a copy: builds the objects and components and records which copy stands for which
// original. Field values wait for the second half, because a reference may point at a part that is
// not copied yet.
std::shared_ptr<SceneObject> cloneTree(const SceneObject& src, RefMap& map,
                                       std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto copy = SceneObject::createDetached(src.name());
  copy->setTag(src.tag());
  // Takes the object's own flag, not the state it inherits, so a copy of a child under an inactive
  // parent can still be active.
  copy->setActive(src.activeSelf());
  copy->setLocalPosition(src.localPosition());
  copy->setLocalRotation(src.localRotation());
  copy->setLocalScale(src.localScale());
  map.map[&src] = copy.get();
  for (auto& c : src.components()) {
    if (c->isDestroyed()) continue;
    const TypeInfo* type = c->type();
    if (!type || !type->makeComponent) {
      logWarning("copy of {}: {} is not a registered component and is left out", src.path(), c->typeName());
      continue;
    }
    Component& cc = copy->addComponent(*type);
    cc.setEnabled(c->enabled());
    map.map[c.get()] = &cc;
    // Only components with a registered type get this far, so cloneDetached can use the type
    // without checking it.
    pairs.emplace_back(c.get(), &cc);
  }
  for (auto& ch : src.children()) {
    if (ch->isDestroyed()) continue;
    auto chCopy = cloneTree(*ch, map, pairs);
    chCopy->setParent(copy.get(), false);
  }
  return copy;
}

}  // namespace

std::shared_ptr<SceneObject> World::cloneDetached(const SceneObject& original) {
  if (original.isDestroyed()) throw DestroyedError("cannot copy " + original.description() + ": it was destroyed");
  RefMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  auto copy = cloneTree(original, map, pairs);
  // Second half: every original now has its copy in the map. A root field that refers to a child
  // is first copied as it is and then turned to the copied child.
  for (auto& [from, to] : pairs) {
    const TypeInfo& type = *from->type();
    // The cast serves only fromComponent's parameter; the result is const again and is only read.
    const void* src = type.fromComponent(const_cast<Component*>(from));
    void* dst = type.fromComponent(to);
    for (auto& f : type.fields) {
      // Copy before remap, because remap works on the value that the copy has just put into dst.
      f.copy(src, dst);
      f.remap(dst, map);
    }
  }
  return copy;
}

// Works for templates and live objects alike, because the copy starts detached either way and
// comes alive in attach.
SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
  return attach(cloneDetached(original), parent);
}

// ------------------------------------------------------------------ destruction

void World::destroy(SceneObject& object, double delay) {
  // Held weakly, so a waiting destruction does not keep the object alive. A delay of 2 s asked for
  // at time 10 falls due at 12 on the scaled clock; -1 means the next time the list is run.
  deferred_.push_back({object.weak_from_this(), delay > 0 ? time_ + delay : -1});
}

void World::destroy(Component& component, double delay) {
  // Shares the list with objects; runDeferredDestructions tells the two apart by their dynamic
  // type.
  deferred_.push_back({component.weak_from_this(), delay > 0 ? time_ + delay : -1});
}

void World::destroyImmediate(SceneObject& object) {
  CurrentScope scope(this);
  if (object.destroyed_) return;
  auto keep = std::static_pointer_cast<SceneObject>(object.shared_from_this());
  // Keeps the memory until the frame ends, for callers up the stack that still hold a plain
  // reference.
  graveyard_.push_back(keep);
  // Read now, because destroyTree sets the object's scene to null.
  Scene* scene = object.scene_;
  destroyTree(object);
  // Leave the tree.
  if (object.parent_) {
    std::erase(object.parent_->children_, keep);
  } else if (scene) {
    std::erase(scene->roots_, keep);
  }
  object.parent_ = nullptr;
}

void World::destroyTree(SceneObject& root) {
  // The whole tree is marked first, so nothing in it can be destroyed twice
  // or grow new parts; then every disable step, then every destruction step,
  // parents before children. The tree leaves its scene.
  std::vector<std::shared_ptr<SceneObject>> tree;
  std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
    if (o.destroyed_) return;
    // Marking before the descent also makes a destroyImmediate called from one of the last steps
    // return at once.
    o.markDestroyed();
    tree.push_back(std::static_pointer_cast<SceneObject>(o.shared_from_this()));
    for (auto& ch : o.children_) collect(*ch);
  };
  collect(root);
  // Two passes, so each disable step still finds every other component of the tree unburied. The
  // lists are copied because steps may change them.
  for (auto& o : tree)
    for (auto& c : std::vector(o->components_)) retire(*c);
  for (auto& o : tree)
    for (auto& c : std::vector(o->components_)) bury(*c);
  // Cleared after the last steps, which may still ask for the scene or the active state.
  for (auto& o : tree) {
    o->activeInHierarchy_ = false;
    o->scene_ = nullptr;
  }
}

void World::destroyImmediate(Component& c) {
  CurrentScope scope(this);
  if (c.destroyed_) return;
  graveyard_.push_back(c.shared_from_this());
  retire(c);
  bury(c);
  // The object's own pointer to the component goes last; the graveyard has kept c valid until
  // here.
  if (c.object_) std::erase_if(c.object_->components_, [&](auto& p) { return p.get() == &c; });
}

void World::retire(Component& c) {
  if (c.destroyed_) return;
  // A component that is not live was never enabled or has had its disable step already, so it gets
  // none now.
  if (c.live_) {
    c.live_ = false;
    guarded(c, "disable step", [&] { c.onDisable(); });
  }
}

void World::bury(Component& c) {
  if (c.destroyed_) return;
  // Without a creation step there is nothing to undo, so a component whose object was never active
  // skips this one.
  if (c.created_) guarded(c, "destruction step", [&] { c.onDestroy(); });
  // Marked after its own step, so onDestroy still runs on a component that counts as whole.
  c.markDestroyed();
  unregister(c);
  // After the last steps, which may themselves have started some.
  stopAllRoutines(c);
  // With the last argument true the method name does not matter and every waiting call of this
  // owner is cancelled.
  cancelInvoke(c, {}, true);
}

void World::runDeferredDestructions() {
  // What the destruction steps destroy in turn goes in the same frame.
  while (!deferred_.empty()) {
    // Due entries are moved out first, because the steps run below may add to deferred_.
    std::vector<std::weak_ptr<Lifetime>> due;
    std::erase_if(deferred_, [&](const DeferredDestroy& d) {
      bool now = d.at < 0 || d.at <= time_ + kTimeTolerance;
      if (now) due.push_back(d.target);
      return now;
    });
    // Whatever is left falls due in a later frame, which ends the loop.
    if (due.empty()) return;
    for (auto& d : due) {
      auto target = d.lock();
      // The target may be gone already, for instance as the child of an entry handled just before.
      if (!target || target->isDestroyed()) continue;
      if (auto* o = dynamic_cast<SceneObject*>(target.get()))
        destroyImmediate(*o);
      else if (auto* c = dynamic_cast<Component*>(target.get()))
        destroyImmediate(*c);
    }
  }
}

void World::clearScene(Scene& scene) {
  // Taken out first: erasing each root from the list as it goes would make
  // a scene change quadratic in its number of roots.
  auto roots = std::exchange(scene.roots_, {});
  for (auto& r : roots) destroyImmediate(*r);
}

// ------------------------------------------------------------------ routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (owner.destroyed_ || !owner.object_ || owner.object_->isDestroyed() || !owner.object_->activeInHierarchy() ||
      !owner.registered_) {
    logWarning("routine not started: {} is not on an active object", owner.description());
    return {};
  }
  auto rec = std::make_unique<RoutineRecord>();
  rec->id = nextRoutineId_++;
  rec->owner = &owner;
  // The record takes over the coroutine, so from here on the world has to destroy it.
  rec->handle = routine.release();
  RoutineRecord* r = rec.get();
  routines_.push_back(std::move(rec));
  // Entered before the first resume, so the routine can already be stopped from within its own
  // first stretch.
  routineById_[r->id] = r;
  owner.routines_.push_back(r->id);
  RoutineHandle handle{r->id, &owner};
  // Runs at once up to its first wait.
  r->running = true;
  r->handle.resume();
  r->running = false;
  if (r->handle.done()) {
    if (auto error = r->handle.promise().error) logRoutineError(owner, error);
    // With running false again, this also destroys the finished coroutine and takes it off its
    // owner's list.
    if (!r->stopped) stopRoutine(owner, r->id);
  } else {
    // Stamped with this frame, so a wait for the next frame is not met by this frame's own routine
    // pass.
    r->handle.promise().wait.frame = frame_;
  }
  if (r->stopped && r->handle) {
    r->handle.destroy();
    r->handle = {};
  }
  return handle;
}

void World::stopRoutine(Component& owner, std::uint64_t id) {
  auto it = routineById_.find(id);
  if (it == routineById_.end()) return;
  RoutineRecord* r = it->second;
  // Ids are unique across the world, so this keeps one component from stopping another's routine.
  if (r->owner != &owner) return;
  r->stopped = true;
  // A coroutine cannot be destroyed while it runs. The stopped flag has whoever resumed it free
  // the frame afterwards.
  if (!r->running && r->handle) {
    r->handle.destroy();
    r->handle = {};
  }
  routineById_.erase(it);
  std::erase(owner.routines_, id);
}

void World::stopAllRoutines(Component& owner) {
  // A copy, because stopRoutine erases from the owner's list.
  auto ids = owner.routines_;
  for (auto id : ids) stopRoutine(owner, id);
}

// Counts the map and not the list, which can hold stopped records until the next sweep.
size_t World::liveRoutineCount() const { return routineById_.size(); }

bool World::ready(const Wait& w, ResumePhase phase) const {
  using K = Wait::Kind;
  // A wait begun in a frame step of frame 7 is over at the end of frame 7; one begun in the
  // end-of-frame part of frame 7 lasts until the end of frame 8.
  if (w.kind == K::EndOfFrame)
    return phase == ResumePhase::EndOfFrame && (w.frame < frame_ || !w.beganAtEndOfFrame);
  if (phase != ResumePhase::Routines) return false;
  // Every other wait lasts at least until the next frame.
  if (w.frame >= frame_) return false;
  switch (w.kind) {
    case K::None:
    case K::NextFrame: return true;
    case K::ScaledSeconds: return time_ + kTimeTolerance >= w.until;
    case K::UnscaledSeconds: return unscaledTime_ + kTimeTolerance >= w.until;
    // An empty condition never ends this wait, while it ends the While below at its first check.
    case K::Until: return w.condition && w.condition();
    case K::While: return !w.condition || !w.condition();
    // EndOfFrame was settled above, and Child is handled by waitIsOver before it calls here.
    default: return false;
  }
}

bool World::waitIsOver(const Wait& w, ResumePhase phase) {
  if (w.kind != Wait::Kind::Child) return ready(w, phase);
  // An awaited routine advances in its awaiter's place; when it has
  // finished, the awaiter goes on.
  auto child = Routine::Handle::from_address(w.child.address());
  // Recursion through advanceCoroutine goes down a chain of awaited routines to the innermost one,
  // whose wait decides whether anything moves.
  return child.done() || advanceCoroutine(child, phase);
}

bool World::advanceCoroutine(Routine::Handle h, ResumePhase phase) {
  auto& p = h.promise();
  if (!waitIsOver(p.wait, phase)) return false;
  h.resume();
  // Stamps the wait the coroutine has just begun, which ready() compares with the frame number.
  if (!h.done()) p.wait.frame = frame_, p.wait.beganAtEndOfFrame = inEndOfFrame_;
  // True only when finished, which lets an awaiter go on in the same pass.
  return h.done();
}

void World::runRoutines(ResumePhase phase) {
  // Routines started during this pass wait for the next one.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    // The record stays put even if the routine starts others and routines_ grows.
    RoutineRecord* r = routines_[i].get();
    if (r->stopped || !r->handle) continue;
    r->running = true;
    bool finished = false;
    // Catches what is thrown while a wait is checked, such as a failing condition; an error raised
    // in the routine's own body is read from the promise below.
    try {
      finished = advanceCoroutine(r->handle, phase);
    } catch (const std::exception& e) {
      logError("routine of {} ended by an error: {}", r->owner->description(), e.what());
      finished = true;
    }
    r->running = false;
    if (finished && !r->stopped && r->handle.promise().error) logRoutineError(*r->owner, r->handle.promise().error);
    if (finished || r->stopped) {
      if (!r->stopped) stopRoutine(*r->owner, r->id);
      // Still set when the routine was stopped during its own run, because stopRoutine left the
      // frame alone then.
      if (r->handle) {
        r->handle.destroy();
        r->handle = {};
      }
    }
  }
  // Records are dropped only here, after the walk, so neither the indexes nor r go stale inside
  // it.
  std::erase_if(routines_, [](auto& r) { return r->stopped; });
}

// ------------------------------------------------------------------ delayed calls

void World::invoke(Component& owner, std::string_view method, double delay, double repeat) {
  if (owner.destroyed_) {
    logError("delayed call of {}: {} was destroyed", method, owner.description());
    return;
  }
  // The method is looked up now, so a wrong name is reported where the call is requested and not
  // when it falls due.
  const TypeInfo* type = owner.type();
  const MethodInfo* m = type ? type->method(method) : nullptr;
  if (!m) {
    logError("delayed call of {}: {} has no callable method of that name "
             "(is its type registered and the method described?)",
             method, owner.description());
    return;
  }
  if (m->takesArgument) {
    logError("delayed call of {}: {}.{} needs a {} argument, which a delayed call cannot give", method, type->name,
             method, m->argumentType);
    return;
  }
  auto inv = std::make_unique<Invocation>();
  inv->owner = &owner;
  inv->method = std::string(method);
  // A negative delay counts as 0, which means the next pass over the list.
  inv->at = time_ + std::max(0.0, delay);
  inv->repeat = repeat;
  invocations_.push_back(std::move(inv));
}

void World::cancelInvoke(Component& owner, std::string_view method, bool all) {
  for (auto& inv : invocations_)
    if (inv->owner == &owner && (all || inv->method == method)) inv->cancelled = true;
}

// An empty name asks whether any call of this owner is waiting.
bool World::isInvoking(const Component& owner, std::string_view method) const {
  for (auto& inv : invocations_)
    if (!inv->cancelled && inv->owner == &owner && (method.empty() || inv->method == method)) return true;
  return false;
}

void World::runInvocations() {
  // Calls added by the methods run below wait for the next frame's pass.
  size_t count = invocations_.size();
  for (size_t i = 0; i < count; ++i) {
    Invocation* inv = invocations_[i].get();
    if (inv->cancelled || inv->at > time_ + kTimeTolerance) continue;
    Component* owner = inv->owner;
    // Settled before the call, so a method that cancels its own repetition is obeyed. The next
    // time counts from the due time: a call due at 1.0 s and repeated every 0.25 s is next due at
    // 1.25 s even if it ran at 1.01 s.
    if (inv->repeat > 0)
      inv->at += inv->repeat;
    else
      inv->cancelled = true;
    std::string method = inv->method;
    guarded(*owner, "delayed call", [&] { callMethod(*owner, method); });
  }
  std::erase_if(invocations_, [](auto& i) { return i->cancelled; });
}

// ------------------------------------------------------------------ tasks

void World::scheduleTask(Wait wait, std::coroutine_handle<> h) {
  // The stamps let ready() hold the task back in the pass that scheduled it.
  wait.frame = frame_;
  wait.beganAtEndOfFrame = inEndOfFrame_;
  tasks_.push_back({std::move(wait), h});
}

void World::runTasks(ResumePhase phase) {
  // Checking a wait may run code (conditions, awaited routines) that
  // schedules new tasks: they wait for the next pass.
  std::vector<TaskEntry> pending = std::exchange(tasks_, {});
  // Tasks are sorted first and resumed last, when tasks_ is complete again and ready to take their
  // new waits.
  std::vector<TaskEntry> due, waiting;
  for (auto& t : pending) {
    bool over = false;
    try {
      over = waitIsOver(t.wait, phase);
    } catch (const std::exception& e) {
      logError("asynchronous task ended by an error in what it waited for: {}", e.what());
      // The task cannot go on without its wait and no owner will free it, so its frame is
      // destroyed here.
      t.handle.destroy();
      continue;
    }
    (over ? due : waiting).push_back(std::move(t));
  }
  // What was scheduled during the checks joins behind the older tasks.
  for (auto& t : tasks_) waiting.push_back(std::move(t));
  tasks_ = std::move(waiting);
  // A resumed task that waits again schedules itself for a later frame.
  for (auto& t : due) t.handle.resume();
}

// ------------------------------------------------------------------ scenes

void World::setSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }

int World::sceneCount() const { return source_ ? static_cast<int>(source_->names().size()) : 0; }

// The first match wins if the list holds a name twice; -1 stands for an unknown name or no list.
int World::sceneIndex(std::string_view name) const {
  if (!source_) return -1;
  auto names = source_->names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void World::loadScene(std::string_view name) {
  int index = sceneIndex(name);
  if (index < 0) {
    logError("scene \"{}\" is not in the scene list; nothing is loaded", name);
    return;
  }
  loadScene(index);
}

namespace {
std::shared_ptr<AsyncLoad> failedLoad() {
  auto op = std::make_shared<AsyncLoad>();
  // Set before done, so whoever sees done already finds the outcome.
  op->failed = true;
  op->done = true;
  return op;
}
}  // namespace

void World::loadScene(int index) {
  // Without a source the count is 0, so every index is refused here.
  if (index < 0 || index >= sceneCount()) {
    logError("scene index {} is outside the scene list (0 to {}); nothing is loaded", index, sceneCount() - 1);
    return;
  }
  requestLoad(index, nullptr);
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(int index) {
  if (index < 0 || index >= sceneCount()) {
    logError("scene index {} is outside the scene list (0 to {}); nothing is loaded", index, sceneCount() - 1);
    return failedLoad();
  }
  auto op = std::make_shared<AsyncLoad>();
  requestLoad(index, op);
  return op;
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(std::string_view name) {
  int index = sceneIndex(name);
  if (index < 0) {
    logError("scene \"{}\" is not in the scene list; nothing is loaded", name);
    return failedLoad();
  }
  return loadSceneAsync(index);
}

void World::requestLoad(int index, std::shared_ptr<AsyncLoad> async) {
  // Whoever waits on a replaced request learns that it will not happen.
  if (pending_.async) pending_.async->failed = true, pending_.async->done = true;
  // There is a single slot, so the last request made before a frame is the one carried out.
  pending_ = {index, std::move(async)};
}

void World::reloadScene() {
  if (active_->index() < 0) {
    logError("reloadScene: no scene from the scene list is loaded yet, so there is nothing to reload");
    return;
  }
  // Goes through the pending slot like any load, so the caller's own scene is not destroyed under
  // it.
  loadScene(active_->index());
}

void World::applyPendingLoad() {
  CurrentScope scope(this);
  if (pending_.index < 0) return;
  // Taken out before building, so a load requested by the new scene's creation steps is kept for
  // the next frame.
  PendingLoad load = std::move(pending_);
  pending_ = {};
  bool loaded = false;
  // The source may have been removed between the request and this frame.
  if (!source_) {
    logError("scene {} was not loaded: the scene list was removed", load.index);
  } else {
    try {
      std::shared_ptr<const void> prepared = source_->prepare(load.index);
      if (load.async) load.async->prepared = 1.0f;
      loaded = doLoad(load.index, prepared);
    } catch (const std::exception& e) {
      logError("scene {} could not be prepared: {}", load.index, e.what());
    }
  }
  // The outcome is stored before done, so a reader that sees done can rely on failed.
  if (load.async) load.async->failed = !loaded, load.async->done = true;
}

bool World::doLoad(int index, std::shared_ptr<const void> prepared) {
  std::vector<std::shared_ptr<SceneObject>> roots;
  auto names = source_->names();
  // The list may have shrunk since the request was checked. at() then throws, and applyPendingLoad
  // logs it with the old scene still in place.
  const std::string& name = names.at(static_cast<size_t>(index));
  try {
    roots = source_->build(index, prepared);
  } catch (const std::exception& e) {
    logError("scene \"{}\" was not loaded: {}", name, e.what());
    return false;
  }
  // Every root is checked before the old scene is touched, so one bad root leaves everything as it
  // was.
  for (auto& r : roots) {
    if (!r || !r->isDetached() || r->parent() || r->isDestroyed()) {
      logError("scene \"{}\" was not loaded: its source gave {} instead of a new detached root", name,
               r ? r->description() : std::string("an empty object"));
      return false;
    }
  }
  // Routines, delayed calls and pending destructions of the old scene end with its objects.
  clearScene(*active_);
  // Replaced after the clearing, so the old scene's destruction steps still find it as the active
  // scene.
  active_ = std::make_unique<Scene>(name, index);
  // Each root comes alive as it is attached, so a creation step cannot yet find the roots that
  // follow its own.
  for (auto& r : roots) attach(r, nullptr, active_.get());
  return true;
}

void World::keepAcrossScenes(SceneObject& object) {
  // Only whole trees change scene, so keeping a child keeps everything from its root down.
  SceneObject& root = object.root();
  if (!root.scene_) {
    logError("keepAcrossScenes: {} is in no scene (a template, a tree being built or a destroyed object); "
             "nothing is kept",
             object.description());
    return;
  }
  if (root.scene_ == survivors_.get()) return;
  // Holds the root while it is in neither list.
  auto keep = std::static_pointer_cast<SceneObject>(root.shared_from_this());
  std::erase(root.scene_->roots_, keep);
  survivors_->roots_.push_back(keep);
  std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
    o.scene_ = survivors_.get();
    for (auto& c : o.children_) setScene(*c);
  };
  setScene(root);
}

// ------------------------------------------------------------------ lookups

std::vector<Scene*> World::loadedScenes() const { return {active_.get(), survivors_.get()}; }

void World::forEachObject(const std::function<void(SceneObject&)>& visit) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    // Skipping a destroyed object skips its children too; inactive objects are visited.
    if (o.isDestroyed()) return;
    visit(o);
    for (auto& c : std::vector(o.children_)) walk(*c);
  };
  for (Scene* s : loadedScenes())
    for (auto& r : std::vector(s->roots_)) walk(*r);
}

SceneObject* World::findPathIn(const Scene& scene, std::string_view path) const {
  if (path.starts_with('/')) path.remove_prefix(1);
  size_t slash = path.find('/');
  // For "/ARoot/AChild" the first part is ARoot and findChild gets AChild. Without a further slash
  // the whole rest is the root's name.
  std::string_view first = path.substr(0, slash);
  for (auto& r : scene.roots_) {
    if (r->isDestroyed() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Roots may share a name, so the search goes on to the next one when this one lacks the rest
    // of the path.
    if (auto* found = r->findChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject* World::findPath(std::string_view path) const {
  for (Scene* s : loadedScenes())
    if (auto* o = findPathIn(*s, path)) return o;
  return nullptr;
}

SceneObject* World::find(std::string_view nameOrPath) const {
  // A leading slash asks for a path from a root; any other text is matched against single names
  // anywhere in the trees.
  if (nameOrPath.starts_with('/')) {
    auto* o = findPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    // forEachObject cannot be stopped early, so the check on found keeps the first match in tree
    // order.
    if (!found && o.activeInHierarchy() && o.name() == nameOrPath) found = &o;
  });
  return found;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  forEachObject([&](SceneObject& o) {
    // Inactive objects are passed over, and the first match is kept as in find.
    if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  // Results come in tree order, with the active scene's objects before the kept ones.
  forEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

}  // namespace engine
