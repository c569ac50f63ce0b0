#pragma once
// Timed routines and asynchronous tasks as C++20 coroutines.
//
// A Routine belongs to a component: the component starts it, it runs at once
// up to its first wait, and the frame loop resumes it when the wait is over.
// It ends with its owner's object being deactivated or destroyed, through its
// handle, or with stopAllRoutines().
//
// A Task belongs to nothing: calling a Task function starts it, and after
// each wait (any of those below, or a Routine) it continues on the main
// thread. It must check by itself whether the objects it uses still exist
// (handles make that easy). An exception ends the task and is logged.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

// What a suspended coroutine waits for.
struct Wait {
  enum class Kind { None, ScaledSeconds, UnscaledSeconds, NextFrame, EndOfFrame, Until, While, Child };
  Kind kind = Kind::None;
  double until = 0;                 // for the two kinds of seconds
  std::function<bool()> condition;  // for Until / While
  std::coroutine_handle<> child;    // for Child (not owned)
  std::int64_t frame = 0;           // frame in which the wait began
  bool beganAtEndOfFrame = false;
};

// Waits, usable with co_await in a Routine or a Task.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) {
    h.promise().suspendOn(std::move(wait), h);
  }
  void await_resume() const noexcept {}
};

WaitAwaiter waitSeconds(double seconds);          // scaled time; shorter than a frame takes one frame
WaitAwaiter waitSecondsUnscaled(double seconds);  // ignores the time scale
WaitAwaiter delayMs(int milliseconds);            // the wall clock of the frame loop
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter waitUntil(std::function<bool()> condition);
WaitAwaiter waitWhile(std::function<bool()> condition);

class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void suspendOn(Wait w, std::coroutine_handle<>) { wait = std::move(w); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // co_await on a routine from another routine: the inner one starts at
  // once and the outer one goes on when the inner one has finished.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> parent) {
      child.resume();
      if (child.done()) return false;
      Wait w;
      w.kind = Wait::Kind::Child;
      w.child = child;
      parent.promise().suspendOn(std::move(w), parent);
      return true;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  struct OwningChildAwaiter;
  OwningChildAwaiter operator co_await() &&;

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// The awaiter keeps the inner routine alive for the whole wait.
struct Routine::OwningChildAwaiter : Routine::ChildAwaiter {
  Routine owner;
};

inline Routine::OwningChildAwaiter Routine::operator co_await() && {
  OwningChildAwaiter a;
  a.child = handle_;
  a.owner = std::move(*this);
  return a;
}

// Identifies a started routine so its owner can stop it early.
struct RoutineHandle {
  std::uint64_t id = 0;
  Component* owner = nullptr;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Fire-and-forget asynchronous task.
class Task {
 public:
  struct promise_type {
    Task get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    void suspendOn(Wait w, std::coroutine_handle<> h);
  };
};

}  // namespace engine
