/*
 * Builds the awaiters that coroutines pass to co_await, and supplies the two Task hooks that need
 * the log or the world. The wait functions share one helper, which stamps the current frame if a
 * world exists. A suspended Task is handed to the world, whereas a Routine keeps its wait in its
 * own promise.
 */
#include "engine/core/routine.h"

#include "engine/base/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
WaitAwaiter make(Wait::Kind kind, double until = 0, std::function<bool()> condition = {}) {
  Wait w;
  w.kind = kind;
  w.until = until;
  w.condition = std::move(condition);
  if (auto* world = World::currentOrNull()) w.frame = world->frameCount();
  return WaitAwaiter{std::move(w)};
}
}  // namespace

// The deadline is fixed by this call, not by co_await: called at time 2, waitSeconds(0.5) ends at
// 2.5 however late it is awaited.
WaitAwaiter waitSeconds(double s) { return make(Wait::Kind::ScaledSeconds, World::current().time() + s); }
WaitAwaiter waitSecondsUnscaled(double s) { return make(Wait::Kind::UnscaledSeconds, World::current().unscaledTime() + s); }
WaitAwaiter delayMs(int ms) { return make(Wait::Kind::UnscaledSeconds, World::current().unscaledTime() + ms / 1000.0); }
WaitAwaiter nextFrame() { return make(Wait::Kind::NextFrame); }
WaitAwaiter endOfFrame() { return make(Wait::Kind::EndOfFrame); }
WaitAwaiter waitUntil(std::function<bool()> c) { return make(Wait::Kind::Until, 0, std::move(c)); }
WaitAwaiter waitWhile(std::function<bool()> c) { return make(Wait::Kind::While, 0, std::move(c)); }

void Task::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    logError("asynchronous task ended by an error: {}", e.what());
  } catch (...) {
    logError("asynchronous task ended by an unknown error");
  }
}

void Task::promise_type::suspendOn(Wait w, std::coroutine_handle<> h) { World::current().scheduleTask(std::move(w), h); }

}  // namespace engine
