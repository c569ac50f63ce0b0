#pragma once
// The inside of a tween, shared by the handles (tween.h) and the kinds of
// tweens (tweens.cpp). Code outside the tween folder uses the handles.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

template <>
struct EnumNames<LoopType> {
  static constexpr std::array<std::string_view, 2> names{"Restart", "Yoyo"};
};
template <>
struct Codec<LoopType> : NamedEnumCodec<LoopType> {};

namespace detail {

class SequenceCore;

// One tween or sequence. Times are in seconds; a tween's timeline is its
// delay, then `loops` passes of loopDuration() each.
class TweenCore {
 public:
  enum class State { Active, Completed, Killed };

  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  // ---- settings
  double delay = 0;
  double duration = 0;  // one pass of a plain tween; sequences compute theirs
  int loops = 1;        // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool paused = false;
  std::function<void()> onComplete;

  // ---- target lifetime: a linked tween ends when its target is destroyed
  void linkTo(const Lifetime& target);
  bool targetAlive() const;

  // ---- state
  State state = State::Active;
  std::weak_ptr<SequenceCore> parent;  // set while it belongs to a sequence
  bool inSequence = false;
  double position = 0;  // seconds played so far, delay included (tweens that run on their own)
  bool started = false;  // start values taken
  bool busy = false;     // being evaluated: completion requests wait until it returns
  bool completeRequested = false;
  bool donePass = false;  // in a sequence: its end was reached in the sequence's current pass
  // In a sequence: where the sequence last showed it (-1 before its start,
  // 0 inside, 1 after its end, 2 never), so a tween is shown at an edge once
  // and then left alone for what else may change the same value.
  int zone = 2;

  virtual double loopDuration() const { return duration; }
  // The whole timeline; infinity for endless loops.
  double span() const;
  bool endless() const { return loops < 0; }
  bool isPlaying() const;

  // Shows the state `t` seconds into the timeline. `forward` tells the
  // direction time moves in (sequences fire their callbacks going forward).
  void evaluate(double t, bool forward);
  // A sequence restarting a pass puts its children back to their first pass.
  virtual void resetPass() { donePass = false; }
  // Ends this tween (and a sequence's children) without completing it.
  virtual void kill();
  // Marks this tween (and a sequence's children) as having reached the end.
  virtual void markCompleted();
  // Moves to the end, marks it completed and calls onComplete.
  void complete();

 protected:
  // Takes the start values (the first time the timeline reaches a pass).
  virtual void begin() {}
  // Shows pass `loop` at `timeInPass` (0..loopDuration()).
  virtual void show(double timeInPass, std::int64_t loop, bool forward) = 0;
  // The share 0..1 of the way through a pass, turned for odd Yoyo passes and eased.
  float easedProgress(double timeInPass, std::int64_t loop) const;

 private:
  std::weak_ptr<const Lifetime> link_;
  bool linked_ = false;
};

// Runs a user callback; an exception it throws is logged with `what` and
// goes no further, so one faulty callback does not stop the other tweens.
void runGuarded(const char* what, const std::function<void()>& f);

}  // namespace detail
}  // namespace engine
