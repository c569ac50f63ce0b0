/*
 * Keeps the registered targets as handles and fans tracking events out to them by name. The
 * worker's view is a list of pictures, each name once, while an event reaches every live target
 * bearing its name. Handles are resolved at each use, so destroyed targets drop out of the
 * results. The version moves with the list, letting a caller notice that its copy is stale.
 */
#include "ar/image_tracker.h"

#include <algorithm>

#include "ar/image_target_behaviour.h"
#include "ar/tracking_worker.h"
#include "engine/base/log.h"
#include "engine/core/object.h"

namespace ar {

void ImageTracker::addTarget(ImageTargetBehaviour& target) {
  engine::Ref<ImageTargetBehaviour> ref(&target);
  if (std::any_of(targets_.begin(), targets_.end(), [&](auto& r) { return r.get() == &target; })) return;
  // A nameless target is still registered, but targets() leaves it out, so no picture is sought
  // for it.
  if (target.targetName.empty())
    engine::logWarning("image target on {} has no targetName; set it to the card picture's name", target.object().path());
  targets_.push_back(ref);
  ++version_;
}

void ImageTracker::removeTarget(ImageTargetBehaviour& target) {
  auto before = targets_.size();
  // Dead handles are swept out too, so the version can rise even when this target was not listed.
  std::erase_if(targets_, [&](auto& r) { return !r.alive() || r.get() == &target; });
  if (targets_.size() != before) ++version_;
}

std::vector<ImageTarget> ImageTracker::targets() const {
  std::vector<ImageTarget> out;
  for (auto& r : targets_) {
    auto* t = r.get();
    if (!t || t->targetName.empty()) continue;
    // The first registered target of a name decides its picture and size.
    if (std::any_of(out.begin(), out.end(), [&](auto& o) { return o.name == t->targetName; })) continue;
    out.push_back({t->targetName, t->picturePath(), t->size});
  }
  return out;
}

std::vector<ImageTargetBehaviour*> ImageTracker::behaviours() const {
  std::vector<ImageTargetBehaviour*> out;
  for (auto& r : targets_)
    if (auto* t = r.get()) out.push_back(t);
  return out;
}

bool ImageTracker::anyTracked() const {
  for (auto& r : targets_)
    if (auto* t = r.get(); t && t->isTracked()) return true;
  return false;
}

void ImageTracker::deliver(const TargetEvent& event) {
  // The loop walks a separate list, so a callback may register or remove targets without upsetting
  // the iteration.
  for (auto* t : behaviours()) {
    if (t->targetName != event.name) continue;
    // A failing callback ends only itself, as a failing step would.
    try {
      switch (event.kind) {
        case TrackEvent::Kind::Found:
          // A repeated Found is dropped, as are updates and losses for an untracked target.
          if (!t->isTracked()) t->deliverFound();
          break;
        case TrackEvent::Kind::Updated:
          if (t->isTracked()) t->deliverUpdate(event.pose);
          break;
        case TrackEvent::Kind::Lost:
          if (t->isTracked()) t->deliverLost();
          break;
      }
    } catch (const std::exception& e) {
      engine::logError("image target \"{}\" on {}: {}", t->targetName, t->object().path(), e.what());
    }
  }
}

void ImageTracker::loseAll() {
  for (auto* t : behaviours())
    if (t->isTracked()) {
      try {
        t->deliverLost();
      } catch (const std::exception& e) {
        engine::logError("image target \"{}\" on {}: {}", t->targetName, t->object().path(), e.what());
      }
    }
}

}  // namespace ar
