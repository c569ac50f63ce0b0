#pragma once
// The camera picture behind the scanning scene: the AR session's latest
// frame in the Image on this object, centred and filling the whole canvas
// (cropped, never stretched). It also keeps the card content in step with
// the picture, and tells the user when the camera does not work (the last
// picture is then taken down).
//
// The session reports poses for a view `viewHeight` units high centred on
// the picture (its "view" pose space). `content` is the object that holds
// the card targets, a child of the same canvas at its centre, without a
// RectTransform: it is scaled so that one such unit is as many canvas units
// as the picture's height on screen divided by viewHeight, so content
// authored in card widths lies on the card in the picture. A
// PerspectiveView on `content` gets the camera's focal length and principal
// point in those units each frame, so the content is drawn in the camera's
// own perspective rather than as a flat picture of the card (which strays
// from the card's far edges under tilt).
//
// In a scene file (on a stretched RectTransform with an Image):
//   "CameraBackdrop": {"session": "/ARCamera", "content": "/Canvas/Cards",
//                      "message": "/Canvas/CameraMessage/Text", "messagePanel": "/Canvas/CameraMessage",
//                      "advice": "/Canvas/CameraMessage/Advice", "hint": "/Canvas/Hint"}

#include <memory>

#include "ar/ar_session.h"
// The header above describes a tracker field inline but only declares the tracker.
#include "ar/image_tracker.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Label;
class PerspectiveView;
}  // namespace engine

namespace collection {

// The size that covers `area` with a picture of `picture`'s proportions.
engine::Vec2 aspectFill(engine::Vec2 picture, engine::Vec2 area);

class CameraBackdrop : public engine::Component {
 public:
  engine::Ref<ar::ArSession> session;
  engine::Ref<engine::SceneObject> content;
  // Shown with the session's status text while the session runs without a
  // working camera ("Aucune caméra trouvée"); hidden otherwise.
  engine::Ref<engine::Label> message;
  // Shown and hidden with the message (its backing); empty: the label's own object.
  engine::Ref<engine::SceneObject> messagePanel;
  // What to do about it (its text is the scene's), shown under the message
  // while no camera gives pictures: missing, unreadable or gone.
  engine::Ref<engine::Label> advice;
  // Hidden while the message shows: "show a card" means nothing without a camera.
  engine::Ref<engine::SceneObject> hint;
  // The Image's colour while there is no picture yet.
  engine::Color idleColor{0.04f, 0.07f, 0.05f, 1};

  void onCreate() override;
  void onLateFrame() override;

  // Canvas units per unit of the session's view (1 before the first picture).
  float contentScale() const { return contentScale_; }

  static void describe(engine::Describe<CameraBackdrop>& d);

 private:
  static bool cameraLive(const ar::ArSession& s);
  void showPicture(const std::shared_ptr<engine::Texture>& frame);
  void placeEye(engine::PerspectiveView& view, const engine::Texture& frame, float viewHeight) const;
  void showIdle();
  void showStatus();
  engine::SceneObject* messageObject() const;

  engine::Ref<engine::Image> image_;
  bool warnedSpace_ = false;
  std::shared_ptr<const engine::Texture> shown_;
  float contentScale_ = 1;
};

}  // namespace collection
