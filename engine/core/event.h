#pragma once
// Scene events: listeners bound in a scene file (an object, a component type,
// a method and an optional argument) plus listeners added by code.
// Raising the event calls the bound listeners first, in file order, then the
// code listeners in the order they were added.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

struct BoundListener {
  Ref<SceneObject> target;
  std::string component;  // reflected type name
  std::string method;
  Json argument;          // null: pass the event's own value (if any)
  // The argument decoded when its file was read, with the file's object and
  // asset references resolved; null: `argument` is decoded at each call.
  std::shared_ptr<const BoundArgument> decoded;
};

// Calls one bound listener; logs (never throws) when its target is gone.
void callBoundListener(const BoundListener& l, const Json& eventValue);

using ListenerId = std::uint64_t;
ListenerId nextListenerId();

template <class... A>
class Event {
  static_assert(sizeof...(A) <= 1, "scene events carry at most one value");

 public:
  Event() = default;
  // Copies keep the bound listeners only: code listeners belong to the code
  // that added them to this particular event.
  Event(const Event& o) : bound_(o.bound_) {}
  Event& operator=(const Event& o) {
    bound_ = o.bound_;
    return *this;
  }
  // A move is the same event in a new place (a growing list): it keeps them all.
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  ListenerId addListener(std::function<void(A...)> fn) {
    ListenerId id = nextListenerId();
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  const std::vector<BoundListener>& bound() const { return bound_; }
  std::vector<BoundListener>& bound() { return bound_; }

  void invoke(A... value) {
    Json v = nullptr;
    if constexpr (sizeof...(A) == 1) v = Codec<std::decay_t<A>...>::write(value...);
    auto boundCopy = bound_;  // a listener may change the event
    for (auto& l : boundCopy) callBoundListener(l, v);
    auto copy = listeners_;
    for (auto& [id, fn] : copy) {
      bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [i = id](auto& l) { return l.first == i; });
      if (stillThere && fn) fn(value...);
    }
  }

 private:
  std::vector<BoundListener> bound_;
  std::vector<std::pair<ListenerId, std::function<void(A...)>>> listeners_;
};

// Reads [{"target": "/Path", "component": "Type", "method": "name", "arg": value}, ...]
// and checks that each target, component type and method exists.
void readBoundListeners(const Json& j, std::vector<BoundListener>& out, ReadContext& ctx);
Json writeBoundListeners(const std::vector<BoundListener>& in);

template <class... A>
struct Codec<Event<A...>> {
  static std::string typeName() { return "event"; }
  static void read(const Json& j, Event<A...>& e, ReadContext& ctx) { readBoundListeners(j, e.bound(), ctx); }
  static Json write(const Event<A...>& e) { return writeBoundListeners(e.bound()); }
  static void remap(Event<A...>& e, const RefMap& m) {
    for (auto& l : e.bound()) {
      Codec<Ref<SceneObject>>::remap(l.target, m);
      if (l.decoded) l.decoded = l.decoded->remapped(m);
    }
  }
};

}  // namespace engine
