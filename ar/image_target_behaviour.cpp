/*
 * Ties a scene object to a picture target: it registers with a tracker, shows or hides the
 * object's content and moves the object to the pose it is given. Each deliver method records the
 * new state first and then calls its onTracking counterpart, which acts on the scene. Registration
 * happens in onStart and is undone in onDestroy.
 */
#include "ar/image_target_behaviour.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ar/image_target.h"
#include "ar/image_tracker.h"
#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/files/resources.h"

namespace ar {

std::filesystem::path ImageTargetBehaviour::picturePath() const {
  if (picture.empty()) return defaultPicturePath(targetName);
  std::filesystem::path p(picture);
  return p.is_absolute() ? p : engine::Resources::root() / p;
}

void ImageTargetBehaviour::onStart() {
  // Done before the tracker is looked for, so the content stays hidden even when there is none.
  for (auto& child : object().children()) child->setActive(false);
  if (!tracker.alive())
    if (auto* found = engine::World::current().findObjectOfType<ImageTracker>(true)) tracker = found;
  if (!tracker.alive()) {
    engine::logWarning("image target \"{}\" on {}: no image tracker in the scene, so it will never be found; add an "
                       "ImageTracker component",
                       targetName, object().path());
    return;
  }
  tracker->addTarget(*this);
  registered_ = true;
}

void ImageTargetBehaviour::onDestroy() {
  // The tracker may be destroyed first, so it is asked for again here rather than assumed alive.
  if (registered_)
    if (auto* t = tracker.get()) t->removeTarget(*this);
  registered_ = false;
}

void ImageTargetBehaviour::setContentVisible(bool visible) {
  object().setActive(visible);
  // A copy: a child's step may change the list.
  auto children = object().children();
  // onStart switched the children off one by one, so activating the parent alone would not bring
  // them back.
  for (auto& child : children) child->setActive(visible);
}

// Splits the pose into position, rotation and scale. The column lengths are the scale: a y column
// of (0, 2, 0) gives scale 2 and axis (0, 1, 0). The 1e-9 floor avoids dividing by zero when a
// column is null.
void ImageTargetBehaviour::applyPose(const glm::mat4& pose) {
  glm::vec3 x(pose[0]), y(pose[1]), z(pose[2]);
  glm::vec3 scale(glm::length(x), glm::length(y), glm::length(z));
  glm::mat3 r(x / std::max(scale.x, 1e-9f), y / std::max(scale.y, 1e-9f), z / std::max(scale.z, 1e-9f));
  auto& o = object();
  o.setLocalPosition(glm::vec3(pose[3]));
  o.setLocalRotation(glm::normalize(glm::quat_cast(r)));
  o.setLocalScale(scale);
}

void ImageTargetBehaviour::onTrackingFound() { setContentVisible(true); }

void ImageTargetBehaviour::onTrackingLost() { setContentVisible(false); }

void ImageTargetBehaviour::onTrackingUpdate(const glm::mat4& pose) {
  applyPose(pose);
  // applyPose has just reset the scale from the pose, so size does not build up over updates: pose
  // scale 2 with size 0.5 gives 1 each time.
  object().setLocalScale(object().localScale() * size);
}

void ImageTargetBehaviour::deliverFound() {
  tracked_ = true;
  onTrackingFound();
}

void ImageTargetBehaviour::deliverLost() {
  tracked_ = false;
  onTrackingLost();
}

void ImageTargetBehaviour::deliverUpdate(const glm::mat4& pose) {
  lastPose_ = pose;
  onTrackingUpdate(pose);
}

}  // namespace ar
