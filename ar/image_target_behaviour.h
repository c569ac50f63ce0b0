#pragma once
// The image-target component: a scene object that stands for one printed
// card. Its children are the card's content; the tracker shows them when it
// finds the card, moves the object with the card and hides them when the
// card is lost.
//
// Derived components override the three tracking callbacks (all called on
// the main thread, before the frame step) and may call the standard
// handling from them.

#include <filesystem>
#include <string>

#include <glm/mat4x4.hpp>

#include "ar/image_tracker.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace ar {

class ImageTargetBehaviour : public engine::Component {
 public:
  std::string targetName;                // the card; also names its picture
  float size = 1.0f;                     // scale factor of the content
  engine::Ref<ImageTracker> tracker;     // empty: the scene's first image tracker
  std::string picture;                   // empty: <assets>/Cards/Pictures/<targetName>.png; relative: to the assets folder

  // Start step: hides the direct children and loads the picture into the
  // tracker. Derived start steps call this first.
  void onStart() override;
  void onDestroy() override;

  // The card was found: standard handling shows this object and each
  // direct child.
  virtual void onTrackingFound();
  // The card was lost: standard handling hides them.
  virtual void onTrackingLost();
  // A new pose while the card is tracked (see ar/pose.h for its space):
  // standard handling applies it to this object, then multiplies the scale
  // by `size`.
  virtual void onTrackingUpdate(const glm::mat4& pose);

  bool isTracked() const { return tracked_; }
  const glm::mat4& lastPose() const { return lastPose_; }
  std::filesystem::path picturePath() const;
  ImageTracker* activeTracker() const { return tracker.get(); }

  static void describe(engine::Describe<ImageTargetBehaviour>& d) {
    d.field("targetName", &ImageTargetBehaviour::targetName)
        .field("size", &ImageTargetBehaviour::size)
        .field("tracker", &ImageTargetBehaviour::tracker)
        .field("picture", &ImageTargetBehaviour::picture);
  }

 protected:
  // Standard found/lost handling: this object, then each direct child in order.
  void setContentVisible(bool visible);
  // Position, rotation and scale of this object from a 4×4 matrix.
  void applyPose(const glm::mat4& pose);

 private:
  friend class ImageTracker;
  void deliverFound();
  void deliverLost();
  void deliverUpdate(const glm::mat4& pose);

  bool tracked_ = false;
  bool registered_ = false;
  glm::mat4 lastPose_{1.0f};
};

}  // namespace ar
