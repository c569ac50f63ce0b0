#pragma once
// The image tracker: the set of target pictures the session looks for.
// Targets register themselves at their start step; the session's worker
// builds the feature database from them (or reads it back from the cache)
// and the tracker hands each found, lost and pose report to the targets
// with that name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "ar/image_target.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace ar {

class ImageTargetBehaviour;
struct TargetEvent;

class ImageTracker : public engine::Component {
 public:
  void addTarget(ImageTargetBehaviour& target);
  void removeTarget(ImageTargetBehaviour& target);

  // The pictures to look for, one per distinct name, in registration order.
  std::vector<ImageTarget> targets() const;
  // Changes whenever a target is added or removed.
  std::uint64_t version() const { return version_; }
  std::vector<ImageTargetBehaviour*> behaviours() const;
  // True while at least one of the targets is tracked.
  bool anyTracked() const;

  // Calls the tracking callbacks of the targets named in the event.
  void deliver(const TargetEvent& event);
  // Every tracked target is told it is lost (the session stopped).
  void loseAll();

  static void describe(engine::Describe<ImageTracker>&) {}

 private:
  std::vector<engine::Ref<ImageTargetBehaviour>> targets_;
  std::uint64_t version_ = 0;
};

}  // namespace ar
