/*
 * Runs tweens over time and groups them into sequences. Each frame the world's Animate hook calls
 * TweenEngine::update, which advances a tween's position and passes it to evaluate; that turns it
 * into a pass number and a time within the pass for show to apply. A sequence is itself a tween
 * whose show walks its items, so nesting is recursion and the engine drives only the outermost
 * one. Tween and Sequence are handles sharing ownership of a core. Callbacks may kill, complete or
 * add tweens midway, so state is tested again after an evaluation.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace detail {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A pass shorter than a frame may repeat many times in one frame; past this
// many the frame skips ahead instead of running every pass.
constexpr int kMaxPassesPerStep = 10000;
}  // namespace

// ------------------------------------------------------------------ TweenCore

void runGuarded(const char* what, const std::function<void()>& f) {
  // Calling an empty std::function would throw, so an unset callback is skipped here and callers
  // need no check.
  if (!f) return;
  try {
    f();
  } catch (const std::exception& e) {
    logError("tween {} failed: {}", what, e.what());
  }
}

void TweenCore::linkTo(const Lifetime& target) {
  link_ = target.weak_from_this();
  // Kept apart from the weak pointer because an expired link and one never set look the same;
  // without a link a tween counts as alive.
  linked_ = true;
}

bool TweenCore::targetAlive() const {
  if (!linked_) return true;
  auto t = link_.lock();
  return t && !t->isDestroyed();
}

double TweenCore::span() const {
  if (endless()) return kInfinity;
  return delay + loopDuration() * std::max(loops, 1);
}

// Maps time since the tween's start, delay included, to a pass and a time within it. With a delay
// of 0.5, passes of 2 s and 3 loops, t = 3 gives local 2.5 and so show(0.5, 1).
void TweenCore::evaluate(double t, bool forward) {
  double local = t - delay;
  if (local < 0) {
    // A sequence rewinding past this tween's delay shows its start.
    if (started) show(0, 0, forward);
    return;
  }
  // begin() runs once, on the first evaluation past the delay, not when the tween is created.
  if (!started) {
    started = true;
    begin();
  }
  const double d = loopDuration();
  const std::int64_t passes = endless() ? std::numeric_limits<std::int64_t>::max() : std::max(loops, 1);
  // A pass without length cannot be divided into, so its last pass is shown at once; an endless
  // one has no last pass and stays on pass 0.
  if (d <= 0) {
    show(0, endless() ? 0 : passes - 1, forward);
    return;
  }
  double k = std::floor(local / d);
  // At the very end the division gives one pass too many: with 3 passes of 2 s, local 6 gives k =
  // 3. Showing the end of pass 2 keeps the final value instead of jumping to a fresh start.
  if (k >= static_cast<double>(passes)) {
    show(d, passes - 1, forward);
  } else {
    show(local - k * d, static_cast<std::int64_t>(k), forward);
  }
}

float TweenCore::easedProgress(double timeInPass, std::int64_t loop) const {
  double d = loopDuration();
  double u = d > 0 ? std::clamp(timeInPass / d, 0.0, 1.0) : 1.0;
  // Time is reversed before easing, so an odd pass retraces the same curve backwards. A quarter
  // into one, u is 0.75, and InQuad yields 0.5625. A pass of zero length counts as finished, u =
  // 1.
  if (loopType == LoopType::Yoyo && loop % 2 == 1) u = 1 - u;
  return easeValue(ease, static_cast<float>(u));
}

void TweenCore::kill() {
  // Only an active tween changes state, so a completed one stays completed when killed later.
  if (state == State::Active) state = State::Killed;
}

void TweenCore::markCompleted() {
  if (state == State::Active) state = State::Completed;
}

void TweenCore::complete() {
  if (state != State::Active) return;
  if (busy) {
    // Inside its own evaluation (a sequence callback): finish once it returns.
    completeRequested = true;
    return;
  }
  if (endless()) {
    // Ends with the pass it is in: from here on it has that many passes.
    double d = loopDuration();
    // An endless tween has no end to jump to, so it gets one: with 2 s passes and 5 s played,
    // floor(2.5) + 1 = 3 passes, ending at 6 s plus the delay.
    double passes = d > 0 ? std::floor(std::max(position - delay, 0.0) / d) + 1 : 1;
    loops = static_cast<int>(std::min(passes, static_cast<double>(std::numeric_limits<int>::max())));
  }
  const double end = span();
  completeRequested = false;
  busy = true;
  try {
    evaluate(end, true);
  } catch (const std::exception& e) {
    logError("tween failed while completing: {}", e.what());
    busy = false;
    kill();
    return;
  }
  busy = false;
  if (state != State::Active) return;  // a callback on the way killed it
  position = end;
  donePass = true;
  // The state changes before the callback runs, so a callback that completes or kills this tween
  // again finds it ended and does nothing.
  markCompleted();
  runGuarded("completion callback", onComplete);
}

// ------------------------------------------------------------------ SequenceCore

class SequenceCore : public TweenCore, public std::enable_shared_from_this<SequenceCore> {
 public:
  // One entry on the timeline: a tween, a callback, or a bare gap that only takes up time.
  struct Item {
    double at = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    double gap = 0;
    bool fired = false;
  };

  SequenceCore() { ease = Ease::Linear; }

  // Worked out from the items at each call, so later changes to a child's delay or loops count.
  // Start times are fixed when items are added, so a child that grows does not push back those
  // after it.
  double loopDuration() const override {
    double end = 0;
    for (auto& it : items) end = std::max(end, it.at + itemSpan(it));
    return end;
  }

  void add(Item item, const char* how) {
    if (started) logWarning("a sequence was changed while it plays ({}); the change applies from its current time", how);
    item.at = std::max(item.at, 0.0);
    // upper_bound lands after entries with the same time, which keeps equal times in the order
    // they were added.
    auto pos = std::upper_bound(items.begin(), items.end(), item.at, [](double at, const Item& i) { return at < i.at; });
    items.insert(pos, std::move(item));
  }

  // Takes over a fresh tween; every refusal returns before anything is changed, leaving the tween
  // as it was.
  bool addTween(double at, const Tween& tween, const char* how) {
    const auto& c = tween.core();
    if (!c) {
      logError("sequence {}: the tween handle is empty", how);
      return false;
    }
    // Walks up through the enclosing sequences, because adding any of them here would make a loop
    // of ownership and endless recursion.
    for (const TweenCore* p = this; p; p = p->parent.lock().get())
      if (p == c.get()) {
        logError("sequence {}: a sequence cannot hold itself", how);
        return false;
      }
    if (c->inSequence) {
      logError("sequence {}: the tween already belongs to a sequence", how);
      return false;
    }
    if (c->state != State::Active) {
      logWarning("sequence {}: the tween has already ended and is left out", how);
      return false;
    }
    if (c->started || c->position > 0) {
      logError("sequence {}: the tween has already played on its own; make a new one for the sequence", how);
      return false;
    }
    if (c->endless()) {
      logWarning("sequence {}: an endless tween inside a sequence plays one pass", how);
      c->loops = 1;
    }
    // From here the engine's update passes over the tween and this sequence drives it. The link
    // back is weak, since the sequence already owns the child through its item.
    c->inSequence = true;
    c->parent = weak_from_this();
    lastStart = std::max(at, 0.0);
    add(Item{at, c, {}, 0, false}, how);
    return true;
  }

  void resetPass() override {
    TweenCore::resetPass();
    loopIndex = 0;
    clearPassFlags();
  }

  void kill() override {
    if (state != State::Active) return;
    TweenCore::kill();
    for (auto& it : items)
      if (it.tween) it.tween->kill();
  }

  void markCompleted() override {
    if (state != State::Active) return;
    TweenCore::markCompleted();
    for (auto& it : items)
      if (it.tween) it.tween->markCompleted();
  }

  std::vector<Item> items;  // by start time; equal times in the order they were added
  double lastStart = 0;
  std::int64_t loopIndex = 0;

 protected:
  void begin() override { loopIndex = 0; }

  // Finishes each pass between the last one shown and the wanted one before showing the latter, so
  // a long frame still fires the callbacks of passes it crosses. Odd yoyo passes run from the end
  // to the start, and callbacks stay silent in them.
  void show(double timeInPass, std::int64_t loop, bool forward) override {
    const double d = loopDuration();
    const bool yoyo = loopType == LoopType::Yoyo;
    auto passForward = [&](std::int64_t l) { return !(yoyo && l % 2 == 1); };
    if (loop < loopIndex) {
      // Moved back to an earlier pass (a parent playing backwards).
      loopIndex = loop;
      clearPassFlags();
    }
    int passes = 0;
    while (loopIndex < loop) {
      bool f = passForward(loopIndex);
      runTo(f ? d : 0, f && forward);
      if (state != State::Active) return;
      loopIndex = ++passes > kMaxPassesPerStep ? loop : loopIndex + 1;
      // Cleared between passes so that callbacks can fire again in the next one.
      clearPassFlags();
      // A restarting pass puts everything back to its start, latest first,
      // so the earliest tween of a shared value has the last word.
      if (!yoyo) runTo(0, false);
      if (state != State::Active) return;
    }
    bool f = passForward(loop);
    runTo(f ? timeInPass : d - timeInPass, f && forward);
  }

 private:
  // An endless child is counted as one pass; its real span is infinite and would make the
  // sequence's length infinite too.
  static double childSpan(const TweenCore& c) { return c.endless() ? c.delay + c.loopDuration() : c.span(); }
  static double itemSpan(const Item& it) { return it.tween ? childSpan(*it.tween) : it.gap; }

  void clearPassFlags() {
    for (auto& it : items) {
      it.fired = false;
      if (it.tween) it.tween->resetPass();
    }
  }

  // Shows every item at sequence time `s`, in time order (reversed when going backwards).
  void runTo(double s, bool forward) {
    const size_t n = items.size();
    for (size_t step = 0; step < n; ++step) {
      // Index access: a callback may add to the sequence.
      size_t i = forward ? step : n - 1 - step;
      if (i >= items.size()) continue;
      Item& it = items[i];
      double local = s - it.at;
      if (it.callback) {
        if (forward && !it.fired && local >= 0) {
          it.fired = true;
          auto cb = it.callback;  // a copy: the callback may change the sequence
          runGuarded("sequence callback", cb);
        }
      } else if (it.tween) {
        auto child = it.tween;
        if (child->state != State::Active) continue;
        if (!child->targetAlive()) {
          child->kill();
          continue;
        }
        const double span = childSpan(*child);
        // -1 is before the child, 0 inside, 1 past its end. For a child at 2 s lasting 1 s,
        // sequence times 1.5, 2.5 and 3.2 give -1, 0 and 1. Outside its span a child is shown once
        // at the nearer edge, then skipped while it stays on that side, so it does not keep
        // overwriting values other tweens animate.
        const int zone = local < 0 ? -1 : local >= span ? 1 : 0;
        if (zone != 0 && zone == child->zone) continue;
        // A child not yet reached must be left alone, as evaluating it at 0 could run its begin()
        // ahead of its turn.
        if (zone == -1 && !child->started) continue;
        child->zone = zone;
        child->busy = true;
        try {
          child->evaluate(std::clamp(local, 0.0, span), forward);
        } catch (const std::exception& e) {
          logError("tween inside a sequence failed and was ended: {}", e.what());
          child->kill();
        }
        child->busy = false;
        // Serves a complete() called on the child during its own evaluation, which only left a
        // request while busy was set.
        if (child->state == State::Active && child->completeRequested) child->complete();
        // The child stays active after its end because a later pass may play it again; donePass
        // limits its completion callback to once a pass, and only going forward.
        if (forward && zone == 1 && child->state == State::Active && !child->donePass) {
          child->donePass = true;
          runGuarded("completion callback", child->onComplete);
        }
      }
      if (state != State::Active) return;
    }
  }
};

bool TweenCore::isPlaying() const {
  if (state != State::Active || paused || !targetAlive()) return false;
  // The engine does not advance a child itself, so it plays only while every sequence around it
  // does.
  if (!inSequence) return true;
  auto p = parent.lock();
  return p && p->isPlaying();
}

}  // namespace detail

using detail::TweenCore;
using State = TweenCore::State;

// ------------------------------------------------------------------ Tween

bool Tween::isActive() const { return core_ && core_->state == State::Active && core_->targetAlive(); }
bool Tween::isPlaying() const { return core_ && core_->isPlaying(); }
bool Tween::isComplete() const { return core_ && core_->state == State::Completed; }

void Tween::kill(bool complete) {
  if (!core_) return;
  if (complete)
    core_->complete();
  else
    core_->kill();
}

void Tween::complete() {
  if (core_) core_->complete();
}

Tween& Tween::onComplete(std::function<void()> callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::setDelay(double seconds) {
  if (core_) core_->delay = std::max(seconds, 0.0);
  return *this;
}

Tween& Tween::setEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  if (!core_) return *this;
  if (loops < 0 && core_->inSequence) {
    logWarning("a tween inside a sequence cannot loop endlessly; it plays one pass");
    loops = 1;
  }
  // Any negative count is stored as -1, meaning endless, and 0 becomes a single pass.
  core_->loops = loops < 0 ? -1 : std::max(loops, 1);
  core_->loopType = type;
  return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}

Tween& Tween::linkTo(const Lifetime& target) {
  if (core_) core_->linkTo(target);
  return *this;
}

Tween& Tween::pause() {
  if (core_) core_->paused = true;
  return *this;
}

Tween& Tween::play() {
  if (core_) core_->paused = false;
  return *this;
}

double Tween::duration() const { return core_ ? core_->loopDuration() : 0; }
double Tween::totalDuration() const { return core_ ? core_->span() : 0; }
double Tween::elapsed() const { return core_ ? core_->position : 0; }

// ------------------------------------------------------------------ Sequence

detail::SequenceCore* Sequence::sequenceCore() const {
  // The cast also yields null for an empty handle, so callers need just one test.
  auto* s = dynamic_cast<detail::SequenceCore*>(core_.get());
  if (!s) logError("a sequence operation was called on an empty sequence handle");
  return s;
}

Sequence& Sequence::append(const Tween& tween) {
  // The current duration is where the last item ends, so the tween starts there.
  if (auto* s = sequenceCore()) s->addTween(s->loopDuration(), tween, "append");
  return *this;
}

Sequence& Sequence::join(const Tween& tween) {
  // Starts with the tween added last, by whichever call. After appending 1 s and 2 s tweens, a
  // joined one starts at 1 s, not at 3 s. Callbacks and intervals do not move this point.
  if (auto* s = sequenceCore()) s->addTween(s->lastStart, tween, "join");
  return *this;
}

Sequence& Sequence::insert(double atSeconds, const Tween& tween) {
  if (auto* s = sequenceCore()) s->addTween(atSeconds, tween, "insert");
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
  if (auto* s = sequenceCore()) s->add({s->loopDuration(), nullptr, std::move(callback), 0, false}, "appendCallback");
  return *this;
}

Sequence& Sequence::insertCallback(double atSeconds, std::function<void()> callback) {
  if (auto* s = sequenceCore()) s->add({atSeconds, nullptr, std::move(callback), 0, false}, "insertCallback");
  return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
  // The gap item shows nothing but counts toward the duration, so a later append starts after it
  // and a trailing interval lengthens the sequence.
  if (auto* s = sequenceCore(); s && seconds > 0) s->add({s->loopDuration(), nullptr, {}, seconds, false}, "appendInterval");
  return *this;
}

namespace tween {
Sequence sequence() { return Sequence(TweenEngine::current().adopt(std::make_shared<detail::SequenceCore>()).core()); }
}  // namespace tween

// ------------------------------------------------------------------ TweenEngine

namespace {
// Holds weak pointers so that the map never keeps an engine alive past its world.
std::unordered_map<const World*, std::weak_ptr<TweenEngine>>& engines() {
  static std::unordered_map<const World*, std::weak_ptr<TweenEngine>> map;
  return map;
}
}  // namespace

TweenEngine::~TweenEngine() {
  for (auto& c : running_) c->kill();
  auto& map = engines();
  // An entry that has not expired belongs to another engine registered for the same address and
  // must stay.
  if (auto it = map.find(world_); it != map.end() && it->second.expired()) map.erase(it);
}

TweenEngine& TweenEngine::install(World& world) {
  if (auto* e = find(world)) return *e;
  std::shared_ptr<TweenEngine> engine(new TweenEngine);
  engine->world_ = &world;
  engines()[&world] = engine;
  // The world's hook owns the engine, so it lives exactly as long as the world.
  World* w = &world;
  world.addHook(Phase::Animate, [engine, w] { engine->update(w->deltaTime(), w->unscaledDeltaTime()); });
  return *engine;
}

TweenEngine* TweenEngine::find(const World& world) {
  auto& map = engines();
  auto it = map.find(&world);
  if (it == map.end()) return nullptr;
  // The temporary shared pointer ends here; the raw one stays valid because the world's hook still
  // holds the engine.
  return it->second.lock().get();
}

TweenEngine& TweenEngine::current() { return install(World::current()); }

Tween TweenEngine::adopt(std::shared_ptr<TweenCore> core) {
  running_.push_back(core);
  return Tween(std::move(core));
}

void TweenEngine::update(double scaledDelta, double unscaledDelta) {
  // The count is taken up front, so tweens started by callbacks in this pass first move on the
  // next update.
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    auto core = running_[i];  // a copy: callbacks may start tweens and grow the list
    if (core->state != State::Active || core->inSequence) continue;
    if (!core->targetAlive()) {
      core->kill();
      continue;
    }
    if (core->paused) continue;
    core->position += core->unscaled ? unscaledDelta : scaledDelta;
    const double span = core->span();
    core->busy = true;
    try {
      // Clamped to the span so that a long frame shows the exact end value.
      core->evaluate(std::min(core->position, span), true);
    } catch (const std::exception& e) {
      logError("tween failed and was ended: {}", e.what());
      core->kill();
    }
    core->busy = false;
    if (core->state != State::Active) continue;
    if (core->completeRequested) {
      core->complete();
    } else if (core->position >= span) {
      core->markCompleted();
      detail::runGuarded("completion callback", core->onComplete);
    }
  }
  // Erased only after the loop, which works by index. Tweens taken into a sequence leave as well;
  // their sequence's items keep them alive.
  std::erase_if(running_, [](const auto& c) { return c->state != State::Active || c->inSequence; });
}

size_t TweenEngine::activeCount() const {
  // Paused tweens count; a sequence counts as one, whatever it holds.
  return static_cast<size_t>(std::count_if(running_.begin(), running_.end(), [](const auto& c) {
    return c->state == State::Active && !c->inSequence && c->targetAlive();
  }));
}

void TweenEngine::killAll(bool complete) {
  // Works on a copy because completion callbacks may start tweens and grow the list. Children are
  // ended through their sequence, and ended entries stay listed until the next update.
  auto all = running_;
  for (auto& c : all) {
    if (c->inSequence) continue;
    if (complete)
      c->complete();
    else
      c->kill();
  }
}

}  // namespace engine
