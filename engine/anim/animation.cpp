/*
 * Plays keyframed clips on an object and its descendants. Starting a clip binds its tracks to
 * target objects by index and shows the first pose; after that a hook in the world's Animate phase
 * has AnimationSystem advance the enabled components, which moves the time, poses the targets and
 * fires due events. Poses and events can play, stop or destroy the component being advanced, so
 * each play and stop changes generation_, and the code compares it after such calls before
 * touching playback state again.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/tintable.h"

namespace engine {

namespace {

// Looked up again for every pose, so a tintable component added or destroyed while a clip plays is
// taken into account.
Tintable* tintableOf(SceneObject& o) {
  for (auto& c : o.components())
    if (!c->isDestroyed())
      if (auto* t = dynamic_cast<Tintable*>(c.get())) return t;
  return nullptr;
}

std::string clipLabel(const AnimationClip& clip) {
  std::string label = "clip \"" + clip.clipName() + "\"";
  if (!clip.resourcePath().empty()) label += " (" + clip.resourcePath() + ")";
  return label;
}

// Passes in one frame beyond which a very short looping clip skips ahead.
constexpr int kMaxPassesPerStep = 1000;

}  // namespace

// ------------------------------------------------------------------ Animation

void Animation::describe(Describe<Animation>& d) {
  // play and stop are overloaded, so the casts choose which overload is registered; the one
  // without a name goes by playDefault.
  d.field("clips", &Animation::clips)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("defaultClip", &Animation::defaultClip)
      .field("unscaledTime", &Animation::unscaledTime)
      .method("play", static_cast<void (Animation::*)(const std::string&)>(&Animation::play))
      .method("playDefault", static_cast<void (Animation::*)()>(&Animation::play))
      .method("stop", static_cast<void (Animation::*)()>(&Animation::stop));
}

// The first match wins and empty entries are skipped. The pointer does not own the clip.
const AnimationClip* Animation::findClip(const std::string& name) const {
  for (auto& c : clips)
    if (c && c->clipName() == name) return c.get();
  return nullptr;
}

std::string Animation::clipList() const {
  std::string out;
  for (auto& c : clips)
    if (c) out += (out.empty() ? "" : ", ") + c->clipName();
  return out.empty() ? "none" : out;
}

// Both branches go by name, so of two clips with one name the first plays. A defaultClip that
// matches nothing is logged by play(name); it does not fall back to the first clip.
void Animation::play() {
  if (!defaultClip.empty()) return play(defaultClip);
  for (auto& c : clips)
    if (c) return play(c->clipName());
  logError("Animation on {}: there is no clip to play", object().path());
}

void Animation::play(const std::string& name) {
  std::shared_ptr<const AnimationClip> clip;
  for (auto& c : clips)
    if (c && c->clipName() == name) {
      // Takes a share in the clip, so playback survives a change to the clips list, which the raw
      // pointer from findClip() would not.
      clip = c.asset;
      break;
    }
  if (!clip) {
    logError("Animation on {}: no clip named \"{}\" to play (clips: {})", object().path(), name, clipList());
    return;
  }
  // The flag sits on the clip, so its problems are logged once however many components play it.
  if (!clip->problemsReported) {
    clip->problemsReported = true;
    for (auto& p : clip->problems()) logError("{}: {}", clipLabel(*clip), p);
  }
  // Tells an advance() or fireEvents() further up the stack that its state is out of date, even
  // when the same clip is started again.
  ++generation_;
  clip_ = clip;
  // Bound once per play: a child added or renamed later is not picked up until the next play().
  targets_ = bind(*clip);
  time_ = 0;
  // An event at 0 s does not fire here; the next advance() starts from this index and fires it.
  nextEvent_ = 0;
  playing_ = true;
  // The first pose shows at once, so nothing is seen as it was before the clip.
  applyPose(*clip_, targets_, 0);
}

// time_ is left alone, so time() still tells where the clip was stopped.
void Animation::stop() {
  ++generation_;
  playing_ = false;
  clip_.reset();
  targets_.clear();
}

// Also matches a clip held at its end, which then no longer shows in currentClip().
void Animation::stop(const std::string& name) {
  if (clip_ && clip_->clipName() == name) stop();
}

// A clip held on its last frame still has clip_ set, but playing_ is false.
bool Animation::isPlaying() const { return playing_ && clip_; }

bool Animation::isPlaying(const std::string& name) const { return isPlaying() && clip_->clipName() == name; }

std::string Animation::currentClip() const { return clip_ ? clip_->clipName() : std::string(); }

// Binds its own targets, so the playing clip's targets_ stay untouched. The time is not wrapped
// for looping clips: past the last key, the last key's value shows.
void Animation::sample(const std::string& name, float time) {
  const AnimationClip* clip = findClip(name);
  if (!clip) {
    logError("Animation on {}: no clip named \"{}\" to sample (clips: {})", object().path(), name, clipList());
    return;
  }
  applyPose(*clip, bind(*clip), time);
}

// A known clip can also be 0 s long, so 0 alone does not mean the name was wrong.
float Animation::clipLength(const std::string& name) const {
  if (const AnimationClip* clip = findClip(name)) return clip->duration();
  logError("Animation on {}: no clip named \"{}\" (clips: {})", object().path(), name, clipList());
  return 0;
}

// A missing object still gets an empty entry, because applyPose() pairs targets with tracks by
// index.
std::vector<Ref<SceneObject>> Animation::bind(const AnimationClip& clip) {
  std::vector<Ref<SceneObject>> out;
  out.reserve(clip.tracks.size());
  for (auto& track : clip.tracks) {
    SceneObject* target = track.path.empty() ? &object() : object().findChild(track.path);
    // insert().second is true only the first time, so repeated plays log each missing path once
    // per clip and component.
    if (!target && reported_.insert("path:" + clip.clipName() + ":" + track.path).second)
      logWarning("{} on {}: no object at \"{}\"; its track is skipped", clipLabel(clip), object().path(), track.path);
    out.emplace_back(target);
  }
  return out;
}

void Animation::applyPose(const AnimationClip& clip, const std::vector<Ref<SceneObject>>& targets, float time) {
  for (size_t i = 0; i < clip.tracks.size() && i < targets.size(); ++i) {
    SceneObject* o = targets[i].get();
    // The object was missing at bind time or has gone since; the other tracks go on.
    if (!o) continue;
    const ClipTrack& track = clip.tracks[i];
    const auto v = track.valueAt(time);
    switch (track.property) {
      case ClipProperty::Position: o->setLocalPosition({v[0], v[1], v[2]}); break;
      case ClipProperty::Rotation: o->setLocalEulerAngles({v[0], v[1], v[2]}); break;
      case ClipProperty::Scale: o->setLocalScale({v[0], v[1], v[2]}); break;
      case ClipProperty::Color:
      case ClipProperty::Alpha: {
        Tintable* t = tintableOf(*o);
        if (!t) {
          if (reported_.insert("tint:" + clip.clipName() + ":" + track.path).second)
            logWarning("{}: {} has no component with a colour; its {} track is skipped", clipLabel(clip), o->path(),
                       kClipPropertyNames[static_cast<size_t>(track.property)]);
          break;
        }
        // Starts from the present tint, so an Alpha track keeps the colour. A Color track sets
        // alpha too, so the later track wins: Color (1, 0, 0, 1) then Alpha 0.5 ends at alpha 0.5,
        // the other order at 1.
        Color c = t->tint();
        if (track.property == ClipProperty::Color)
          c = {v[0], v[1], v[2], v[3]};
        else
          c.a = v[0];
        t->setTint(c);
        break;
      }
      case ClipProperty::Active: {
        bool active = v[0] != 0;
        // Acts only on a change, so setActive() is not called again every frame.
        if (o->activeSelf() != active) o->setActive(active);
        break;
      }
    }
  }
}

// Negative seconds count as 0. Example for a looping clip of 1 s at 0.9 s, moved by 0.3: t is 1.2,
// the events up to 1 fire, t becomes 0.2, then the pose and the events up to 0.2 follow.
void Animation::advance(double seconds) {
  if (!playing_ || !clip_) return;
  auto clip = clip_;  // keeps the clip alive while its events run
  const std::uint64_t generation = generation_;
  const double length = clip->duration();
  double t = time_ + std::max(seconds, 0.0);
  // Poses and events are sampled at float times: decide the end in float
  // too, or a frame landing on the end would show the last pose but keep
  // the clip playing.
  auto reachedEnd = [&](double x) { return static_cast<float>(x) >= static_cast<float>(length); };

  // A looping clip of length 0 takes the other path, as subtracting 0 would never end the loop.
  if (clip->loop && length > 0) {
    int passes = 0;
    while (reachedEnd(t)) {
      // The rest of this pass, its end included, then the next pass.
      if (!fireEvents(static_cast<float>(length))) return;
      // Can land a hair below 0 when t reached the end only through float rounding; the first
      // key's pose then shows and an event at 0 s waits for a later frame.
      t -= length;
      nextEvent_ = 0;
      // A 0.001 s clip given 5 s would need 5000 passes. After 1000, fmod drops the remaining
      // whole passes, with their events, and keeps the remainder.
      if (++passes >= kMaxPassesPerStep) t = std::fmod(t, length);
    }
    // Written only after the loop, so a play() from an event, which sets time_ to 0, is not
    // overwritten: the loop has returned by then.
    time_ = t;
    applyPose(*clip, targets_, static_cast<float>(t));
    if (generation != generation_) return;  // the pose switched the object off
    // The pose comes first, so event methods see the object as it is at this time.
    fireEvents(static_cast<float>(t));
    return;
  }

  const bool ended = reachedEnd(t);
  time_ = std::min(t, length);
  // Cleared before the pose and the events run, so a play() called by an event at the end stays in
  // force.
  if (ended) playing_ = false;  // holds the last frame
  applyPose(*clip, targets_, static_cast<float>(time_));
  if (generation != generation_) return;
  fireEvents(static_cast<float>(time_));
}

// Relies on the events being in time order: it walks on from nextEvent_ and stops at the first one
// later than upTo. The local clip keeps the event reference valid if a method calls stop().
bool Animation::fireEvents(float upTo) {
  auto clip = clip_;
  const std::uint64_t generation = generation_;
  while (clip && nextEvent_ < clip->events.size() && clip->events[nextEvent_].time <= upTo) {
    // Moves on before the call, so a play() inside the method, which resets the index to 0, is not
    // advanced past its first event.
    const ClipEvent& event = clip->events[nextEvent_++];
    callEvent(event);
    // Members can still be read after the object is destroyed because update() holds the component
    // until advance() returns.
    if (generation != generation_ || isDestroyed()) return false;
  }
  return true;
}

void Animation::callEvent(const ClipEvent& event) {
  // A copy: the method may add or remove components.
  auto components = object().components();
  for (auto& c : components) {
    if (c->isDestroyed() || !c->type() || !c->type()->method(event.method)) continue;
    try {
      callMethod(*c, event.method, event.arg);
    } catch (const std::exception& e) {
      logError("{} on {}: the event {}.{} failed: {}", clipLabel(*clip_), object().path(), c->type()->name,
               event.method, e.what());
    }
    // A method that threw still counts as called: later components are not tried, and the clip's
    // next events go on.
    return;
  }
  if (reported_.insert("event:" + clip_->clipName() + ":" + event.method).second)
    logError("{} on {}: no component of the object has a method \"{}\" for its event at {} s", clipLabel(*clip_),
             object().path(), event.method, event.time);
}

void Animation::onEnable() { AnimationSystem::current().add(*this); }

// Uses find() rather than current(), so a world without a system does not get one just to remove
// from it.
void Animation::onDisable() {
  if (auto* system = AnimationSystem::find(World::current())) system->remove(*this);
}

// A clip started before onStart() is kept, also when it has already reached its end.
void Animation::onStart() {
  if (playAutomatically && !clip_) play();
}

// ------------------------------------------------------------------ AnimationSystem

namespace {
// Holds weak pointers, so the map never keeps a system alive. Nothing locks it, so calls must come
// from one thread.
std::unordered_map<const World*, std::weak_ptr<AnimationSystem>>& systems() {
  static std::unordered_map<const World*, std::weak_ptr<AnimationSystem>> map;
  return map;
}
}  // namespace

// The entry goes only if expired: by now this system's own pointer is, while a live one belongs to
// a newer system under the same world address.
AnimationSystem::~AnimationSystem() {
  auto& map = systems();
  if (auto it = map.find(world_); it != map.end() && it->second.expired()) map.erase(it);
}

AnimationSystem& AnimationSystem::install(World& world) {
  if (auto* s = find(world)) return *s;
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<AnimationSystem> system(new AnimationSystem);
  system->world_ = &world;
  systems()[&world] = system;
  // The world's hook owns the system, so it lives exactly as long as the world.
  World* w = &world;
  world.addHook(Phase::Animate, [system, w] { system->update(w->deltaTime(), w->unscaledDeltaTime()); });
  return *system;
}

// Null both for a world with no entry and for a system already gone. The raw pointer is good only
// while the world's hook holds the system.
AnimationSystem* AnimationSystem::find(const World& world) {
  auto& map = systems();
  auto it = map.find(&world);
  return it == map.end() ? nullptr : it->second.lock().get();
}

AnimationSystem& AnimationSystem::current() { return install(World::current()); }

void AnimationSystem::add(Animation& animation) {
  Ref<Animation> ref(&animation);
  // A second entry would advance the animation twice per frame. One added during update() waits
  // for the next frame, as that loop runs over a copy.
  if (std::find(animations_.begin(), animations_.end(), ref) == animations_.end()) animations_.push_back(ref);
}

void AnimationSystem::remove(Animation& animation) {
  Ref<Animation> ref(&animation);
  std::erase_if(animations_, [&](const Ref<Animation>& r) { return r == ref || !r.alive(); });
}

void AnimationSystem::update(double scaledDelta, double unscaledDelta) {
  // A copy: events and poses may enable, disable or destroy animations.
  const auto animations = animations_;
  for (auto& ref : animations) {
    Animation* a = ref.get();
    // Skips those that an earlier animation disabled or destroyed in this same frame.
    if (!a || !a->isActiveAndEnabled()) continue;
    auto keep = a->weak_from_this().lock();  // an event may destroy the object
    try {
      a->advance(a->unscaledTime ? unscaledDelta : scaledDelta);
    } catch (const std::exception& e) {
      // The failure ends only this animation's step; it stays listed and is advanced again next
      // frame.
      logError("Animation on {} failed: {}", a->object().path(), e.what());
    }
  }
  std::erase_if(animations_, [](const Ref<Animation>& r) { return !r.alive(); });
}

// ------------------------------------------------------------------ registration

void registerAnimationTypes() {
  TypeRegistry::global().addAsset<AnimationClip>("AnimationClip");
  TypeRegistry::global().addComponent<Animation>("Animation");
}

}  // namespace engine
