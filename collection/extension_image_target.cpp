#include "collection/extension_image_target.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace collection {

glm::quat nlerpRotation(const glm::quat& from, const glm::quat& to, float t) {
  t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
  glm::quat target = glm::dot(from, to) < 0 ? -to : to;
  glm::quat q(from.w + (target.w - from.w) * t, from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t,
              from.z + (target.z - from.z) * t);
  float length = glm::length(q);
  // Only two opposite unit quaternions could cancel out, and the sign choice
  // above rules that out; an already degenerate input keeps the target.
  return length > 1e-6f ? q / length : glm::normalize(target);
}

void ExtensionImageTarget::describe(engine::Describe<ExtensionImageTarget>& d) {
  d.field("targetName", &ImageTargetBehaviour::targetName)
      .field("size", &ImageTargetBehaviour::size)
      .field("tracker", &ImageTargetBehaviour::tracker)
      .field("picture", &ImageTargetBehaviour::picture)
      .field("OnFoundTarget", &ExtensionImageTarget::OnFoundTarget)
      .field("OnLostTarget", &ExtensionImageTarget::OnLostTarget)
      .field("smoothingCoefficient", &ExtensionImageTarget::smoothingCoefficient)
      .field("disableStandartTracking", &ExtensionImageTarget::disableStandartTracking)
      .method("SwichStateTarget", &ExtensionImageTarget::SwichStateTarget);
}

void ExtensionImageTarget::onStart() {
  // Hides the content, takes the scene's first image tracker when none is
  // referenced, and loads the card picture into it.
  ImageTargetBehaviour::onStart();
}

void ExtensionImageTarget::onTrackingFound() {
  if (!disableStandartTracking) ImageTargetBehaviour::onTrackingFound();
  if (!OnFindTarget.empty()) OnFindTarget.raise(targetName);
  OnFoundTarget.invoke();
  OnFindAnything.raise();
}

void ExtensionImageTarget::onTrackingLost() {
  if (!disableStandartTracking) ImageTargetBehaviour::onTrackingLost();
  OnLostTarget.invoke();
  OnLostAnything.raise();
}

void ExtensionImageTarget::onTrackingUpdate(const glm::mat4& pose) {
  auto& o = object();
  glm::quat shown = o.localRotation();
  applyPose(pose);
  o.setLocalRotation(nlerpRotation(shown, o.localRotation(), smoothingCoefficient));
  o.setLocalScale(o.localScale() * size);
}

void ExtensionImageTarget::SwichStateTarget(bool value) { setContentVisible(value); }

}  // namespace collection
