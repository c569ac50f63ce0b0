#pragma once
// Tweens: values that move from where they are to an end value over a time,
// along an easing curve, advanced once a frame in the animation step (after
// routines, before the late frame step).
//
//   engine::tween::scale(panel, {1, 1, 1}, 0.3).setEase(engine::Ease::OutBack);
//   auto seq = engine::tween::sequence();
//   seq.append(engine::tween::localMoveX(oldLayout, 0, 0.3))
//       .insert(0, engine::tween::localMoveX(newLayout, 0, 0.3))
//       .appendCallback([] { ... });
//
// A Tween is a handle: copies share one tween, and an empty handle (default
// constructed) answers false to every question and ignores every call.
// Start values are taken when a tween first plays (after its delay, or when
// its sequence reaches it), not when it is made. A tween made on an object or
// a component is linked to it and ends by itself, without touching it, once
// the target is destroyed. Tweens advance on scaled time unless told to use
// unscaled time.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_core.h"

namespace engine {

class World;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // Not yet ended (killed, completed, or its target destroyed); a paused or
  // delayed tween is active.
  bool isActive() const;
  // Active and not paused (a tween inside a sequence: and its sequence plays).
  bool isPlaying() const;
  // Reached its end.
  bool isComplete() const;

  // Ends the tween where it is; with `complete`, moves it to its end first
  // and calls onComplete. Safe from inside the tween's own callbacks.
  void kill(bool complete = false);
  // Moves to the end (an endless tween: the end of its current pass), marks
  // it completed and calls onComplete.
  void complete();

  // Called once when the tween reaches its end (each pass when it sits in an
  // endless sequence). Replaces an earlier callback.
  Tween& onComplete(std::function<void()> callback);
  // Seconds before the first pass; set before the tween starts.
  Tween& setDelay(double seconds);
  Tween& setEase(Ease ease);
  // Number of passes, -1 for endless. Restart jumps back to the start value
  // for each pass; Yoyo plays every second pass backwards.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  // Advances on unscaled time (menus that move while the game is paused).
  Tween& setUnscaled(bool unscaled = true);
  // Ends the tween once `target` is destroyed (value tweens on a material,
  // sequences that belong to a component).
  Tween& linkTo(const Lifetime& target);
  Tween& pause();
  Tween& play();

  // Seconds of one pass (a sequence: its length), and of the whole timeline
  // with delay and loops (infinity when endless).
  double duration() const;
  double totalDuration() const;
  // Seconds played so far, delay included.
  double elapsed() const;

  explicit operator bool() const { return core_ != nullptr; }
  bool operator==(const Tween& other) const { return core_ == other.core_; }
  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, callbacks and pauses that plays as one tween. The
// tweens added to a sequence no longer run on their own. The sequence's
// length is the latest end of what it holds.
class Sequence : public Tween {
 public:
  // An empty handle; engine::tween::sequence() makes a sequence.
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

  // Places the tween at the current end of the sequence.
  Sequence& append(const Tween& tween);
  // Places the tween at the start time of the last one appended, joined or
  // inserted, so the two run together.
  Sequence& join(const Tween& tween);
  // Places the tween at `atSeconds` from the sequence's start.
  Sequence& insert(double atSeconds, const Tween& tween);
  // A call at the current end of the sequence, or at `atSeconds`.
  Sequence& appendCallback(std::function<void()> callback);
  Sequence& insertCallback(double atSeconds, std::function<void()> callback);
  // A pause of `seconds` at the end of the sequence.
  Sequence& appendInterval(double seconds);

  Sequence& onComplete(std::function<void()> callback) { return self(Tween::onComplete(std::move(callback))); }
  Sequence& setDelay(double seconds) { return self(Tween::setDelay(seconds)); }
  Sequence& setLoops(int loops, LoopType type = LoopType::Restart) { return self(Tween::setLoops(loops, type)); }
  Sequence& setUnscaled(bool unscaled = true) { return self(Tween::setUnscaled(unscaled)); }
  Sequence& linkTo(const Lifetime& target) { return self(Tween::linkTo(target)); }
  Sequence& pause() { return self(Tween::pause()); }
  Sequence& play() { return self(Tween::play()); }

 private:
  Sequence& self(Tween&) { return *this; }
  detail::SequenceCore* sequenceCore() const;
};

// Advances the tweens of one world. Each world gets one, installed by
// install() or on the first tween made while the world is current.
class TweenEngine {
 public:
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // The engine of `world`, installed first (an animation-step hook) when
  // there is none. The world owns it.
  static TweenEngine& install(World& world);
  // The installed engine, or nullptr.
  static TweenEngine* find(const World& world);
  // The engine of World::current(), installed when there is none.
  static TweenEngine& current();

  // Advances every running tween by the frame's time (the hook calls it).
  // Tweens made during the update start with the next one.
  void update(double scaledDelta, double unscaledDelta);
  // Tweens and sequences running on their own (not inside a sequence).
  size_t activeCount() const;
  void killAll(bool complete = false);

  // Starts a new tween or sequence (used by the factories in tweens.h).
  Tween adopt(std::shared_ptr<detail::TweenCore> core);
  // Seeds for shakes: the same order of shakes gives the same motion.
  std::uint32_t nextSeed() { return seedCounter_++; }

 private:
  TweenEngine() = default;
  std::vector<std::shared_ptr<detail::TweenCore>> running_;
  std::uint32_t seedCounter_ = 0;
  const World* world_ = nullptr;
};

}  // namespace engine
