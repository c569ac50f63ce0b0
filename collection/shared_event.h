#pragma once
// A process-wide event that any code, on any thread, may subscribe to and
// unsubscribe from while it is being raised on the main thread.
//
// The listener list is never changed in place: every subscribe or
// unsubscribe builds a new list and swaps it in by compare-and-swap, so a
// raise walks a consistent snapshot without a lock, and two threads that
// change the list at once both get their change in (the loser retries on
// the winner's list). A listener removed during a raise may still be called
// by that raise, as it was in its snapshot.
//
// Only the owner class raises the event; everyone else can only listen.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace collection {

using SharedListenerId = std::uint64_t;

template <class Owner, class... A>
class SharedEvent {
 public:
  using Listener = std::function<void(A...)>;

  SharedEvent() = default;
  SharedEvent(const SharedEvent&) = delete;
  SharedEvent& operator=(const SharedEvent&) = delete;

  // Returns the id to unsubscribe with. An empty function is refused (id 0).
  SharedListenerId subscribe(Listener fn) {
    if (!fn) return 0;
    static std::atomic<SharedListenerId> next{1};
    SharedListenerId id = next++;
    change([&](List& l) { l.push_back({id, fn}); });
    return id;
  }

  // False when no listener has that id (already removed, or never added).
  bool unsubscribe(SharedListenerId id) {
    bool found = false;
    change([&](List& l) {
      auto before = l.size();
      std::erase_if(l, [id](const Entry& e) { return e.id == id; });
      found = l.size() != before;
    });
    return found;
  }

  std::size_t listenerCount() const {
    auto l = list_.load();
    return l ? l->size() : 0;
  }
  bool empty() const { return listenerCount() == 0; }

 private:
  friend Owner;
  struct Entry {
    SharedListenerId id;
    Listener fn;
  };
  using List = std::vector<Entry>;

  // Calls every listener of the current snapshot, in the order they subscribed.
  void raise(A... args) const {
    auto snapshot = list_.load();
    if (!snapshot) return;
    for (const auto& e : *snapshot) e.fn(args...);
  }

  template <class Edit>
  void change(Edit&& edit) {
    auto current = list_.load();
    std::shared_ptr<const List> next;
    do {
      auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      edit(*copy);
      next = std::move(copy);
    } while (!list_.compare_exchange_weak(current, next));
  }

  // Empty until the first subscription (so the event needs no dynamic
  // initialisation and is usable from any static constructor).
  std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace collection
